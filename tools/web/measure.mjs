// Measures the browser build as a phone on a slow link would see it, and takes its screenshots:
//   node measure.mjs SITE_URL OUT_DIR
// Over Chromium's network throttling (10 Mbit/s down, 5 up, 100 ms round trips): the time from opening the
// page to a title that takes a tap, with nothing cached and then with the files cached; the bytes each
// file took on the wire; the title at 390 x 844 and 844 x 390 (touch, 3x pixels); a phone IME's composition
// and commit at the test room's terminal.
// Prints a JSON report; screenshots go to OUT_DIR. Run by tools/web.sh --measure.
import { createRequire } from "module";
import fs from "fs";
import path from "path";

const require = createRequire(path.join(process.env.ESCAPE_WEB_NODE, "x.js"));
const { chromium } = require("playwright-core");
const [url, out] = process.argv.slice(2);
fs.mkdirSync(out, { recursive: true });

const browser = await chromium.launch({
  executablePath: process.env.ESCAPE_WEB_CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
});
const report = {};
async function until(page, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    if (await test().catch(() => false)) return true;
    if (Date.now() > end) return false;
    await page.waitForTimeout(20);
  }
}
const tappable = (page, p) => page.evaluate((p) => window.Module && Module.started &&
  Module.ccall("escape_web_tap_point", "string", ["string"], [p]) !== "", p);

// Time to a tappable title, over the throttled link, twice in one profile: cold, then cached; in RUNS
// fresh profiles (the figures of a busy machine vary), each run's figures and their medians.
const runs = Number(process.env.ESCAPE_WEB_RUNS || 3);
report.runs = [];
for (let i = 0; i < runs; i++) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions", {
    offline: false, latency: 100, downloadThroughput: (10e6 / 8), uploadThroughput: (5e6 / 8) });
  const wire = {};
  cdp.on("Network.loadingFinished", (e) => { wire[e.requestId] = e.encodedDataLength; });
  const names = {};
  cdp.on("Network.responseReceived", (e) => {
    names[e.requestId] = { file: e.response.url.split("/").pop().split("?")[0] || "index.html",
                           fromCache: e.response.fromDiskCache || e.response.fromPrefetchCache || false,
                           status: e.response.status, encoding: e.response.headers["content-encoding"] || "" };
  });
  const run = {};
  for (const kind of ["cold", "cached"]) {
    for (const k of Object.keys(wire)) delete wire[k];
    const start = Date.now();
    await page.goto(url, { waitUntil: "commit" });
    const ok = await until(page, () => tappable(page, "/SceneTitle/Canvas/TouchScreen"), 60);
    const ms = Date.now() - start;
    // The page's own times (ms since it opened): the runtime, the first frame, each package in, and each
    // file's start, first byte and end.
    const times = await page.evaluate(() => Object.assign({}, Module.escapeTimes, {
      tappable: performance.now(),
      resources: performance.getEntriesByType("resource").map((e) => [e.name.split("/").pop(),
        Math.round(e.startTime), Math.round(e.responseStart), Math.round(e.responseEnd), e.encodedBodySize]) }));
    await page.waitForTimeout(300);
    const files = Object.entries(wire).map(([id, bytes]) => ({ ...names[id], wireBytes: bytes }))
      .filter((f) => f.file);
    run[kind] = { titleTappableMs: ok ? ms : null, files,
                  wireBytes: files.reduce((a, f) => a + (f.wireBytes || 0), 0), pageTimes: times };
  }
  report.runs.push(run);
  await context.close();
}
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const kind of ["cold", "cached"]) {
  report[kind + "MedianMs"] = median(report.runs.map((r) => r[kind].titleTappableMs ?? Infinity));
  report[kind + "FirstFrameMedianMs"] = median(report.runs.map((r) => r[kind].pageTimes.firstFrame ?? Infinity));
}

// Screenshots of a phone held both ways: the title, then home and the first room after the opening.
for (const [w, h] of [[390, 844], [844, 390]]) {
  const context = await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  await page.goto(url);
  await until(page, () => tappable(page, "/SceneTitle/Canvas/TouchScreen"), 60);
  await page.waitForTimeout(2500);
  await page.screenshot({ path: path.join(out, `title-${w}x${h}.png`) });
  await context.close();
}
// A phone's IME at the test room's terminal: the field tapped, a composition (the field shows it as it is
// composed: its hint goes) and its commit, which the lock takes as its answer (the field keeps it; a
// wrong one would be emptied and the hint come back). Driven through Chromium's own IME calls.
{
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const call = (name, p) => page.evaluate(([n, p]) => Module.ccall(n, "number", ["string"], [p]), [name, p]);
  const shown = async (p) => (await call("escape_web_shown", p)) === 1;
  const tap = async (p) => {
    const at = await page.evaluate((p) => {
      const a = Module.ccall("escape_web_tap_point", "string", ["string"], [p]);
      if (!a) return null;
      const [x, y, sw, sh] = a.split(" ").map(Number);
      const r = Module.canvas.getBoundingClientRect();
      const scale = Math.min(r.width / sw, r.height / sh);
      return { x: r.left + (r.width - sw * scale) / 2 + x * scale, y: r.top + (r.height - sh * scale) / 2 + (sh - y) * scale };
    }, p);
    if (at) await page.touchscreen.tap(at.x, at.y);
  };
  const room = "/SceneRoomPreview/Canvas/Room/", hint = room + "Views/TerminalView/Pass/Hint";
  const step = async (what, act, done, seconds) => {
    if (!(await until(page, async () => { await act(); await page.waitForTimeout(300); return done(); }, seconds)))
      throw new Error(what);
  };
  try {
    await page.goto(url + "?args=--room&args=Rooms/TestRoom.yaml&args=--offline");
    if (!(await until(page, () => shown(room + "Views/View1"), 60))) throw new Error("the test room did not start");
    for (const view of ["View4", "View3"])
      await step(`no way to ${view}`, () => tap(room + "UI/LeftButton"), () => shown(room + "Views/" + view), 15);
    await step("no terminal", () => tap(room + "Views/View3/Terminal"), () => shown(room + "Views/TerminalView"), 10);
    await step("the field took no focus", () => tap(room + "Views/TerminalView/Pass"),
      () => page.evaluate(() => document.activeElement && document.activeElement.id === "text"), 10);
    const ime = await context.newCDPSession(page);
    await ime.send("Input.imeSetComposition", { text: "あか", selectionStart: 2, selectionEnd: 2 });
    if (!(await until(page, async () => !(await shown(hint)), 5))) throw new Error("the composition was not shown");
    await page.screenshot({ path: path.join(out, "ime-composing.png") });
    await ime.send("Input.insertText", { text: "あかり" });
    if (!(await until(page, () => shown(room + "MessDialog/Panel"), 10))) throw new Error("the lock said nothing");
    await page.waitForTimeout(1500);
    if (await shown(hint)) throw new Error("the lock turned the composed answer away");
    await page.screenshot({ path: path.join(out, "ime-answered.png") });
    report.ime = "passed: composed あか shown in the field, あかり committed and taken by the lock";
  } catch (e) {
    report.ime = "FAILED: " + e.message;
    process.exitCode = 1;
    await page.screenshot({ path: path.join(out, "ime-failed.png") }).catch(() => {});
  }
  await context.close();
}
console.log(JSON.stringify(report, null, 1));
await browser.close();

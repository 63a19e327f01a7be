// Plays the browser build in headless Chromium by touch, as a phone would: first start, the title, the
// opening, home, the first chapter, a solved lock, a reload, and continue resuming on the saved wall.
//   node test.mjs SITE_URL WALK.yaml RESUME.yaml OUT_DIR
// WALK and RESUME are the walkthrough files the desktop's tests play (tests/fixtures/walkthrough): their
// taps are made here as touches at the object's place on the canvas, once the game's clock has reached
// the step's time and a finger could tap the object; their "shown" checks ask the game. Ends with one
// line: "web test: passed ..." or "web test: FAILED ...". Screenshots and figures go to OUT_DIR.
import { createRequire } from "module";
import fs from "fs";
import path from "path";

const require = createRequire(path.join(process.env.ESCAPE_WEB_NODE, "x.js"));
const { chromium } = require("playwright-core");
const [url, walkFile, resumeFile, out] = process.argv.slice(2);
fs.mkdirSync(out, { recursive: true });

// The steps of a walkthrough file that a finger or an eye makes: taps on an object, taps at a canvas
// point (1920 x 1080, y down), "shown" checks. Log steps are the walkthrough's own notes.
function readSteps(file) {
  const steps = [];
  for (const line of fs.readFileSync(file, "utf8").split("\n")) {
    const at = /\bat:\s*([0-9.]+)/.exec(line);
    if (!at) continue;
    let m;
    if ((m = /\btap:\s*(\/[^,}\s]+)/.exec(line))) steps.push({ at: +at[1], tap: m[1] });
    else if ((m = /\btap:\s*\[\s*([-0-9.]+)\s*,\s*([-0-9.]+)\s*\]/.exec(line)))
      steps.push({ at: +at[1], point: [+m[1], +m[2]] });
    else if ((m = /\bshown:\s*(\/[^,}\s]+)/.exec(line))) steps.push({ at: +at[1], shown: m[1] });
  }
  return steps;
}

function fail(why) {
  console.log(`web test: FAILED: ${why}`);
  process.exitCode = 1;
}

const browser = await chromium.launch({
  executablePath: process.env.ESCAPE_WEB_CHROMIUM || "/usr/bin/chromium",
  args: ["--no-sandbox", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
         "--autoplay-policy=no-user-gesture-required", "--mute-audio"],
});
const errors = [];
const t0 = Date.now();
let page = null;
let retried = 0, extraTalkTaps = 0;
try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true,
  });
  page = await context.newPage();
  page.on("pageerror", (e) => errors.push(String(e.message || e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });

  const game = {
    time: () => page.evaluate(() => (window.Module && Module.started ? Module._escape_web_time() : -1)),
    tookTap: (p) => page.evaluate((p) => Module.ccall("escape_web_took_tap", "number", ["string"], [p]) === 1, p),
    shown: (p) => page.evaluate((p) => Module.ccall("escape_web_shown", "number", ["string"], [p]) === 1, p),
    tapPoint: (p) => page.evaluate((p) => {
      const a = Module.ccall("escape_web_tap_point", "string", ["string"], [p]);
      if (!a) return null;
      const [x, y, sw, sh] = a.split(" ").map(Number);
      // The game's screen in the canvas, at its aspect and centred; its y goes up.
      const r = Module.canvas.getBoundingClientRect();
      const scale = Math.min(r.width / sw, r.height / sh);
      return { x: r.left + (r.width - sw * scale) / 2 + x * scale,
               y: r.top + (r.height - sh * scale) / 2 + (sh - y) * scale };
    }, p),
  };
  async function until(what, test, seconds) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const got = await test();
      if (got) return got;
      if (Date.now() > end) throw new Error(`${what}: not within ${seconds} s`);
      await page.waitForTimeout(50);
    }
  }
  async function play(file, label) {
    let previous = null;
    for (const step of readSteps(file)) {
      await until(`${label}: game time ${step.at}`, async () => (await game.time()) >= step.at, 60);
      if (step.shown) {
        await until(`${label} at ${step.at}: ${step.shown} shown`, () => game.shown(step.shown), 10);
      } else if (step.tap) {
        // A tap the game was not ready for (a screen still fading in, a blocker up) is made again, as a
        // player would, until it reaches the object or the object is gone.
        // A talk that has lines left when the next tap is due (slower frames draw its lines later) is
        // tapped on, as a player would, until what comes next can be tapped.
        const what = `${label} at ${step.at}: a finger can tap ${step.tap}`;
        const end = Date.now() + 20000;
        for (;;) {
          let at = null;
          for (let waited = 0; !(at = await game.tapPoint(step.tap)); waited += 50) {
            if (Date.now() > end) throw new Error(`${what}: not within 20 s`);
            const talk = previous && previous.endsWith("/Board") ? await game.tapPoint(previous) : null;
            if (talk && waited >= 1500 && waited % 750 === 0) {
              await page.touchscreen.tap(talk.x, talk.y);
              extraTalkTaps++;
            }
            await page.waitForTimeout(50);
          }
          await page.touchscreen.tap(at.x, at.y);
          await page.waitForTimeout(120);
          if (await game.tookTap(step.tap) || !(await game.tapPoint(step.tap))) break;
          if (Date.now() > end) throw new Error(`${what}: the taps did not reach it`);
          retried++;
          await page.waitForTimeout(250);
        }
        previous = step.tap;
      } else {
        const r = await page.evaluate(() => { const b = Module.canvas.getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; });
        const scale = Math.min(r[2] / 1920, r[3] / 1080);
        await page.touchscreen.tap(r[0] + (r[2] - 1920 * scale) / 2 + step.point[0] * scale,
                                   r[1] + (r[3] - 1080 * scale) / 2 + step.point[1] * scale);
      }
    }
  }
  async function whenSaved() {
    // The last commit's copy to IndexedDB has ended (copies follow each commit at once).
    await page.waitForTimeout(500);
    await until("saved data written", () => page.evaluate(() => Module.escapeSaves.length > 0 &&
      Module.escapeSaves.every((s) => s.ok) && !Module.escapeSaving()), 10);
  }

  const load = Date.now();
  await page.goto(url + "?args=--offline");
  await until("the game's first frame", async () => (await game.time()) > 0, 60);
  const firstFrame = Date.now() - load;
  await play(walkFile, "first start");
  await page.screenshot({ path: path.join(out, "first-run-end.png") });
  await whenSaved();
  const frames = await page.evaluate(() => Module.escapeFrames.slice());

  // The same page again, online this time (the desktop's second run is): what was saved must be there.
  await page.goto(url);
  await until("the game's first frame after the reload", async () => (await game.time()) > 0, 60);
  await play(resumeFile, "after the reload");
  await page.screenshot({ path: path.join(out, "resumed.png") });

  // The phone turned to landscape: the game measures the screen again (device pixels, wider than high)
  // and lays the room out anew, and a tap on its left button lands there and turns to the next wall.
  await page.setViewportSize({ width: 844, height: 390 });
  const left = "/SceneEscape/Canvas/Root/Room/UI/LeftButton";
  await until("the game laid out for the turned phone", () => page.evaluate((p) => {
    const a = Module.ccall("escape_web_tap_point", "string", ["string"], [p]).split(" ").map(Number);
    return a.length === 4 && a[2] === 844 * devicePixelRatio && a[3] === 390 * devicePixelRatio ? a : null;
  }, left), 10);
  const at = await game.tapPoint(left);
  await page.touchscreen.tap(at.x, at.y);
  await until("the turned phone's tap on the left button", async () => (await game.tookTap(left)) &&
    !(await game.shown("/SceneEscape/Canvas/Root/Room/Views/Wall4")), 5);
  await page.screenshot({ path: path.join(out, "turned.png") });
  await page.setViewportSize({ width: 390, height: 844 });
  await until("the game laid out for the phone turned back", () => page.evaluate((p) => {
    const a = Module.ccall("escape_web_tap_point", "string", ["string"], [p]).split(" ").map(Number);
    return a.length === 4 && a[2] === 390 * devicePixelRatio;
  }, left), 10);

  const sorted = frames.slice().sort((a, b) => a - b);
  const pick = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] || 0;
  const figures = {
    firstFrameMs: firstFrame, frames: frames.length, medianMs: pick(0.5), p95Ms: pick(0.95), p99Ms: pick(0.99),
    maxMs: sorted[sorted.length - 1] || 0, over33ms: frames.filter((d) => d > 33.4).length,
  };
  fs.writeFileSync(path.join(out, "figures.json"), JSON.stringify(figures, null, 1));
  if (errors.length) fail(`the page reported: ${errors.slice(0, 3).join(" | ")}`);
  else
    console.log(`web test: passed: first start to the solved lock, back after a reload, turned, by touch ` +
      `(${((Date.now() - t0) / 1000).toFixed(0)} s; first frame ${firstFrame} ms; ${frames.length} frames, ` +
      `median ${figures.medianMs.toFixed(1)} ms, p99 ${figures.p99Ms.toFixed(1)} ms; ${retried} tap(s) made again, ${extraTalkTaps} more on talks)`);
} catch (e) {
  if (page) await page.screenshot({ path: path.join(out, "failed.png") }).catch(() => {});
  fail(e.message.split("\n")[0] + (errors.length ? ` (the page reported: ${errors.slice(0, 3).join(" | ")})` : ""));
} finally {
  await browser.close();
}

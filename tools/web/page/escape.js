// The page's side of the game: the saved data kept in IndexedDB, the content brought in packages, the
// first tap unlocking sound, full screen, and a text field for the phone's keyboard and IME.
"use strict";
(function () {
  const canvas = document.getElementById("canvas");
  const status = document.getElementById("status");
  const field = document.getElementById("text");
  const params = new URLSearchParams(location.search);

  const log = [];
  function keep(line) {
    log.push(line);
    if (log.length > 2000) log.splice(0, log.length - 2000);
  }

  // The data folder: read whole from IndexedDB before main, written back after each commit of the
  // store. One copy runs at a time; a copy asked for while one runs follows it, from the folder as it
  // is then. IndexedDB writes a copy in one transaction: a reload finds the last whole one.
  let saving = false, again = false;
  const saved = [];
  function saveData() {
    if (saving) { again = true; return; }
    saving = true;
    const started = performance.now();
    Module.FS.syncfs(false, (err) => {
      saving = false;
      if (err) console.error("saved data not written to the browser's storage: " + err);
      saved.push({ at: started, ms: performance.now() - started, ok: !err });
      if (saved.length > 100) saved.shift();
      if (again) { again = false; saveData(); }
    });
  }

  // Sound: browsers start audio suspended until the page is touched.
  function unlockAudio() {
    const sdl = Module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === "suspended") sdl.audioContext.resume();
  }
  for (const type of ["pointerdown", "touchend", "keydown"])
    window.addEventListener(type, unlockAudio, { capture: true, passive: true });

  const full = document.getElementById("full");
  const canFull = document.fullscreenEnabled || document.webkitFullscreenEnabled;
  function updateFull() {
    const isFull = document.fullscreenElement || document.webkitFullscreenElement;
    full.style.display = canFull && !isFull && Module.started ? "block" : "none";
  }
  full.addEventListener("click", () => {
    const el = document.documentElement;
    (el.requestFullscreen || el.webkitRequestFullscreen).call(el, { navigationUI: "hide" });
    canvas.focus();
  });
  document.addEventListener("fullscreenchange", updateFull);
  document.addEventListener("webkitfullscreenchange", updateFull);

  // The game's text field: the hidden input takes the keyboard while the game asks for text, and
  // hands what is typed and composed to the game as text input and composition.
  let composing = false;
  function sendText(text, editing) {
    if (!Module._escape_web_text) return;
    const size = Module.lengthBytesUTF8(text) + 1;
    const ptr = Module._malloc(size);
    Module.stringToUTF8(text, ptr, size);
    Module._escape_web_text(ptr, editing ? 1 : 0);
    Module._free(ptr);
  }
  field.addEventListener("compositionstart", () => { composing = true; });
  field.addEventListener("compositionupdate", (e) => sendText(e.data || "", true));
  field.addEventListener("compositionend", (e) => {
    composing = false;
    sendText("", true);
    if (e.data) sendText(e.data, false);
    field.value = "";
  });
  field.addEventListener("input", (e) => {
    if (composing || e.isComposing) return;
    if (field.value) sendText(field.value, false);
    field.value = "";
  });
  // Characters reach the game through the field alone; keys that edit (Backspace, Return, arrows) go on
  // to the game's own keyboard handling.
  field.addEventListener("keypress", (e) => e.stopPropagation());
  window.escapeTextField = function (on, x, y, w, h) {
    if (!on) { field.blur(); composing = false; field.value = ""; return; }
    field.style.left = Math.round(x) + "px";
    field.style.top = Math.round(y) + "px";
    field.style.width = Math.max(1, Math.round(w)) + "px";
    field.style.height = Math.max(1, Math.round(h)) + "px";
    field.focus({ preventScroll: true });
  };

  // The content comes in packages (tools/web/site.sh packs them), in the order the game needs them: the
  // first one (the scenes' rules, no pictures or sounds) before the game starts, in the page; then, once
  // it runs, one after another so that each has the whole link: the title's pictures, sounds and the
  // font, the other scenes, the chapters' music. The game loads a scene once its package is here
  // (escapeArriving says whether any is still to come). A failed download is tried again; one that never
  // comes counts as come, and the game reports the scenes it cannot find.
  const packages = ["title", "scenes", "music"];
  let arriving = packages.length;
  const fetched = {};
  // A file of the site, tried again when the download fails.
  async function download(file, as) {
    for (let attempt = 1; ; attempt++) {
      try {
        const r = await fetch(file);
        if (!r.ok) throw new Error(r.status + " " + r.statusText);
        return await (as === "text" ? r.text() : r.arrayBuffer());
      } catch (e) {
        if (attempt >= 5) throw e;
        console.warn(file + " not downloaded (" + e.message + "), trying again");
        await new Promise((done) => setTimeout(done, 400 * attempt));
      }
    }
  }
  // The package's loader, run here with the data fetched beside it: it makes the package's files at
  // once (the game is running).
  function runLoader(code) {
    const script = document.createElement("script");
    script.text = code;
    document.body.appendChild(script);
    script.remove();
  }
  async function fetchPackages() {
    for (const name of packages) {
      try {
        const [code, data] = await Promise.all([download(name + ".js", "text"), download(name + ".data")]);
        fetched[name + ".data"] = data;
        runLoader(code);
        Module.escapeTimes[name] = performance.now();
      } catch (e) {
        console.error("the content package " + name + " did not come: " + e.message);
      }
      arriving--;
    }
  }

  window.Module = {
    canvas: canvas,
    // The game measures the canvas itself (its device pixels, the safe area, the density), and again
    // when the phone turns.
    arguments: ["--content", "/content", "--data-dir", "/data", "--font", "/font/game.ttf"],
    print: (line) => { keep(line); console.log(line); },
    printErr: (line) => { keep(line); console.warn(line); },
    preRun: [() => {
      Module.escapeTimes.preRun = performance.now();
      Module.FS.mkdir("/data");
      Module.FS.mount(Module.IDBFS, {}, "/data");
      Module.addRunDependency("saved-data");
      const started = performance.now();
      Module.FS.syncfs(true, (err) => {
        if (err) console.error("saved data not read from the browser's storage: " + err);
        Module.escapeTimes.dataRead = performance.now() - started;
        Module.removeRunDependency("saved-data");
      });
    }],
    onRuntimeInitialized: () => {
      Module.escapeTimes.runtime = performance.now();
      Module.started = true;
      fetchPackages();
      status.remove();
      updateFull();
      canvas.focus();
    },
    setStatus: (text) => { if (status.isConnected && text) status.textContent = text.replace(/\(.*\)/, ""); },
    getPreloadedPackage: (remote) => {
      const data = fetched[remote.split("/").pop()];
      delete fetched[remote.split("/").pop()];
      return data || null;
    },
    escapeArriving: () => arriving,
    escapeSaveData: saveData,
    escapeEnded: () => keep("the game ended"),
    escapeTimes: { pageStart: performance.timeOrigin },
    escapeLog: log,
    escapeSaves: saved,
    escapeSaving: () => saving || again,
  };
  if (params.has("args")) Module.arguments = Module.arguments.concat(params.getAll("args"));

  // Frame times, from the browser's animation frames, for the tests and the curious.
  const frames = [];
  let last = 0;
  function tick(now) {
    if (last) frames.push(now - last);
    if (!Module.escapeTimes.firstFrame && Module.started && Module._escape_web_time() > 0)
      Module.escapeTimes.firstFrame = now;
    if (frames.length > 20000) frames.splice(0, 10000);
    last = now;
    requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
  Module.escapeFrames = frames;

  // The page hidden, the game pauses (the game hears it from the window's visibility); what is saved is
  // already written, after each commit.
})();

// The page around the game: the download bar, problems worth telling the player, the Module
// settings the emscripten script reads when it starts, and the settings file.
"use strict";

(function () {
  const fill = document.getElementById("download-fill");
  const cover = document.getElementById("download");
  const problem = document.getElementById("problem");
  let total = 0;

  window.Module = {
    canvas: document.getElementById("canvas"),
    // "Downloading data... (12/345)" while the packed assets arrive.
    setStatus(text) {
      const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
      if (m) fill.style.width = (100 * Number(m[1]) / Math.max(Number(m[2]), 1)).toFixed(1) + "%";
    },
    monitorRunDependencies(left) {
      total = Math.max(total, left);
      if (total > 0) fill.style.width = (100 * (total - left) / total).toFixed(1) + "%";
    },
    onFirstFrame() {
      // From here the game's own loading bar takes over.
      cover.classList.add("done");
      if (window.mosquitoOffline) window.mosquitoOffline();
    },
    showProblem(text) {
      problem.textContent = text;
      problem.hidden = false;
      cover.classList.add("done");
    },
    print(text) {
      console.log(text);
    },
    printErr(text) {
      console.warn(text);
    },
  };

  // Everything the game needs starts downloading at once; the script runs once the packed assets,
  // the optional settings.json (the desktop's --config file) and the stored progress are here,
  // while the .wasm compiles as it arrives.
  const failed = (what) => (e) => {
    Module.showProblem('The game could not start: ' + what + ' (' + (e && e.message || e) + ')');
    throw e;
  };
  const wasm = fetch('mosquito.wasm', {credentials: 'same-origin'}).then((r) => {
    if (!r.ok) throw new Error('mosquito.wasm: ' + r.status);
    const copy = r.clone();
    // A host that sends .wasm under another type still gets the game, compiled from the bytes.
    return WebAssembly.compileStreaming(r).catch(
        () => copy.arrayBuffer().then((b) => WebAssembly.compile(b)));
  });
  const build = window.mosquitoBuild || {};
  const data = fetch('mosquito.data', {credentials: 'same-origin'})
                   .then(async (r) => {
                     if (!r.ok) throw new Error('mosquito.data: ' + r.status);
                     const size =
                         build['mosquito.data'] || Number(r.headers.get('Content-Length')) || 0;
                     if (!r.body || !size) return r.arrayBuffer();
                     const reader = r.body.getReader();
                     const parts = [];
                     let got = 0;
                     for (;;) {
                       const {done, value} = await reader.read();
                       if (done) break;
                       parts.push(value);
                       got += value.length;
                       fill.style.width = Math.min(100, 100 * got / size).toFixed(1) + '%';
                     }
                     const bytes = new Uint8Array(got);
                     let at = 0;
                     for (const p of parts) {
                       bytes.set(p, at);
                       at += p.length;
                     }
                     return bytes.buffer;
                   })
                   .catch(failed('the game\'s data did not arrive'));
  const settings = fetch('settings.json', {cache: 'no-cache'})
                       .then((r) => (r.ok ? r.text() : ''))
                       .catch(() => '');
  Module.instantiateWasm = (imports, done) => {
    wasm.then(
            (module) =>
                WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)))
        .catch(failed('the game\'s code did not arrive'));
    return {};
  };
  // The stored progress is read only once this tab holds the game: the other may still be saving.
  const progress = window.mosquitoOneTab().then(() => window.mosquitoStore.open());
  Promise.all([data, settings, progress]).then(([bytes, text, opened]) => {
    Module.getPreloadedPackage = () => bytes;
    Module.settingsText = text;
    Module.storeOpened = opened;
    const script = document.createElement("script");
    script.src = "mosquito.js";
    document.body.appendChild(script);
  });

  // On a phone the first touch takes the whole screen and holds it in landscape where the browser
  // allows; a browser driven by tests (navigator.webdriver) keeps its window as it is.
  const canvas = document.getElementById("canvas");
  const takeScreen = () => {
    const root = document.documentElement;
    if (navigator.webdriver || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({navigationUI: "hide"})
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("landscape"))
        .catch(() => {});
  };
  canvas.addEventListener("pointerdown", (e) => {
    if (e.pointerType === "touch") takeScreen();
  });

  window.addEventListener("error", (e) => {
    if (!Module.firstFrameMs) Module.showProblem("The game could not start: " + (e.message || "unknown error"));
  });
})();

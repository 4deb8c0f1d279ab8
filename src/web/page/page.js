// The page around the game: the download bar, problems worth telling the player, the Module
// settings the emscripten script reads when it starts, and the settings file.
"use strict";

// The smallest module that uses WebAssembly's exceptions (a tag and a try block): browsers before
// them (Safari before 15.2) refuse it, and browsers without WebAssembly (an iPhone in Lockdown
// Mode) have no WebAssembly at all.
window.mosquitoCanRun = function () {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.validate !== "function") return false;
  try {
    return WebAssembly.validate(new Uint8Array([
      0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x01, 0x60, 0x00, 0x00, 0x03, 0x02, 0x01, 0x00,
      0x0d, 0x03, 0x01, 0x00, 0x00, 0x0a, 0x07, 0x01, 0x05, 0x00, 0x06, 0x40, 0x0b, 0x0b]));
  } catch (e) {
    return false;
  }
};

window.mosquitoCannotRun =
    "This browser cannot run Mosquito Bite. Open the game in a recent Chrome, Firefox, Edge or " +
    "Safari (on an iPhone, iOS 15.2 or later, with Lockdown Mode off for this site).";

(function () {
  const fill = document.getElementById("download-fill");
  const cover = document.getElementById("download");
  const problem = document.getElementById("problem");
  let total = 0;

  // A browser driven by tests keeps what the page logs, where its driver cannot read the console.
  if (navigator.webdriver === true) {
    const lines = (window.mosquitoConsole = []);
    for (const kind of ["log", "warn", "error"]) {
      const original = console[kind].bind(console);
      console[kind] = (...args) => {
        if (lines.length < 5000) lines.push(args.map(String).join(" "));
        original(...args);
      };
    }
    window.addEventListener("error", (e) => lines.push("pageerror: " + e.message));
  }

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
  if (!window.mosquitoCanRun()) {
    Module.showProblem(window.mosquitoCannotRun);
    console.warn("this browser has no WebAssembly with exceptions: the game cannot start");
    return;
  }
  // A compile failure is the browser's, not the network's: it is told apart from a download that
  // failed.
  const compileFailed = (e) => {
    const reason = e && e.message || e;
    Module.showProblem(window.mosquitoCannotRun + " (its code could not be compiled here: " + reason + ")");
    throw e;
  };
  const wasm = fetch('mosquito.wasm', {credentials: 'same-origin'}).then((r) => {
    if (!r.ok) throw new Error('mosquito.wasm: ' + r.status);
    const copy = r.clone();
    // A host that sends .wasm under another type still gets the game, compiled from the bytes.
    const compile = WebAssembly.compileStreaming ? WebAssembly.compileStreaming(r) : Promise.reject(new TypeError("no streaming"));
    return compile.catch((e) => {
      if (e instanceof WebAssembly.CompileError) throw e;
      return copy.arrayBuffer().then((b) => WebAssembly.compile(b));
    }).catch((e) => {
      if (e instanceof WebAssembly.CompileError) compileFailed(e);
      throw e;
    });
  }).catch((e) => {
    if (!(e instanceof WebAssembly.CompileError)) failed('the game\'s code did not arrive')(e);
    throw e;
  });
  // Told on the page already; the game's script, if it comes, finds the failure itself.
  wasm.catch(() => {});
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
                WebAssembly.instantiate(module, imports).then((instance) => done(instance, module)),
            () => {})
        .catch(failed('the game\'s code could not be started'))
        // Told on the page already: nothing is left to hand the failure to.
        .catch(() => {});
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
  }, () => {});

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
  // Safari clears a site's storage after seven days of use without a visit unless it is kept:
  // the first gesture asks (a browser answers only once the page has been used).
  canvas.addEventListener("pointerup", () => window.mosquitoStore.persist(), {once: true});

  // iOS ignores user-scalable=no: the covers refuse a pinch themselves (the canvas does in its
  // own listeners).
  for (const id of ["download", "turn", "problem", "elsewhere"]) {
    const element = document.getElementById(id);
    element.addEventListener("touchmove", (e) => {
      if (e.touches && e.touches.length > 1) e.preventDefault();
    }, {passive: false});
  }
  for (const kind of ["gesturestart", "gesturechange", "gestureend"])
    document.addEventListener(kind, (e) => e.preventDefault(), {passive: false});

  window.addEventListener("error", (e) => {
    if (!Module.firstFrameMs) Module.showProblem("The game could not start: " + (e.message || "unknown error"));
  });
})();

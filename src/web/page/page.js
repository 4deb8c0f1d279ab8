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

  // An optional settings.json beside the page (the desktop's --config file) is read before the
  // game starts; without one the game runs on its defaults.
  fetch("settings.json", {cache: "no-cache"})
      .then((r) => (r.ok ? r.text() : ""))
      .catch(() => "")
      .then((text) => {
        Module.settingsText = text;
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

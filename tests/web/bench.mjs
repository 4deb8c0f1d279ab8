// The web build's figures in headless chromium on SwiftShader, as "figure <name> <value> <unit>":
// page load to first frame (on loopback, and on a slow phone link: 1.6 Mbps, 150 ms), the frame
// times of 20 s of flight on a phone's screen (844 x 390 CSS px at density 3) with the drawing
// scale it settles on, and 10 s drawn at the full density for comparison (the download is
// download.mjs's).
import {launch, open, phone, serve, until} from "./harness.mjs";

// The bounds of these figures, checked here as bench/run checks the others.
const bounds = [["web_first_frame_slow_ms", 4000], ["web_frame_p99_ms", 17]];

// The sorted values' q quantile.
const at = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  return v[Math.min(v.length - 1, Math.floor(q * v.length))];
};

// ms of pilot flight at density 3, once the game shows: the gaps between the browser's animation
// frames (frames as the player sees them), each frame's own time, and the drawing scale and
// drawn size at the end. fixScale: a drawing scale that stays.
async function flight(ms, fixScale = null) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      const request = window.requestAnimationFrame.bind(window);
      window.benchFrameCpu = [];
      window.requestAnimationFrame = (callback) => request((t) => {
        const began = performance.now();
        callback(t);
        window.benchFrameCpu.push(performance.now() - began);
      });
    });
    await page.setViewport({...phone, deviceScaleFactor: 3});
    await page.goto(server.url + "?autoplay=100&seed=1", {waitUntil: "load"});
    await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, {timeout: 60000});
    if (fixScale !== null) await page.evaluate((s) => mosquitoDrawScale.fix(s), fixScale);
    await until(page, "CanvGame", (p) => p.shown, 60000);
    return await page.evaluate((span) => new Promise((done) => {
      const times = [];
      const cpuFrom = window.benchFrameCpu.length;
      const tick = (t) => {
        times.push(t);
        if (t - times[0] < span) {
          requestAnimationFrame(tick);
          return;
        }
        done({gaps: times.slice(1).map((t, i) => t - times[i]), cpu: window.benchFrameCpu.slice(cpuFrom),
              scale: mosquitoDrawScale.state().scale, size: [Module.canvas.width, Module.canvas.height]});
      };
      requestAnimationFrame(tick);
    }), ms);
  } finally {
    await context.close();
  }
}

const server = await serve();
const browser = await launch();
const figures = {};
const figure = (name, value, unit, digits = 0) => {
  figures[name] = Number(value.toFixed(digits));
  console.log(`figure ${name} ${value.toFixed(digits)} ${unit}`);
};
try {
  {
    const context = await browser.createBrowserContext();
    const {page} = await open(context, server.url, "?seed=1");
    figure("web_first_frame_ms", await page.evaluate(() => Module.firstFrameMs), "ms");
    await context.close();
  }
  {
    // A fresh visit over the slow link: nothing cached, no service worker yet.
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport(phone);
    const cdp = await page.createCDPSession();
    await cdp.send("Network.enable");
    await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
    await cdp.send("Network.emulateNetworkConditions", {
      offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8});
    await page.goto(server.url + "?seed=1", {waitUntil: "load", timeout: 120000});
    await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, {timeout: 120000});
    figure("web_first_frame_slow_ms", await page.evaluate(() => Module.firstFrameMs), "ms");
    await context.close();
  }
  {
    // As the player gets it: the drawing scale follows the frames.
    const f = await flight(20000);
    figure("web_frame_ms", at(f.gaps, 0.5), "ms", 1);
    figure("web_frame_p99_ms", at(f.gaps, 0.99), "ms", 1);
    figure("web_frames_over_20ms", f.gaps.filter((g) => g > 20).length, "frames");
    // The frame's own time on the main thread (the game's wasm and its GL calls): a long gap with
    // a short frame is the GPU's fill, or other work of the page, not the game's code.
    figure("web_frame_cpu_ms", at(f.cpu, 0.5), "ms", 1);
    figure("web_frame_cpu_p99_ms", at(f.cpu, 0.99), "ms", 1);
    figure("web_draw_scale", f.scale, "x", 2);
    figure("web_drawn_megapixels", f.size[0] * f.size[1] / 1e6, "MP", 2);
  }
  {
    // The same flight drawn at the full density throughout: what the scale saves.
    const f = await flight(10000, 1);
    figure("web_frame_p99_full_density_ms", at(f.gaps, 0.99), "ms", 1);
    figure("web_frames_over_20ms_full_density", f.gaps.filter((g) => g > 20).length, "frames");
  }
  for (const [name, limit] of bounds) {
    const value = figures[name];
    console.log(`bound ${name} <= ${limit}: ${value === undefined ? "no figure" :
                                                  value + (value <= limit ? ", within" : ", outside")}`);
  }
} finally {
  await browser.close();
  await server.stop();
}

// The web build's figures in headless chromium on SwiftShader, as "figure <name> <value> <unit>":
// page load to first frame (on loopback, and on a slow phone link: 1.6 Mbps, 150 ms), the frame
// times of 20 s of flight on a phone's screen (844 x 390 CSS px at density 3), and the download
// (script, .wasm and packed assets) as the server sends it to a browser that takes Brotli.
import {statSync} from "node:fs";
import {join} from "node:path";
import {buildDir, launch, open, phone, serve, until} from "./harness.mjs";

// The bounds of these figures, checked here as bench/run checks the others.
const bounds = [["web_first_frame_slow_ms", 4000]];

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
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({...phone, deviceScaleFactor: 3});
    await page.goto(server.url + "?autoplay=100&seed=1", {waitUntil: "load"});
    await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, {timeout: 60000});
    await until(page, "CanvGame", (p) => p.shown, 60000);
    // Frames as the player sees them: the time between the browser's animation frames.
    const gaps = await page.evaluate(() => new Promise((done) => {
      const times = [];
      const tick = (t) => {
        times.push(t);
        if (t - times[0] < 20000) requestAnimationFrame(tick);
        else done(times.slice(1).map((t, i) => t - times[i]));
      };
      requestAnimationFrame(tick);
    }));
    gaps.sort((a, b) => a - b);
    const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
    figure("web_frame_ms", at(0.5), "ms", 1);
    figure("web_frame_p99_ms", at(0.99), "ms", 1);
    figure("web_frames_over_20ms", gaps.filter((g) => g > 20).length, "frames");
    await context.close();
  }
  const sent = ["mosquito.js", "mosquito.wasm", "mosquito.data"]
      .map((f) => statSync(join(buildDir, f + ".br")).size)
      .reduce((a, b) => a + b, 0);
  figure("web_download_compressed_mb", sent / 1048576, "MB", 2);
  for (const [name, limit] of bounds) {
    const value = figures[name];
    console.log(`bound ${name} <= ${limit}: ${value === undefined ? "no figure" :
                                                  value + (value <= limit ? ", within" : ", outside")}`);
  }
} finally {
  await browser.close();
  await server.stop();
}

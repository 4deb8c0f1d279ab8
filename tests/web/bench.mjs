// The web build's figures in headless chromium on SwiftShader, as "figure <name> <value> <unit>":
// page load to first frame, the frame time of the game scene while the pilot plays, and the
// download (script, .wasm and packed assets) compressed as a web server would send it.
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {gzipSync} from "node:zlib";
import {buildDir, launch, open, serve, until} from "./harness.mjs";

const server = await serve();
const browser = await launch();
try {
  const context = await browser.createBrowserContext();
  const {page} = await open(context, server.url, "?autoplay=1&seed=1");
  const firstFrame = await page.evaluate(() => Module.firstFrameMs);
  await until(page, "CanvGame", (p) => p.shown, 60000);
  // Frames as the player sees them: the time between the browser's animation frames.
  const frame = await page.evaluate(() => new Promise((done) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (t - times[0] < 3000) requestAnimationFrame(tick);
      else done((times[times.length - 1] - times[0]) / (times.length - 1));
    };
    requestAnimationFrame(tick);
  }));
  const download = ["mosquito.js", "mosquito.wasm", "mosquito.data"]
      .map((f) => gzipSync(readFileSync(join(buildDir, f)), {level: 9}).length)
      .reduce((a, b) => a + b, 0);
  console.log(`figure web_first_frame_ms ${firstFrame.toFixed(0)} ms`);
  console.log(`figure web_frame_ms ${frame.toFixed(1)} ms`);
  console.log(`figure web_download_compressed_mb ${(download / 1048576).toFixed(2)} MB`);
} finally {
  await browser.close();
  server.stop();
}

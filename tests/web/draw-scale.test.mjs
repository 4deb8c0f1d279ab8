// The drawing scale (src/web/window/draw-scale.js) in the page: a change of the drawn size leaves
// the canvas where it is and taps land. tests/webjs/draw-scale.test.mjs feeds it frame times by hand.
import assert from "node:assert/strict";
import {describe, test} from "node:test";
import {centreOf, drag, launch, open, pause, probe, serve, toStartScreen, until} from "./harness.mjs";

describe("the drawing scale in the page", () => {
  test("a smaller drawing keeps the canvas on the whole page, waits for a held finger, and taps and drags land",
       {timeout: 120000}, async () => {
    const server = await serve();
    const browser = await launch();
    try {
      const {page, lines} = await open(browser, server.url, "?seed=1");
      await toStartScreen(page);
      const size = () => page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return {w: Module.canvas.width, h: Module.canvas.height, css: [r.left, r.top, r.width, r.height]};
      });
      // From the full density, whatever this machine's frames have made of it so far.
      await page.evaluate(() => mosquitoDrawScale.fix(1));
      const start = (await probe(page)).frame;
      await until(page, "", (p) => p.frame > start + 3, 10000);
      const full = await size();
      const tap = await centreOf(page, "btnTap");
      await page.touchscreen.touchStart(tap.x, tap.y);
      // Every frame counts as long from now on, so the page steps down as fast as it may.
      await page.evaluate(() => {
        window.mosquitoDrawScale = mosquitoDrawScaleFor({longMs: -1, startFrames: 0});
      });
      const frame = (await probe(page)).frame;
      await until(page, "", (p) => p.frame > frame + 30, 20000);
      assert.deepEqual(await size(), full, "the drawn size waits while the finger is down");
      assert.equal((await page.evaluate(() => mosquitoDrawScale.state().wanted)), 4);
      // A finger held that long is no tap: the start screen stays, and the drawing steps down.
      await page.touchscreen.touchEnd();
      await page.waitForFunction(() => mosquitoDrawScale.state().level === 4, {timeout: 20000});
      await pause(200);
      assert.equal((await probe(page, "btnTap")).shown, true, "a long press does not start the level");
      const small = await size();
      assert.deepEqual(small.css, full.css, "the canvas still covers the page");
      assert.ok(Math.abs(small.w / full.w - 0.5) < 0.01 && Math.abs(small.h / full.h - 0.5) < 0.01,
                `drawn at half the density: ${small.w}x${small.h} of ${full.w}x${full.h}`);
      assert.deepEqual((await probe(page)).screen, [small.w, small.h], "the game lays out in the drawn pixels");
      // A tap lands on the smaller drawing: "tap to play" starts the level.
      await page.touchscreen.tap(...Object.values(await centreOf(page, "btnTap")));
      await until(page, "Mosquito", (p) => p.shown, 20000);
      // A drag turns the mosquito as far as before, and level 1's explanation then closes by a tap.
      const area = await centreOf(page, "DragArea");
      const before = (await probe(page, "Mosquito")).yaw;
      await drag(page, {x: area.x - 60, y: area.y}, {x: area.x + 60, y: area.y});
      await pause(200);
      const turn = Math.abs((((await probe(page, "Mosquito")).yaw - before + 540) % 360) - 180);
      assert.ok(turn > 10, `a drag turns the mosquito (turned ${turn.toFixed(1)} degrees)`);
      await until(page, "btnTargetOk", (p) => p.shown, 20000);
      await page.touchscreen.tap(...Object.values(await centreOf(page, "btnTargetOk")));
      await until(page, "TargetInstruction", (p) => !p.shown, 10000);
      assert.deepEqual(lines.filter((l) => l.startsWith("pageerror") || /WebGL: INVALID/.test(l)), []);
    } finally {
      await browser.close();
      await server.stop();
    }
  });
});

// The page on screens of every shape the game supports: the game fills the viewport with no
// letterbox bars, and its controls keep inside the safe area the page passes on.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {after, before, describe, test} from "node:test";
import {buildDir, launch, open, pause, probe, serve, toStartScreen, until} from "./harness.mjs";

const shots = join(buildDir, "..", "test-shots");
mkdirSync(shots, {recursive: true});

// Phones and a tablet as their browsers report them, with what their notches and home bars take
// (left, top, right, bottom, CSS px), and desktop windows.
const sizes = [
  {name: "844x390", width: 844, height: 390, deviceScaleFactor: 3, safe: [47, 0, 47, 21], shot: true},
  {name: "740x360", width: 740, height: 360, deviceScaleFactor: 2, safe: [0, 0, 0, 0], shot: true},
  {name: "932x430", width: 932, height: 430, deviceScaleFactor: 3, safe: [59, 0, 59, 21]},
  {name: "1024x768", width: 1024, height: 768, deviceScaleFactor: 2, safe: [0, 0, 0, 20], shot: true},
  {name: "2400x1080", width: 2400, height: 1080, deviceScaleFactor: 1, safe: [0, 0, 0, 0]},
  {name: "1280x720", width: 1280, height: 720, deviceScaleFactor: 1, safe: [0, 0, 0, 0]},
  {name: "1920x1080", width: 1920, height: 1080, deviceScaleFactor: 1, safe: [0, 0, 0, 0]},
];

// A finger's pointer-axis units per CSS px on a 360-px-high phone, and the units of half a turn at
// the first steering sensitivity (10 degrees a unit times 1080 / 1280 / 60).
const phoneUnitsPerCss = 2;
const uTurnUnits = 1280;

// The share of each edge's pixels (one pixel in) that are the page's own black, where a bar
// would show; the game's picture is never pure black along a whole edge.
async function blackEdges(page) {
  const png = await page.screenshot({encoding: "base64"});
  return page.evaluate(async (b64) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = document.createElement("canvas");
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const share = (x0, y0, x1, y1) => {
      const d = g.getImageData(x0, y0, x1 - x0, y1 - y0).data;
      let black = 0;
      for (let i = 0; i < d.length; i += 4) black += d[i] < 4 && d[i + 1] < 4 && d[i + 2] < 4 ? 1 : 0;
      return black / (d.length / 4);
    };
    const w = img.width, h = img.height;
    return {left: share(1, 0, 2, h), right: share(w - 2, 0, w - 1, h), top: share(0, 1, w, 2),
            bottom: share(0, h - 2, w, h - 1)};
  }, png);
}

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

describe("the whole screen", () => {
  test("fills every landscape screen from 4:3 to 22:9 with no bars, controls inside the safe area",
       {timeout: 120000}, async (t) => {
    const context = await browser.createBrowserContext();
    try {
      const {page, lines} = await open(context, server.url, "?seed=1");
      await toStartScreen(page);
      for (const s of sizes) {
        // Mobile and touch stay as they are, so the page is resized rather than reloaded.
        await page.setViewport({width: s.width, height: s.height, deviceScaleFactor: s.deviceScaleFactor,
                                isMobile: true, hasTouch: true, isLandscape: true});
        await page.evaluate((safe) => { Module.safeAreaInsets = safe; }, s.safe);
        const frame = (await probe(page)).frame;
        await until(page, "", (p) => p.frame > frame + 3, 10000);
        await pause(100);
        const box = await page.evaluate(() => {
          const r = Module.canvas.getBoundingClientRect();
          return {x: r.left, y: r.top, width: r.width, height: r.height,
                  drawn: Module.canvas.width / Module.canvas.height};
        });
        assert.deepEqual([box.x, box.y, box.width, box.height], [0, 0, s.width, s.height],
                         `${s.name}: the canvas covers the viewport`);
        assert.ok(Math.abs(box.drawn - s.width / s.height) < 0.01,
                  `${s.name}: the picture has the screen's shape (${box.drawn})`);
        const edges = await blackEdges(page);
        for (const [edge, share] of Object.entries(edges))
          assert.ok(share < 0.5, `${s.name}: the ${edge} edge is ${(share * 100).toFixed(0)}% black, a bar`);
        // The corner controls keep inside the safe area, counted in CSS px.
        const scale = await page.evaluate(() => Module.canvas.width / Module.canvas.getBoundingClientRect().width);
        for (const name of ["btnMoreGames", "btnSkins", "btnSpeedUp"]) {
          const [x0, y0, x1, y1] = (await probe(page, name)).rect.map((v) => v / scale);
          assert.ok(x0 >= s.safe[0] - 0.5 && y0 >= s.safe[1] - 0.5 && x1 <= s.width - s.safe[2] + 0.5 &&
                    y1 <= s.height - s.safe[3] + 0.5,
                    `${s.name}: ${name} at ${[x0, y0, x1, y1].map((v) => v.toFixed(1))} leaves the safe area`);
        }
        // A drag turns as far per CSS px as on a 360-px-high phone (2 axis units a CSS px; the
        // quarter either way a size may differ is not used): a tablet's finger travels no farther
        // for the same turn.
        const perCss = (await probe(page)).axisScale * scale;
        assert.ok(Math.abs(perCss - phoneUnitsPerCss) < 1e-3,
                  `${s.name}: ${perCss.toFixed(4)} axis units per CSS px, not ${phoneUnitsPerCss}`);
        // Half a turn is 1280 axis units at the first sensitivity: one swipe across the screen.
        const uTurn = uTurnUnits / perCss;
        t.diagnostic(`${s.name}: a U-turn takes ${uTurn.toFixed(0)} CSS px of drag, ` +
                     `${(100 * uTurn / s.width).toFixed(0)}% of the width`);
        assert.ok(uTurn <= s.width, `${s.name}: a U-turn takes ${uTurn.toFixed(0)} CSS px, more than the screen's width`);
        if (s.shot) await page.screenshot({path: join(shots, `web-start-${s.name}.png`)});
        t.diagnostic(`${s.name}: edges black ${Object.values(edges).map((v) => v.toFixed(2)).join(" ")}`);
      }
      assert.deepEqual(lines.filter((l) => l.startsWith("pageerror") || /WebGL: INVALID/.test(l)), []);
    } finally {
      await context.close();
    }
  });
});

// What a player does on any phone, played in the engine MOSQUITO_ENGINE names (chromium, firefox
// or webkit): start, tap to play, a drag that turns, a level won, saves through a reload and a
// connection the browser closed, the second tab, hidden and shown, an offline start. The tests
// that need Chromium's DevTools stay in tests/web/*.test.mjs and are listed here as skipped, by name.
import assert from "node:assert/strict";
import {mkdirSync} from "node:fs";
import {join} from "node:path";
import {after, before, describe, test} from "node:test";
import {buildDir, serve} from "../harness.mjs";
import {engineNames, pause, startEngine} from "./driver.mjs";
import {pressesOnTheStartScreen, toStartScreen, toStartScreenStepped} from "./start-screen.mjs";

const name = process.env.MOSQUITO_ENGINE || "chromium";
const engineName = engineNames[name];
const coinsKey = "mosquito.total.coin.reward";
const shots = join(buildDir, "..", "test-shots", name);
mkdirSync(shots, {recursive: true});

let server;
let engine;
before(async () => {
  server = await serve();
  engine = await startEngine(name);
});
after(async () => {
  await engine?.close();
  await server?.stop();
});

const pageErrors = (lines) => lines.filter((l) => l.startsWith("pageerror") || /WebGL: INVALID/.test(l));

async function startLevel(tab) {
  const at = await tab.centreOf("btnTap");
  await tab.tap(at.x, at.y);
  await pause(1000);
  const ok = await tab.probe("btnTargetOk");
  if (ok.shown && ok.rect) {
    const button = await tab.centreOf("btnTargetOk");
    await tab.tap(button.x, button.y);
  }
  await tab.until("Mosquito", (p) => p.shown, 30000);
}

const audioState = (tab) => tab.evaluate(() => Module.mosquitoAudio.context.state);

describe(`${engineName}: a person on a phone`, () => {
  test(`${engineName}: the start screen comes, the first touch unlocks sound, a tap starts the level and a drag turns`,
       {timeout: 240000}, async () => {
    const profile = await engine.profile();
    try {
      const tab = await profile.open(server.url + "?seed=1");
      await tab.firstFrame();
      await toStartScreen(tab);
      await pause(500);
      await tab.screenshot(join(shots, "start-844x390.png"));
      // Some engines count a page driven by automation as touched already: the context is put
      // back where a phone's browser holds it until the first touch.
      await tab.evaluate(() => Module.mosquitoAudio.context.suspend());
      await tab.waitFor(() => Module.mosquitoAudio.context.state === "suspended", {timeout: 5000});
      await startLevel(tab);
      await tab.waitFor(() => Module.mosquitoAudio.context.state === "running", {timeout: 10000});
      const area = await tab.centreOf("DragArea");
      await pause(300);
      const before = (await tab.probe("Mosquito")).yaw;
      await tab.drag({x: area.x - 60, y: area.y}, {x: area.x + 60, y: area.y});
      await pause(300);
      const after = (await tab.probe("Mosquito")).yaw;
      const turn = Math.abs(((after - before + 540) % 360) - 180);
      assert.ok(turn > 10, `a drag across the screen turns the mosquito (turned ${turn.toFixed(1)} degrees)`);
      await tab.screenshot(join(shots, "play-844x390.png"));
      // The other sizes the screens are looked at in.
      for (const [width, height] of [[740, 360], [1024, 768]]) {
        await tab.resize(width, height);
        await pause(1200);
        await tab.screenshot(join(shots, `play-${width}x${height}.png`));
      }
      assert.deepEqual(pageErrors(await tab.lines()), []);
    } finally {
      await profile.close();
    }
  });

  test(`${engineName}: on the start screen a pull or a long press is no tap; a short press with little travel is`,
       {timeout: 180000}, async () => {
    const profile = await engine.profile();
    try {
      const tab = await profile.open(server.url + "?seed=1&stepped=1");
      await tab.firstFrame();
      await toStartScreenStepped(tab);
      await pressesOnTheStartScreen(tab);
      assert.deepEqual(pageErrors(await tab.lines()), []);
    } finally {
      await profile.close();
    }
  });

  test(`${engineName}: the start screen at every size looked at`, {timeout: 180000}, async () => {
    const profile = await engine.profile();
    try {
      const tab = await profile.open(server.url + "?seed=1");
      await tab.firstFrame();
      await toStartScreen(tab);
      for (const [width, height] of [[740, 360], [1024, 768], [844, 390]]) {
        await tab.resize(width, height);
        await pause(1200);
        const size = await tab.evaluate(() => [innerWidth, innerHeight]);
        assert.deepEqual(size, [width, height], "the page has the size asked for");
        await tab.screenshot(join(shots, `start-${width}x${height}.png`));
      }
    } finally {
      await profile.close();
    }
  });

  test(`${engineName}: hidden, the game stops and its sound is suspended; shown again it goes on`,
       {timeout: 180000}, async () => {
    const profile = await engine.profile();
    try {
      const tab = await profile.open(server.url + "?seed=1");
      await tab.firstFrame();
      await toStartScreen(tab);
      const at = await tab.centreOf("btnTap");
      await tab.tap(at.x, at.y);
      await tab.waitFor(() => Module.mosquitoAudio.context.state === "running", {timeout: 10000});
      const setHidden = (hidden) => tab.evaluate((h) => {
        Object.defineProperty(document, "hidden", {value: h, configurable: true});
        Object.defineProperty(document, "visibilityState", {value: h ? "hidden" : "visible", configurable: true});
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
      await setHidden(true);
      await pause(300);
      const held = (await tab.probe()).frame;
      await pause(800);
      assert.equal((await tab.probe()).frame, held, "no frame runs while hidden");
      await tab.waitFor(() => Module.mosquitoAudio.context.state === "suspended", {timeout: 5000});
      await setHidden(false);
      await tab.until("", (p) => p.frame > held + 10, 10000);
      await tab.waitFor(() => Module.mosquitoAudio.context.state === "running", {timeout: 5000});
    } finally {
      await profile.close();
    }
  });
});

describe(`${engineName}: saves`, () => {
  test(`${engineName}: a win made after the browser closed the database survives a reload, and a second tab ` +
       `waits under a cover and takes over with it`, {timeout: 300000}, async () => {
    const profile = await engine.profile();
    try {
      const first = await profile.open(server.url + "?autoplay=1&seed=1&speed=8");
      await first.firstFrame();
      // The browser closes the connection under the page, as it may under storage pressure.
      await first.waitFor(() => !!mosquitoStore.connection());
      await first.evaluate(() => {
        const db = mosquitoStore.connection();
        db.close();
        db.dispatchEvent(new Event("close"));
      });
      await first.waitFor(() => Module.runFinished === true, {timeout: 240000, polling: 500});
      const lines = await first.lines();
      const reports = lines.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
      assert.equal(reports.length, 1, lines.join("\n"));
      assert.equal(reports[0].result, "Good job !");
      const coins = reports[0].coins;
      assert.ok(lines.some((l) => /the database is open again/.test(l)), lines.join("\n"));
      await first.waitFor(() => mosquitoStore.settled(), {timeout: 10000});
      await first.goto(server.url);
      await first.firstFrame();
      assert.equal(await first.prefInt(coinsKey), coins, "a reload keeps the win");

      const second = await profile.open(server.url);
      await second.waitFor(() => !document.getElementById("elsewhere").hidden, {timeout: 20000});
      assert.match(await second.evaluate(() => document.getElementById("elsewhere").textContent), /open in another tab/);
      await pause(1000);
      assert.equal(await second.evaluate(() => !!(window.Module && Module.firstFrameMs)), false,
                   "the second tab's game waits");
      await first.close();
      await second.firstFrame();
      assert.equal(await second.evaluate(() => document.getElementById("elsewhere").hidden), true);
      assert.equal(await second.prefInt(coinsKey), coins, "the first tab's win is kept");
      assert.deepEqual(pageErrors(await second.lines()), []);
    } finally {
      await profile.close();
    }
  });

  test(`${engineName}: after one visit the game starts offline`, {timeout: 180000}, async () => {
    const own = await serve();
    const profile = await engine.profile({fresh: false});
    try {
      const tab = await profile.open(own.url);
      await tab.firstFrame();
      await tab.waitFor(() => navigator.serviceWorker && navigator.serviceWorker.controller !== null,
                        {timeout: 60000, polling: 500});
      const port = own.port;
      await own.stop();
      await tab.reload();
      await tab.firstFrame();
      await toStartScreen(tab);
      // The port is free again for whichever test wants it.
      void port;
    } finally {
      await profile.close();
      await own.stop();
    }
  });
});

describe(`${engineName}: browsers that cannot run the game`, () => {
  test(`${engineName}: with WebAssembly switched off the page says this browser cannot run the game, and what to use`,
       {timeout: 120000, skip: name !== "webkit" ?
        `${engineName} cannot: only WebKitGTK switches WebAssembly off from its environment (JSC_useWasm=0)` : false},
       async () => {
    const locked = await startEngine(name, {env: {JSC_useWasm: "0"}});
    try {
      const profile = await locked.profile();
      const tab = await profile.open(server.url);
      const shown = await tab.waitFor(() => {
        const p = document.getElementById("problem");
        return !p.hidden && p.textContent;
      }, {timeout: 30000});
      assert.match(shown, /This browser cannot run Mosquito Bite\. Open the game in a recent Chrome, Firefox, Edge or Safari/);
      assert.equal(await tab.evaluate(() => typeof WebAssembly), "undefined", "WebAssembly is really off");
      assert.equal(await tab.evaluate(() => getComputedStyle(document.getElementById("download")).display), "none",
                   "the loading bar gives way to the message");
      assert.deepEqual((await tab.lines()).filter((l) => l.startsWith("pageerror")), []);
      await pause(500);
      await tab.screenshot(join(shots, "no-webassembly.png"));
      await profile.close();
    } finally {
      await locked.close();
    }
  });
});

// What needs Chromium's DevTools (or its profile on disk) is run in Chromium alone.
// tests/web/start-presses.test.mjs plays the start screen's presses in Chromium.
const chromiumOnly = [
  "the app installs with no complaint (DevTools' installability check)",
  "a new version of the build is taken whole at the next start (several service worker versions on one profile)",
  "a win and a purchase survive the browser being killed (SIGKILL of the browser process)",
  "a full storage quota (DevTools' storage quota override)",
  "two fingers at once (DevTools' multi-touch events)",
  "level 1 won by touch, stepped frame by frame (DevTools' touch events)",
  "the privacy policy's window.open and the page's settings.json (scripts set before the page runs)",
];
describe(`${engineName}: in Chromium only`, () => {
  for (const what of chromiumOnly)
    test(`${engineName}: ${what}`, {skip: name === "chromium" ? "run by tests/web/*.test.mjs" :
                                     `${engineName} cannot: it needs Chromium's DevTools`}, () => {});
});

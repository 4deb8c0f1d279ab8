// The web build in headless chromium on a phone-sized landscape page, played by touch.
import assert from "node:assert/strict";
import {execFile} from "node:child_process";
import {existsSync, mkdirSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {createServer} from "node:http";
import {join} from "node:path";
import {after, before, describe, test} from "node:test";
import {promisify} from "node:util";
import {buildDir, canvasShot, centreOf, drag, launch, noAds, open, pagePoint, pause, phone, prefInt, probe,
        serve, settled, startLevel, storedRows, thumbnailDifference, toStartScreen, until} from "./harness.mjs";

const coinsKey = "mosquito.total.coin.reward";
const shots = join(buildDir, "..", "test-shots");
mkdirSync(shots, {recursive: true});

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

// Each test starts from an empty browser profile: no stored progress.
async function freshTab(query = "", settings = null) {
  const context = await browser.createBrowserContext();
  return {context, ...(await open(context, server.url, query, settings))};
}

describe("a person on a phone", () => {
  test("sees the loading bar, then the start screen; a tap starts the level and a drag turns the mosquito",
       {timeout: 120000}, async (t) => {
    const {context, page, lines} = await freshTab("?seed=1");
    try {
      const first = await probe(page, "LoadingBack");
      assert.equal(first.scene, "Loading");
      assert.ok(first.shown, "the loading bar is on screen at the first frame");

      await toStartScreen(page);
      await pause(500);
      await canvasShot(page, join(shots, "web-start.png"));

      await startLevel(page);
      // The first gesture asks the browser to keep the progress, and the answer is logged.
      await page.waitForFunction(() => mosquitoStore.state.persisted !== null, {timeout: 10000});
      assert.ok(lines.some((l) => /storage is (not )?persistent/.test(l)), lines.join("\n"));
      const sound = await page.evaluate(() => ({
        clips: Object.keys(Module.mosquitoAudio.buffers).sort(), started: Module.mosquitoAudio.started || 0}));
      assert.deepEqual(sound.clips, ["buzz", "click", "coin", "fail", "land", "liftoff", "poof", "suck", "whack", "win", "zap"]);
      assert.ok(sound.started > 0, "the level's sounds play through Web Audio");
      // While one finger steers, a second finger on the restart button is no press at all.
      const restart = await centreOf(page, "btnRestart");
      const loads = (await probe(page)).loads;
      const cdp = await page.createCDPSession();
      const middle = await pagePoint(page, 0.5 * (await page.evaluate(() => Module.canvas.width)),
                                     0.6 * (await page.evaluate(() => Module.canvas.height)));
      const steer = {x: middle.x, y: middle.y, id: 1};
      await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: [steer]});
      await pause(100);
      await cdp.send("Input.dispatchTouchEvent", {type: "touchStart",
                                                  touchPoints: [steer, {x: restart.x, y: restart.y, id: 2}]});
      await pause(150);
      // The points still down: the second finger lifts.
      await cdp.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: [steer]});
      await pause(150);
      await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
      await pause(500);
      const afterFingers = await probe(page, "Mosquito");
      assert.equal(afterFingers.loads, loads, "the level was not restarted");
      assert.ok(afterFingers.shown, "the level goes on");
      // The same button under the one pointer does restart.
      await page.touchscreen.tap(restart.x, restart.y);
      await until(page, "", (p) => p.loads > loads, 10000);
      // Back on the start screen: the level begins again.
      await toStartScreen(page);
      await startLevel(page);
      const area = await centreOf(page, "DragArea");
      await pause(300);
      const before = (await probe(page, "Mosquito")).yaw;
      // Short enough that a slow machine's longer frames cannot turn it half a circle.
      await drag(page, {x: area.x - 60, y: area.y}, {x: area.x + 60, y: area.y});
      await pause(200);
      const after = (await probe(page, "Mosquito")).yaw;
      const turn = Math.abs(((after - before + 540) % 360) - 180);
      assert.ok(turn > 10, `a drag across the screen turns the mosquito (turned ${turn.toFixed(1)} degrees)`);
      // Two seconds after level 1's first drag the targets' explanation takes the screen and
      // steering waits for its button; turning from there on is measured once it is closed.
      await until(page, "btnTargetOk", (p) => p.shown, 20000);
      await page.touchscreen.tap(...Object.values(await centreOf(page, "btnTargetOk")));
      await until(page, "TargetInstruction", (p) => !p.shown, 10000);
      // The mouse is the same pointer: a drag the other way turns it back.
      const back = (await probe(page, "Mosquito")).yaw;
      await page.mouse.move(area.x + 60, area.y);
      await page.mouse.down();
      for (let i = 1; i <= 12; ++i) {
        await pause(40);
        await page.mouse.move(area.x + 60 - 10 * i, area.y);
      }
      await page.mouse.up();
      await pause(200);
      const mouseTurn = ((await probe(page, "Mosquito")).yaw - back + 540) % 360 - 180;
      const touchTurn = (after - before + 540) % 360 - 180;
      const ratio = Math.abs(mouseTurn) / Math.abs(touchTurn);
      assert.ok(Math.sign(mouseTurn) !== Math.sign(touchTurn) && ratio > 2 / 3 && ratio < 3 / 2,
                `a mouse drag turns it the other way by as much (${mouseTurn.toFixed(1)} after ${touchTurn.toFixed(1)})`);
      t.diagnostic(`touch drag turned ${touchTurn.toFixed(1)} degrees, mouse drag ${mouseTurn.toFixed(1)}`);
      await canvasShot(page, join(shots, "web-play.png"));

      assert.deepEqual(lines.filter((l) => l.startsWith("pageerror") || /WebGL: INVALID/.test(l)), []);
    } finally {
      await context.close();
    }
  });

  test("the game fills the screen in landscape, and held upright the page asks to turn the phone",
       {timeout: 60000}, async () => {
    const {context, page} = await freshTab();
    try {
      const shape = () => page.evaluate(() => {
        const r = Module.canvas.getBoundingClientRect();
        return {fills: Math.min(r.width / innerWidth, r.height / innerHeight),
                turn: getComputedStyle(document.getElementById("turn")).display};
      });
      const landscape = await shape();
      assert.ok(landscape.fills > 0.99, "the whole screen");
      assert.equal(landscape.turn, "none");
      await page.setViewport({...phone, width: phone.height, height: phone.width, isLandscape: false});
      const upright = await shape();
      assert.equal(upright.turn, "flex");
      // Held upright the game waits, and goes on once the phone is turned back.
      await pause(300);
      const held = (await probe(page)).frame;
      await pause(1000);
      assert.equal((await probe(page)).frame, held, "no frame runs under the cover");
      await page.setViewport(phone);
      await until(page, "", (p) => p.frame > held, 10000);
    } finally {
      await context.close();
    }
  });
});

describe("browsers that cannot run the game", () => {
  // What the page does instead of the game: its message, once it shows.
  async function problemOf(setup, respond = null) {
    const context = await browser.createBrowserContext();
    try {
      const page = await context.newPage();
      await page.setViewport(phone);
      const lines = [];
      page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
      await page.evaluateOnNewDocument(setup);
      if (respond) {
        await page.setRequestInterception(true);
        page.on("request", (r) => (new URL(r.url()).pathname.endsWith("/mosquito.wasm") ? r.respond(respond) : r.continue()));
      }
      await page.goto(server.url, {waitUntil: "load"});
      const text = await page.waitForFunction(() => {
        const p = document.getElementById("problem");
        return !p.hidden && p.textContent;
      }, {timeout: 30000}).then((h) => h.jsonValue());
      return {text, started: await page.evaluate(() => !!(window.Module && Module.firstFrameMs)), lines};
    } finally {
      await context.close();
    }
  }
  const cases = [
    {name: "without WebAssembly's exceptions the page says so and names the browsers to use",
     setup: () => { WebAssembly.validate = () => false; },
     says: /^This browser cannot run Mosquito Bite\. Open the game in a recent Chrome, Firefox, Edge or Safari \(on an iPhone, iOS 15\.2 or later, with Lockdown Mode off for this site\)\.$/},
    {name: "without WebAssembly at all the same",
     setup: () => { delete window.WebAssembly; },
     says: /^This browser cannot run Mosquito Bite\./},
    {name: "code this browser cannot compile is reported as such, not as a download that failed",
     setup: () => {}, respond: {status: 200, contentType: "application/wasm",
                                body: Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 0x7f, 0x7f])},
     says: /^This browser cannot run Mosquito Bite\..*its code could not be compiled here/},
    {name: "code that did not arrive is reported as a download",
     setup: () => {}, respond: {status: 404, contentType: "text/plain", body: "gone"},
     says: /^The game could not start: the game's code did not arrive \(mosquito\.wasm: 404\)$/},
  ];
  for (const c of cases) {
    test(c.name, {timeout: 60000}, async () => {
      const {text, started, lines} = await problemOf(c.setup, c.respond);
      assert.match(text, c.says);
      assert.equal(started, false);
      assert.deepEqual(lines, [], "no error escapes the page");
    });
  }
});

describe("the device", () => {
  test("the privacy policy opens in a new tab through window.open, with no way back to the game",
       {timeout: 60000}, async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    try {
      await page.setViewport(phone);
      await page.evaluateOnNewDocument(() => {
        window.opened = [];
        window.open = (url, target) => {
          const tab = {opener: window};
          window.opened.push({url, target, tab});
          return tab;
        };
      });
      await page.goto(server.url, {waitUntil: "load"});
      await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, {timeout: 60000});
      await toStartScreen(page);
      await page.touchscreen.tap(...Object.values(await centreOf(page, "btnSettings")));
      await page.touchscreen.tap(...Object.values(await centreOf(page, "btnPrivacy")));
      await page.waitForFunction(() => window.opened.length > 0, {timeout: 10000});
      const opened = await page.evaluate(() => window.opened.map((o) => ({url: o.url, target: o.target,
                                                                          cut: o.tab.opener === null})));
      assert.equal(opened.length, 1);
      assert.match(opened[0].url, /^https?:\/\//);
      assert.equal(opened[0].target, "_blank");
      assert.ok(opened[0].cut, "the new tab's opener is cut");
    } finally {
      await context.close();
    }
  });
});

describe("the pilot and the store", () => {
  test("a pilot run in the page wins level 1, and its progress survives a reload and a killed tab",
       {timeout: 180000}, async () => {
    const {context, page, lines} = await freshTab("?autoplay=1&seed=1&speed=8");
    try {
      await page.waitForFunction(() => Module.runFinished === true, {timeout: 150000, polling: 500});
      const reports = lines.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
      assert.equal(reports.length, 1, lines.join("\n"));
      assert.equal(reports[0].level, 1);
      assert.equal(reports[0].result, "Good job !");
      const coins = reports[0].coins;
      assert.ok(coins > 500, "a win pays coins");
      assert.equal(await prefInt(page, coinsKey), coins);

      await page.goto(server.url, {waitUntil: "load"});
      await page.waitForFunction(() => Module.firstFrameMs > 0, {timeout: 60000});
      assert.equal(await prefInt(page, coinsKey), coins, "a reload keeps the coins");

      // A tab killed outright runs no unload handler: only what was already saved can survive.
      const cdp = await page.createCDPSession();
      // The crash never answers: the renderer it would answer from is gone.
      await Promise.race([cdp.send("Page.crash").catch(() => {}), pause(2000)]);
      const again = await open(context, server.url);
      assert.equal(await prefInt(again.page, coinsKey), coins, "a killed tab keeps the coins");
    } finally {
      await context.close();
    }
  });

  test("without IndexedDB the progress stays in localStorage, and a refused save there is kept and written later",
       {timeout: 90000}, async () => {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    try {
      await page.setViewport(phone);
      await page.evaluateOnNewDocument(() => {
        // Storage switched off for IndexedDB alone, as some private modes do.
        IDBFactory.prototype.open = () => {
          throw new DOMException("IndexedDB is switched off", "InvalidStateError");
        };
        window.refuseSaves = true;
        const set = Storage.prototype.setItem;
        Storage.prototype.setItem = function (key, value) {
          if (window.refuseSaves) throw new DOMException("the disk is full", "QuotaExceededError");
          return set.call(this, key, value);
        };
      });
      await page.goto(server.url, {waitUntil: "load"});
      await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, {timeout: 60000});
      await toStartScreen(page);
      assert.equal(await prefInt(page, coinsKey), 500, "the game has its starting coins in memory");
      assert.equal(await page.evaluate(() => localStorage.getItem("mosquito-bite/prefs")), null);
      const refusals = lines.filter((l) => /QuotaExceededError/.test(l)).length;
      assert.ok(refusals > 0 && refusals < 20, `refused saves are retried now and then, not every frame (${refusals})`);
      await page.evaluate(() => { window.refuseSaves = false; });
      await page.waitForFunction(() => {
        const doc = JSON.parse(localStorage.getItem("mosquito-bite/prefs") || "null");
        return doc && doc.prefs["mosquito.total.coin.reward"] && doc.prefs["mosquito.total.coin.reward"].value === 500;
      }, {timeout: 10000});
    } finally {
      await context.close();
    }
  });

  const damaged = [
    {
      name: "a document that is not JSON is moved aside whole",
      stored: "{not json",
      asidePrefix: "mosquito-bite/prefs.corrupt-",
      kept: [],
    },
    {
      name: "a damaged entry is set aside and the other entries are kept",
      stored: JSON.stringify({format: 1, prefs: {
        [coinsKey]: {type: "int", value: "lots"},
        "mosquito.speed.up.level": {type: "int", value: 3},
        "selected.mosquito.id": {type: "int", value: 2.5},
      }}),
      asidePrefix: "mosquito-bite/prefs.damaged-",
      kept: [["mosquito.speed.up.level", 3]],
    },
  ];
  for (const c of damaged) {
    test(c.name, {timeout: 60000}, async () => {
      const {context, page} = await freshTab();
      try {
        await page.evaluate((text) => localStorage.setItem("mosquito-bite/prefs", text), c.stored);
        await page.goto(server.url, {waitUntil: "load"});
        await page.waitForFunction(() => Module.firstFrameMs > 0, {timeout: 60000});
        const keys = await page.evaluate(() => Object.keys(localStorage));
        const aside = keys.filter((k) => k.startsWith(c.asidePrefix));
        assert.equal(aside.length, 1, keys.join(", "));
        if (c.kept.length === 0)
          assert.equal(await page.evaluate((k) => localStorage.getItem(k), aside[0]), c.stored, "nothing is lost");
        for (const [key, value] of c.kept) assert.equal(await prefInt(page, key), value);
        // What was readable is carried over to IndexedDB, and the game goes on saving there.
        await toStartScreen(page);
        await settled(page);
        const rows = await storedRows(page);
        assert.deepEqual(rows[coinsKey], {type: "int", value: 500});
        for (const [key, value] of c.kept) assert.deepEqual(rows[key], {type: "int", value});
        assert.equal(await page.evaluate(() => localStorage.getItem("mosquito-bite/prefs")), null,
                     "the old store is given up once the new one has it");
      } finally {
        await context.close();
      }
    });
  }
});

describe("the store in IndexedDB", () => {
  test("progress an older page kept in localStorage is carried over once, and kept there until IndexedDB has it",
       {timeout: 60000}, async () => {
    const {context, page} = await freshTab();
    try {
      const old = {format: 1, prefs: {[coinsKey]: {type: "int", value: 700}, "start": {type: "int", value: 1},
                                      "mosquito.speed.up.level": {type: "int", value: 4}}};
      // The first start of this page found nothing to carry over; an older page's tab then saved.
      await settled(page);
      await page.evaluate((text) => localStorage.setItem("mosquito-bite/prefs", text), JSON.stringify(old));
      await page.reload({waitUntil: "load"});
      await page.waitForFunction(() => Module.firstFrameMs > 0, {timeout: 60000});
      assert.equal(await prefInt(page, coinsKey), 700);
      await settled(page);
      const rows = await storedRows(page);
      assert.deepEqual(rows[coinsKey], {type: "int", value: 700});
      assert.deepEqual(rows["mosquito.speed.up.level"], {type: "int", value: 4});
      assert.equal(await page.evaluate(() => localStorage.getItem("mosquito-bite/prefs")), null);
      // Carried over once: a later localStorage document (an older tab still open) is not read again.
      await page.evaluate((text) => localStorage.setItem("mosquito-bite/prefs", text),
                          JSON.stringify({format: 1, prefs: {[coinsKey]: {type: "int", value: 5}}}));
      await page.reload({waitUntil: "load"});
      await page.waitForFunction(() => Module.firstFrameMs > 0, {timeout: 60000});
      assert.equal(await prefInt(page, coinsKey), 700);
    } finally {
      await context.close();
    }
  });

  test("a row that cannot be read is moved aside, never lost, and its key reads as unset", {timeout: 60000},
       async () => {
    const {context, page} = await freshTab();
    try {
      await settled(page);
      await page.evaluate(() => new Promise((ok) => {
        indexedDB.open("mosquito-bite").onsuccess = (e) => {
          const db = e.target.result;
          const tx = db.transaction("prefs", "readwrite");
          tx.objectStore("prefs").put('{"type":"int","value":"lots"}', "mosquito.total.coin.reward");
          tx.objectStore("prefs").put("{not json", "mosquito.speed.up.level");
          tx.oncomplete = () => { db.close(); ok(); };
        };
      }));
      await page.reload({waitUntil: "load"});
      await page.waitForFunction(() => Module.firstFrameMs > 0, {timeout: 60000});
      await toStartScreen(page);
      await settled(page);
      const aside = await page.evaluate(() => new Promise((ok) => {
        indexedDB.open("mosquito-bite").onsuccess = (e) => {
          const db = e.target.result;
          const store = db.transaction("aside").objectStore("aside");
          const keys = store.getAllKeys();
          const values = store.getAll();
          values.onsuccess = () => { db.close(); ok(keys.result.map((k, i) => [k, values.result[i]])); };
        };
      }));
      assert.deepEqual(aside.map(([k, v]) => [k.replace(/-\d{8}T\d{6}Z$/, ""), v]).sort(), [
        ["mosquito.speed.up.level.damaged", "{not json"],
        ["mosquito.total.coin.reward.damaged", '{"type":"int","value":"lots"}'],
      ]);
      // Unset, so the first-run values are written again.
      assert.equal(await prefInt(page, "mosquito.speed.up.level"), 1);
      assert.deepEqual((await storedRows(page))["mosquito.speed.up.level"], {type: "int", value: 1});
    } finally {
      await context.close();
    }
  });
});

describe("the services' HTTP through fetch", () => {
  // A service on another port that redirects anywhere and lets any page read it.
  let redirector;
  before(async () => {
    redirector = createServer((request, response) => {
      const url = new URL(request.url, "http://x");
      response.setHeader("Access-Control-Allow-Origin", "*");
      if (url.pathname === "/redirect") {
        response.writeHead(302, {Location: url.searchParams.get("to")});
        response.end();
      } else {
        response.writeHead(200, {"Content-Type": "text/plain"});
        response.end("reply from " + request.headers.host);
      }
    });
    await new Promise((ok) => redirector.listen(0, ok));
  });
  after(() => redirector?.close());
  const via = (host, to) => () => {
    const port = redirector.address().port;
    return `http://127.0.0.1:${port}/redirect?to=${encodeURIComponent(`http://${host}:${port}${to}`)}`;
  };
  const cases = [
    {name: "a redirect on the same host is followed", url: via("127.0.0.1", "/hello"), success: true, status: 200,
     body: /reply from 127\.0\.0\.1/},
    {name: "a redirect to another host is refused", url: via("localhost", "/hello"), success: false, status: 0,
     error: /a redirect to another host was refused/},
    {name: "a page of the server", path: "/index.html", success: true, status: 200, body: /Mosquito Bite/},
    {name: "a missing page keeps its status and body", path: "/no-such-page", success: false, status: 404,
     body: /not found/},
    {name: "an address that is not http or https is refused", url: "file:///etc/passwd", success: false, status: 0,
     error: /not an http or https address/},
    {name: "no server there is a failure with a reason", url: "http://127.0.0.1:9/", success: false, status: 0,
     error: /./},
  ];
  test("requests complete in a later frame with what the server said", {timeout: 90000}, async () => {
    const {context, page} = await freshTab();
    try {
      for (const c of cases) {
        const url = typeof c.url === "function" ? c.url() : c.url || server.url.replace(/\/$/, "") + c.path;
        const before = (await probe(page)).frame;
        assert.equal(await page.evaluate((u) => Module.ccall("mosquito_probe_fetch", "number", ["string"], [u]), url), 1);
        const reply = await until(page, "", (p) => p.fetch && p.frame > before, 20000);
        assert.equal(reply.fetch.success, c.success, c.name);
        assert.equal(reply.fetch.status, c.status, c.name);
        if (c.body) assert.match(reply.fetch.body, c.body, c.name);
        if (c.error) assert.match(reply.fetch.error, c.error, c.name);
      }
    } finally {
      await context.close();
    }
  });
});

describe("the look", () => {
  const desktop = process.env.MOSQUITO_DESKTOP_BIN;
  test("the start screen keeps the desktop's layout", {timeout: 120000, skip: desktop ? false :
       "MOSQUITO_DESKTOP_BIN is not set (./test sets it to the release build)"}, async () => {
    const run = promisify(execFile);
    const picture = join(shots, "desktop-start.png");
    const config = join(shots, "no-ads.json");
    writeFileSync(config, JSON.stringify(noAds));
    rmSync(join(shots, "desktop.sqlite3"), {force: true});
    await run(desktop, ["--frames", "480", "--seed", "1", "--offline", "--prefs", join(shots, "desktop.sqlite3"),
                        "--config", config, "--size", "1280x720", "--screenshot", picture],
              {env: {...process.env, SDL_VIDEODRIVER: "offscreen"}, timeout: 90000}).catch((e) => {
      throw new Error("the desktop screenshot failed: " + e.message);
    });
    const {context, page} = await freshTab("?seed=1", noAds);
    try {
      // The page takes the screen's shape: a 16:9 one lays the start screen out as the window does.
      await page.setViewport({...phone, width: 640, height: 360});
      await toStartScreen(page);
      await pause(500);
      const web = await canvasShot(page, join(shots, "web-start-compare.png"));
      const desk = readFileSync(picture);
      const same = await thumbnailDifference(page, web, desk);
      assert.ok(same < 20, `the web start screen is close to the desktop's (mean difference ${same.toFixed(1)})`);
      // The measure tells screens apart: the play screen is far from the start screen.
      const play = join(shots, "web-play.png");
      if (existsSync(play)) {
        const other = await thumbnailDifference(page, readFileSync(play), desk);
        assert.ok(other > same + 5, `the play screen differs more (${other.toFixed(1)} against ${same.toFixed(1)})`);
      }
    } finally {
      await context.close();
    }
  });
});

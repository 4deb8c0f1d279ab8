// The web build as a phone app, in one chromium on a profile of its own (an incognito context can
// neither install an app nor keep a service worker): installable, offline after one visit, paused
// while hidden, one tab at a time.
import assert from "node:assert/strict";
import {createHash} from "node:crypto";
import {cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {after, before, describe, test} from "node:test";
import {buildDir, centreOf, launch, pause, phone, prefInt, probe, serve, settled, storedRows, toStartScreen,
        until} from "./harness.mjs";

const coinsKey = "mosquito.total.coin.reward";
const profile = mkdtempSync(join(tmpdir(), "mosquito-app-"));
let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch({userDataDir: profile});
});
after(async () => {
  await browser?.close();
  await server?.stop();
  rmSync(profile, {recursive: true, force: true});
});

async function tab(query = "") {
  const page = await browser.newPage();
  await page.setViewport(phone);
  const lines = [];
  const requests = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  page.on("request", (r) => requests.push(new URL(r.url()).pathname));
  await page.goto(server.url + query, {waitUntil: "load"});
  return {page, lines, requests};
}

const firstFrame = (page, timeout = 60000) =>
  page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, {timeout});

const audioState = (page) => page.evaluate(() => Module.mosquitoAudio.context.state);

describe("the app", () => {
  test("installs with no complaint from chromium, asks for no missing favicon, and starts offline after one visit",
       {timeout: 120000}, async () => {
    const {page, requests} = await tab();
    try {
      await firstFrame(page);
      const cdp = await page.createCDPSession();
      const {installabilityErrors} = await cdp.send("Page.getInstallabilityErrors");
      assert.deepEqual(installabilityErrors, []);
      const manifest = await page.evaluate(() => fetch("manifest.webmanifest").then((r) => r.json()));
      assert.equal(manifest.display, "fullscreen");
      assert.equal(manifest.orientation, "landscape");
      assert.deepEqual(manifest.icons.map((i) => `${i.sizes} ${i.purpose}`),
                       ["192x192 any", "512x512 any", "512x512 maskable"]);
      // The whole build, one version, is kept once the worker is active.
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
      const kept = await page.evaluate(async () => {
        const names = await caches.keys();
        const cache = await caches.open(names[0]);
        return {names, files: (await cache.keys()).map((r) => new URL(r.url).pathname.replace(/^.*\//, "")).sort()};
      });
      assert.equal(kept.names.length, 1);
      for (const f of ["index.html", "mosquito.js", "mosquito.wasm", "mosquito.data", "page.js", "prefs-db.js"])
        assert.ok(kept.files.includes(f), `${f} is kept (${kept.files.join(", ")})`);
      assert.ok(!requests.includes("/favicon.ico"), requests.join(", "));

      const port = server.port;
      await server.stop();
      await page.reload({waitUntil: "load"});
      await firstFrame(page);
      await toStartScreen(page);
      server = await serve(port);
    } finally {
      await page.close();
    }
  });

  test("a new version is taken whole at the next start, and one that does not match its list never at all",
       {timeout: 120000}, async () => {
    // A copy of the build that the test turns into later versions.
    const dir = mkdtempSync(join(tmpdir(), "mosquito-versions-"));
    cpSync(buildDir, dir, {recursive: true});
    let own = await serve(0, dir);
    const release = (file, text, listed = text) => {
      writeFileSync(join(dir, file), text);
      rmSync(join(dir, file + ".br"), {force: true});
      rmSync(join(dir, file + ".gz"), {force: true});
      const worker = readFileSync(join(dir, "sw.js"), "utf8");
      const build = JSON.parse(/const build = (\{[^;]*\});/.exec(worker)[1]);
      build.files[file] = createHash("sha256").update(listed).digest("hex");
      build.version = createHash("sha256").update(JSON.stringify(build.files)).digest("hex").slice(0, 16);
      writeFileSync(join(dir, "sw.js"), worker.replace(/const build = \{[^;]*\};/, `const build = ${JSON.stringify(build)};`));
      for (const f of ["sw.js.br", "sw.js.gz"]) rmSync(join(dir, f), {force: true});
    };
    const start = async () => {
      const page = await browser.newPage();
      await page.goto(own.url, {waitUntil: "load"});
      await firstFrame(page);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 30000});
      return page;
    };
    // What the running version's page.css says, as the page sees it.
    const mark = (page) => page.evaluate(() => fetch("page.css").then((r) => r.text()).then((t) => (/\/\* (v\d) \*\//.exec(t) || [, "v1"])[1]));
    const waiting = (page) => page.waitForFunction(async () => {
      const r = await navigator.serviceWorker.getRegistration();
      if (r) await r.update().catch(() => {});
      return !!(r && r.waiting);
    }, {timeout: 30000, polling: 500});
    const css = readFileSync(join(dir, "page.css"), "utf8");
    try {
      let page = await start();
      assert.equal(await mark(page), "v1");
      release("page.css", css + "/* v2 */\n");
      await waiting(page);
      assert.equal(await mark(page), "v1", "the running version keeps its own files");
      await page.close();
      page = await start();
      assert.equal(await mark(page), "v2", "the next start runs the new version");
      assert.equal((await page.evaluate(() => caches.keys())).filter((k) => k.startsWith("mosquito-")).length, 1);

      // The host sends v3's page.css while the list names other bytes: v3 is never taken.
      release("page.css", css + "/* v3 */\n", "something else");
      const refused = await page.evaluate(async () => {
        const r = await navigator.serviceWorker.getRegistration();
        await r.update().catch(() => {});
        for (let i = 0; i < 50 && r.installing; ++i) await new Promise((ok) => setTimeout(ok, 100));
        return !r.waiting;
      });
      assert.ok(refused, "a version whose files do not match is not installed");
      await page.close();
      page = await start();
      assert.equal(await mark(page), "v2");
      await page.close();
    } finally {
      await own.stop();
      rmSync(dir, {recursive: true, force: true});
    }
  });

  test("the first touch unlocks sound; hidden, the game stops and its sound is suspended; shown again it goes on",
       {timeout: 90000}, async () => {
    const {page} = await tab("?seed=1");
    try {
      await firstFrame(page);
      await toStartScreen(page);
      // Headless chromium counts every page it navigates to as touched and lets its sound start, so
      // the context is put back where a phone's browser holds it until the first touch.
      await page.evaluate(() => Module.mosquitoAudio.context.suspend());
      await pause(300);
      assert.equal(await audioState(page), "suspended");
      await page.touchscreen.tap(...Object.values(await centreOf(page, "btnTap")));
      await page.waitForFunction(() => Module.mosquitoAudio.context.state === "running", {timeout: 5000});

      const setHidden = (hidden) => page.evaluate((h) => {
        Object.defineProperty(document, "hidden", {value: h, configurable: true});
        Object.defineProperty(document, "visibilityState", {value: h ? "hidden" : "visible", configurable: true});
        document.dispatchEvent(new Event("visibilitychange"));
      }, hidden);
      await setHidden(true);
      await settled(page);
      const held = (await probe(page)).frame;
      await pause(800);
      assert.equal((await probe(page)).frame, held, "no frame runs while hidden");
      await page.waitForFunction(() => Module.mosquitoAudio.context.state === "suspended", {timeout: 5000});

      await setHidden(false);
      await until(page, "", (p) => p.frame > held + 10, 10000);
      await page.waitForFunction(() => Module.mosquitoAudio.context.state === "running", {timeout: 5000});

      // iOS leaves a context "interrupted" after a call or an alarm: the next touch resumes it too.
      for (const state of ["interrupted", "suspended"]) {
        await page.evaluate((s) => {
          const c = Module.mosquitoAudio.context;
          Object.defineProperty(c, "state", {get: () => s, configurable: true});
          window.resumed = 0;
          c.resume = () => {
            ++window.resumed;
            return Promise.resolve();
          };
        }, state);
        const area = await centreOf(page, "DragArea");
        await page.touchscreen.tap(area.x, area.y);
        await page.waitForFunction(() => window.resumed > 0, {timeout: 5000})
            .catch(() => assert.fail(`a touch resumes a context left ${state}`));
      }
    } finally {
      await page.close();
    }
  });

  test("a second tab says the game is open in another, writes nothing, and takes over with every win of the first",
       {timeout: 240000}, async () => {
    const first = await tab("?autoplay=1&seed=1&speed=8");
    let second;
    try {
      await firstFrame(first.page);
      second = await tab();
      await second.page.waitForSelector("#elsewhere:not([hidden])", {timeout: 10000});
      const cover = await second.page.$eval("#elsewhere", (e) => e.textContent);
      assert.match(cover, /open in another tab/);
      // The new tab hid the first, which stops its game: the player goes back to it.
      await first.page.bringToFront();

      await first.page.waitForFunction(() => Module.runFinished === true, {timeout: 180000, polling: 500});
      const reports = first.lines.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
      assert.equal(reports.length, 1, first.lines.join("\n"));
      assert.equal(reports[0].result, "Good job !");
      const coins = reports[0].coins;
      await settled(first.page);
      assert.deepEqual((await storedRows(first.page))[coinsKey], {type: "int", value: coins});
      // Still waiting: its game has not started, so it has saved nothing over the first tab's.
      assert.equal(await second.page.evaluate(() => !!(window.Module && Module.firstFrameMs)), false);
      assert.equal(await second.page.evaluate(() => mosquitoStore.state.saved), 0);

      await first.page.close();
      await firstFrame(second.page);
      assert.equal(await second.page.$eval("#elsewhere", (e) => e.hidden), true);
      assert.equal(await prefInt(second.page, coinsKey), coins, "the first tab's win is kept");
    } finally {
      if (!first.page.isClosed()) await first.page.close();
      await second?.page.close();
    }
  });
});

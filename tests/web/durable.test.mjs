// Saves against the real thing: the browser process killed outright right after a win and after a
// purchase, and an origin whose storage quota is full.
import assert from "node:assert/strict";
import {mkdtempSync, rmSync} from "node:fs";
import {tmpdir} from "node:os";
import {join} from "node:path";
import {after, before, describe, test} from "node:test";
import {centreOf, launch, open, pause, prefInt, serve, settled, storedRows, toStartScreen, until} from "./harness.mjs";

const coinsKey = "mosquito.total.coin.reward";
const speedKey = "mosquito.speed.up.level";
let server;
before(async () => {
  server = await serve();
});
after(async () => {
  await server?.stop();
});

// A kill -9 of the whole browser: no unload handler, no shutdown of the profile.
async function kill(browser) {
  const child = browser.process();
  const gone = new Promise((done) => child.once("exit", done));
  child.kill("SIGKILL");
  await gone;
}

async function buySpeed(page) {
  const before = await prefInt(page, speedKey);
  await page.touchscreen.tap(...Object.values(await centreOf(page, "btnSpeedUp")));
  await page.waitForFunction((k, b) => Module.ccall("mosquito_pref_int", "number", ["string"], [k]) > b,
                             {timeout: 10000, polling: 20}, speedKey, before);
}

describe("saves", () => {
  test("a win and a purchase survive the browser being killed 0.2 s after them", {timeout: 300000}, async () => {
    const profile = mkdtempSync(join(tmpdir(), "mosquito-kill-"));
    try {
      let browser = await launch({userDataDir: profile});
      const {page, lines} = await open(browser, server.url, "?autoplay=1&seed=1&speed=8");
      await page.waitForFunction(() => Module.runFinished === true, {timeout: 180000, polling: 50});
      await pause(200);
      await kill(browser);
      const reports = lines.filter((l) => l.startsWith("{")).map((l) => JSON.parse(l));
      assert.equal(reports.length, 1, lines.join("\n"));
      assert.equal(reports[0].result, "Good job !");
      const coins = reports[0].coins;

      browser = await launch({userDataDir: profile});
      let again = await open(browser, server.url);
      assert.equal(await prefInt(again.page, coinsKey), coins, "the win's coins are kept");
      await toStartScreen(again.page);
      const price = await prefInt(again.page, "mosquito.speed.up.coin");
      await buySpeed(again.page);
      await pause(200);
      await kill(browser);

      browser = await launch({userDataDir: profile});
      again = await open(browser, server.url);
      assert.equal(await prefInt(again.page, speedKey), 2, "the purchase is kept");
      assert.equal(await prefInt(again.page, coinsKey), coins - price, "and paid for");
      await browser.close();
    } finally {
      rmSync(profile, {recursive: true, force: true});
    }
  });

  test("a full quota loses nothing already saved, warns once, and saving resumes when room comes back",
       {timeout: 120000}, async () => {
    const profile = mkdtempSync(join(tmpdir(), "mosquito-quota-"));
    const browser = await launch({userDataDir: profile});
    try {
      const visit = await open(browser, server.url);
      await toStartScreen(visit.page);
      await buySpeed(visit.page);
      await settled(visit.page);
      const saved = await storedRows(visit.page);
      assert.deepEqual(saved[speedKey], {type: "int", value: 2});
      // Chromium takes a quota for a database when it opens its files, which it closes a moment
      // after the last tab using them.
      const blank = await browser.newPage();
      await visit.page.close();
      await pause(3500);
      const cdp = await blank.createCDPSession();
      const origin = new URL(server.url).origin;
      await cdp.send("Storage.overrideQuotaForOrigin", {origin, quotaSize: 1});

      const {page, lines} = await open(browser, server.url);
      assert.equal(await prefInt(page, speedKey), 2, "the saved progress loads");
      await toStartScreen(page);
      const warnings = () => lines.filter((l) => /save failed/.test(l)).length;
      await buySpeed(page);
      // Retried every couple of seconds, each refused again, with one warning for the whole episode.
      await page.waitForFunction(() => mosquitoStore.state.failed >= 2, {timeout: 15000});
      assert.equal(warnings(), 1, lines.join("\n"));
      assert.match(lines.find((l) => /save failed/.test(l)), /QuotaExceededError/);
      assert.deepEqual(await storedRows(page), saved, "what was saved is as it was");
      // The player is told, on the screen.
      await until(page, "SaveNoticePill", (r) => r.shown, 5000);

      await cdp.send("Storage.overrideQuotaForOrigin", {origin});
      await settled(page, 15000);
      const rows = await storedRows(page);
      assert.deepEqual(rows[speedKey], {type: "int", value: 3});
      assert.equal(rows[coinsKey].value, await prefInt(page, coinsKey));
      assert.ok(lines.some((l) => /saving works again/.test(l)));
      await until(page, "SaveNoticePill", (r) => !r.shown, 5000);
      assert.equal(warnings(), 1);
    } finally {
      await browser.close();
      rmSync(profile, {recursive: true, force: true});
    }
  });
});

// What the browser tests share: the page server, a headless chromium with WebGL 2 on SwiftShader,
// a phone-sized landscape page, and reading and touching the game through its probe.
import {spawn} from "node:child_process";
import {dirname, join, resolve} from "node:path";
import {fileURLToPath} from "node:url";
import puppeteer from "puppeteer-core";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "../..");
export const buildDir = process.env.MOSQUITO_WEB_BUILD || join(root, "build/web/site");

export const phone = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: true};

// port 0 picks a free one; a test that stops its server and starts it again passes the old port.
// dir: another copy of the build.
export async function serve(port = 0, dir = buildDir) {
  const child = spawn(process.execPath, [join(root, "src/web/serve.mjs"), dir, String(port)],
                      {stdio: ["ignore", "pipe", "inherit"]});
  const url = await new Promise((ok, fail) => {
    const timer = setTimeout(() => fail(new Error("the page server did not start")), 10000);
    child.stdout.on("data", (chunk) => {
      const m = /serving (http:\/\/\S+)/.exec(String(chunk));
      if (m) {
        clearTimeout(timer);
        ok(m[1]);
      }
    });
    child.on("exit", (code) => fail(new Error(`the page server exited (${code})`)));
  });
  const exited = new Promise((done) => child.on("exit", done));
  return {url, port: Number(new URL(url).port), stop: () => {
    child.kill();
    return exited;
  }};
}

// No switch lets pages play sound unasked: the game unlocks it on the first touch. userDataDir
// gives a profile on disk that outlives the browser (killed or closed) for the next launch.
export async function launch({userDataDir} = {}) {
  return puppeteer.launch({
    executablePath: process.env.MOSQUITO_CHROMIUM || "/usr/bin/chromium",
    headless: true,
    userDataDir,
    // No sandbox: CI runs as root. /dev/shm may be tiny in a container.
    args: ["--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
           "--ignore-gpu-blocklist"],
  });
}

// The progress rows the page's IndexedDB holds now: {key: entry} ({} before the first save).
export async function storedRows(page) {
  return page.evaluate(async () => {
    // Opening a database that is not there would make an empty one, which the page cannot use.
    if (!(await indexedDB.databases()).some((d) => d.name === "mosquito-bite")) return {};
    const db = await new Promise((ok, fail) => {
      const r = indexedDB.open("mosquito-bite");
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
    try {
      if (!db.objectStoreNames.contains("prefs")) return {};
      const store = db.transaction("prefs").objectStore("prefs");
      const [keys, values] = await Promise.all([store.getAllKeys(), store.getAll()].map((r) => new Promise((ok) => {
        r.onsuccess = () => ok(r.result);
      })));
      return Object.fromEntries(keys.map((k, i) => [k, JSON.parse(values[i])]));
    } finally {
      db.close();
    }
  });
}

// Resolves once every save the page made has been committed.
export async function settled(page, timeout = 10000) {
  await page.waitForFunction(() => window.mosquitoStore && mosquitoStore.settled(), {timeout, polling: 50});
}

// A new tab on the game; resolves once the first frame is drawn. lines collects the console.
// settings, when given, is served as the page's settings.json.
export async function open(browser, url, query = "", settings = null) {
  const page = await browser.newPage();
  await page.setViewport(phone);
  if (settings) {
    await page.setRequestInterception(true);
    page.on("request", (r) => {
      if (new URL(r.url()).pathname.endsWith("/settings.json"))
        r.respond({status: 200, contentType: "application/json", body: JSON.stringify(settings)});
      else
        r.continue();
    });
  }
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  page.on("pageerror", (e) => lines.push("pageerror: " + e.message));
  await page.goto(url + query, {waitUntil: "load"});
  await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, {timeout: 60000});
  return {page, lines};
}

export async function probe(page, name = "") {
  return JSON.parse(await page.evaluate((n) => Module.ccall("mosquito_probe", "string", ["string"], [n]), name));
}

export async function prefInt(page, key) {
  return page.evaluate((k) => Module.ccall("mosquito_pref_int", "number", ["string"], [k]), key);
}

// Polls the probe until test(reply) holds; fails after timeout ms with the last reply.
export async function until(page, name, test, timeout = 60000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await probe(page, name);
    if (test(last)) return last;
    await new Promise((r) => setTimeout(r, 200));
  }
  throw new Error(`timed out waiting on ${name}: ${JSON.stringify(last)}`);
}

// The page point (CSS pixels) of a canvas pixel; screen: the drawn size the pixel was read in (a
// probe reply's), where the drawing may have been scaled since.
export async function pagePoint(page, x, y, screen = null) {
  return page.evaluate((px, py, size) => {
    const c = Module.canvas;
    const r = c.getBoundingClientRect();
    const [w, h] = size || [c.width, c.height];
    return {x: r.left + px * r.width / w, y: r.top + py * r.height / h};
  }, x, y, screen);
}

export async function centreOf(page, name) {
  const reply = await until(page, name, (p) => p.shown && p.rect);
  const [x0, y0, x1, y1] = reply.rect;
  return pagePoint(page, (x0 + x1) / 2, (y0 + y1) / 2, reply.screen);
}

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// A finger pressed at from, moved in steps to to (a frame or two apart), then lifted.
export async function drag(page, from, to, steps = 12) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= steps; ++i) {
    await pause(40);
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  }
  await pause(40);
  await page.touchscreen.touchEnd();
}

// The canvas alone as PNG bytes.
export async function canvasShot(page, path) {
  const box = await page.evaluate(() => {
    const r = Module.canvas.getBoundingClientRect();
    return {x: r.left, y: r.top, width: r.width, height: r.height};
  });
  return page.screenshot({path, clip: box});
}

// Mean difference per channel (0 to 255) of two PNG pictures scaled to a 64 x 36 thumbnail: the
// same layout with other pixels stays low, a different screen does not.
export async function thumbnailDifference(page, pngA, pngB) {
  return page.evaluate(async (a, b) => {
    const pixels = async (b64) => {
      const img = new Image();
      img.src = "data:image/png;base64," + b64;
      await img.decode();
      const c = document.createElement("canvas");
      c.width = 64;
      c.height = 36;
      const g = c.getContext("2d");
      g.drawImage(img, 0, 0, 64, 36);
      return g.getImageData(0, 0, 64, 36).data;
    };
    const [pa, pb] = [await pixels(a), await pixels(b)];
    let sum = 0;
    for (let i = 0; i < pa.length; i += 4)
      for (let k = 0; k < 3; ++k) sum += Math.abs(pa[i + k] - pb[i + k]);
    return sum / (pa.length / 4 * 3);
  }, Buffer.from(pngA).toString("base64"), Buffer.from(pngB).toString("base64"));
}

// Plays on to the start screen as a person does, closing any full-screen ad on the way by touch.
export async function toStartScreen(page, timeout = 60000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await probe(page, "btnTap");
    if (last.scene === "GameScene" && last.shown) return last;
    const close = await probe(page, "btnAdClose");
    if (close.shown && close.rect) {
      const [x0, y0, x1, y1] = close.rect;
      const at = await pagePoint(page, (x0 + x1) / 2, (y0 + y1) / 2, close.screen);
      await page.touchscreen.tap(at.x, at.y);
    }
    await pause(300);
  }
  throw new Error(`the start screen did not come: ${JSON.stringify(last)}`);
}

// Taps "tap to play" (and the targets' explanation, where level 1 shows it) until the mosquito flies.
export async function startLevel(page) {
  await page.touchscreen.tap(...Object.values(await centreOf(page, "btnTap")));
  const next = await until(page, "CanvGame", (p) => p.shown || true, 1000);
  if (!next.shown) {
    const ok = await probe(page, "btnTargetOk");
    if (ok.shown) await page.touchscreen.tap(...Object.values(await centreOf(page, "btnTargetOk")));
  }
  await until(page, "Mosquito", (p) => p.shown, 20000);
}

// Settings under which no test ad fills, so screens show as they are.
export const noAds = (() => {
  const none = {fill: false};
  return {ads: {main: {banner: none, interstitial: none, rewarded: none},
                second: {default: none, banner: none, interstitial: none, rewarded: none}}};
})();

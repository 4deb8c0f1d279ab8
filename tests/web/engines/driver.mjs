// One way to drive the page in every browser engine: Chromium and Firefox ESR through puppeteer-core
// (DevTools and WebDriver BiDi), WebKitGTK's MiniBrowser through WebKitWebDriver over plain W3C
// WebDriver HTTP. A tab is read through the page itself (its console too: the page keeps its lines
// in window.mosquitoConsole when automation drives it), so a test runs the same in all three.
import {spawn} from "node:child_process";
import {createServer} from "node:net";
import puppeteer from "puppeteer-core";

export const engineNames = {chromium: "Chromium", firefox: "Firefox ESR", webkit: "WebKitGTK"};

export const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// MiniBrowser's toolbar sits above the page inside its window.
const webkitToolbar = 38;

async function freePort() {
  const server = createServer();
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  const {port} = server.address();
  await new Promise((ok) => server.close(ok));
  return port;
}

// What every tab offers, whatever drives it.
class Tab {
  // Runs fn(...args) in the page (fn may be async) and gives back its JSON-able result.
  async evaluate(fn, ...args) {
    throw new Error("not implemented");
  }

  // Polls fn(...args) in the page until it is truthy; fails after timeout ms.
  async waitFor(fn, {timeout = 30000, polling = 100} = {}, ...args) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      last = await this.evaluate(fn, ...args);
      if (last) return last;
      await pause(polling);
    }
    throw new Error(`timed out after ${timeout} ms waiting on ${fn.toString().slice(0, 200)}`);
  }

  async firstFrame(timeout = 90000) {
    await this.waitFor(() => !!(window.Module && Module.firstFrameMs > 0), {timeout, polling: 200});
  }

  async probe(name = "") {
    return JSON.parse(await this.evaluate((n) => Module.ccall("mosquito_probe", "string", ["string"], [n]), name));
  }

  async prefInt(key) {
    return this.evaluate((k) => Module.ccall("mosquito_pref_int", "number", ["string"], [k]), key);
  }

  async until(name, test, timeout = 60000) {
    const end = Date.now() + timeout;
    let last;
    while (Date.now() < end) {
      last = await this.probe(name);
      if (test(last)) return last;
      await pause(200);
    }
    throw new Error(`timed out waiting on ${name}: ${JSON.stringify(last)}`);
  }

  // The page point (CSS px) of the middle of a node's rectangle once it is shown.
  async centreOf(name) {
    const reply = await this.until(name, (p) => p.shown && p.rect);
    const [x0, y0, x1, y1] = reply.rect;
    return this.evaluate((px, py, size) => {
      const r = Module.canvas.getBoundingClientRect();
      return {x: r.left + px * r.width / size[0], y: r.top + py * r.height / size[1]};
    }, (x0 + x1) / 2, (y0 + y1) / 2, reply.screen);
  }

  async lines() {
    return (await this.evaluate(() => window.mosquitoConsole || [])) || [];
  }

  // A stepped page (?stepped=1) runs n frames of 1/60 s; the frames it has run, or -1.
  async step(n) {
    return this.evaluate((k) => Module.ccall("mosquito_step", "number", ["number", "number"], [k, 1]), n);
  }
}

class PuppeteerTab extends Tab {
  constructor(page) {
    super();
    this.page = page;
  }

  async evaluate(fn, ...args) {
    return this.page.evaluate(fn, ...args);
  }

  async goto(url) {
    await this.page.goto(url, {waitUntil: "load"});
  }

  async reload() {
    await this.page.reload({waitUntil: "load"});
  }

  async tap(x, y) {
    await this.page.touchscreen.tap(x, y);
  }

  async drag(from, to, steps = 12) {
    await this.page.touchscreen.touchStart(from.x, from.y);
    for (let i = 1; i <= steps; ++i) {
      await pause(40);
      await this.page.touchscreen.touchMove(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
    }
    await pause(40);
    await this.page.touchscreen.touchEnd();
  }

  // One finger, a step at a time: down, moved, up.
  async fingerDown(x, y) {
    await this.page.touchscreen.touchStart(x, y);
  }

  async fingerMove(x, y) {
    await this.page.touchscreen.touchMove(x, y);
  }

  async fingerUp() {
    await this.page.touchscreen.touchEnd();
  }

  async resize(width, height, density = 2) {
    await this.page.setViewport({width, height, deviceScaleFactor: density, isMobile: true, hasTouch: true,
                                 isLandscape: width > height});
  }

  async screenshot(path) {
    await this.page.screenshot({path});
  }

  async close() {
    if (!this.page.isClosed()) await this.page.close();
  }
}

class PuppeteerProfile {
  constructor(context, viewport) {
    this.context = context;
    this.viewport = viewport;
  }

  async open(url) {
    const page = await this.context.newPage();
    const tab = new PuppeteerTab(page);
    await tab.resize(this.viewport.width, this.viewport.height, this.viewport.density);
    await tab.goto(url);
    return tab;
  }

  async close() {
    if (this.context.closed === false || typeof this.context.close === "function") {
      try {
        await this.context.close();
      } catch (e) {
        // The default context cannot be closed; its tabs are.
        for (const p of await this.context.pages()) await p.close();
      }
    }
  }
}

class PuppeteerEngine {
  constructor(name, browser, viewport) {
    this.name = name;
    this.browser = browser;
    this.viewport = viewport;
  }

  // fresh: a profile of its own, with no stored progress; otherwise the browser's own profile (the
  // one a service worker stays in).
  async profile({fresh = true} = {}) {
    return new PuppeteerProfile(fresh ? await this.browser.createBrowserContext() : this.browser.defaultBrowserContext(),
                                this.viewport);
  }

  async close() {
    await this.browser.close();
  }
}

// No WebDriver command takes longer: a driver that stops answering fails the test that asked,
// naming the command, rather than holding it to its own time limit.
const commandLimit = 60000;

// One WebDriver request: {ok, value}.
async function webDriver(method, url, body) {
  const started = Date.now();
  try {
    const r = await fetch(url, {method, headers: {"content-type": "application/json"},
                                body: body === undefined ? undefined : JSON.stringify(body),
                                signal: AbortSignal.timeout(commandLimit)});
    return {ok: r.ok, value: (await r.json()).value};
  } catch (e) {
    throw new Error(`WebDriver ${method} ${new URL(url).pathname}: no answer after ${Date.now() - started} ms (${e.message})`);
  }
}

// W3C WebDriver over HTTP, one session per profile: a session is one ephemeral browser profile.
class WebDriverSession {
  constructor(base, id) {
    this.base = base;
    this.id = id;
    this.current = null;
  }

  async command(method, path, body) {
    const reply = await webDriver(method, `${this.base}/session/${this.id}${path}`, body);
    if (!reply.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(reply.value).slice(0, 500)}`);
    return reply.value;
  }

  async use(handle) {
    if (this.current === handle) return;
    await this.command("POST", "/window", {handle});
    this.current = handle;
  }
}

class WebDriverTab extends Tab {
  constructor(session, handle, viewport) {
    super();
    this.session = session;
    this.handle = handle;
    this.viewport = viewport;
  }

  async evaluate(fn, ...args) {
    await this.session.use(this.handle);
    const script = `const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      Promise.resolve().then(() => (${fn.toString()}).apply(null, args)).then(
        (v) => done({value: v === undefined ? null : v}), (e) => done({error: String(e && e.stack || e)}));`;
    const reply = await this.session.command("POST", "/execute/async", {script, args});
    if (reply && reply.error) throw new Error("in the page: " + reply.error);
    return reply ? reply.value : null;
  }

  async goto(url) {
    await this.session.use(this.handle);
    await this.session.command("POST", "/url", {url});
  }

  async reload() {
    await this.session.use(this.handle);
    await this.session.command("POST", "/refresh", {});
  }

  // A touch pointer: WebKitGTK hands it to the page as the mouse, which the game takes as the
  // same one pointer.
  async actions(moves) {
    await this.session.use(this.handle);
    await this.session.command("POST", "/actions", {actions: [{type: "pointer", id: "finger",
                                                               parameters: {pointerType: "touch"}, actions: moves}]});
    await this.session.command("DELETE", "/actions");
  }

  async tap(x, y) {
    await this.actions([{type: "pointerMove", x: Math.round(x), y: Math.round(y)}, {type: "pointerDown", button: 0},
                        {type: "pause", duration: 60}, {type: "pointerUp", button: 0}]);
  }

  async drag(from, to, steps = 12) {
    const moves = [{type: "pointerMove", x: Math.round(from.x), y: Math.round(from.y)}, {type: "pointerDown", button: 0}];
    for (let i = 1; i <= steps; ++i) {
      moves.push({type: "pointerMove", duration: 40, x: Math.round(from.x + (to.x - from.x) * i / steps),
                  y: Math.round(from.y + (to.y - from.y) * i / steps)});
    }
    moves.push({type: "pause", duration: 40}, {type: "pointerUp", button: 0});
    await this.actions(moves);
  }

  // One finger, a step at a time: the pointer stays down between the calls (the session keeps
  // its input state until the finger is lifted).
  async fingerActions(moves) {
    await this.session.use(this.handle);
    await this.session.command("POST", "/actions", {actions: [{type: "pointer", id: "finger",
                                                               parameters: {pointerType: "touch"}, actions: moves}]});
  }

  async fingerDown(x, y) {
    await this.fingerActions([{type: "pointerMove", x: Math.round(x), y: Math.round(y)}, {type: "pointerDown", button: 0}]);
  }

  async fingerMove(x, y) {
    await this.fingerActions([{type: "pointerMove", x: Math.round(x), y: Math.round(y)}]);
  }

  async fingerUp() {
    await this.fingerActions([{type: "pointerUp", button: 0}]);
    await this.session.command("DELETE", "/actions");
  }

  async resize(width, height) {
    await this.session.use(this.handle);
    await this.session.command("POST", "/window/rect", {width, height: height + webkitToolbar});
  }

  async screenshot(path) {
    await this.session.use(this.handle);
    const png = await this.session.command("GET", "/screenshot");
    (await import("node:fs")).writeFileSync(path, Buffer.from(png, "base64"));
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    await this.session.use(this.handle);
    const left = await this.session.command("DELETE", "/window");
    this.session.current = null;
    if (left.length > 0) await this.session.use(left[0]);
  }
}

class WebDriverProfile {
  constructor(session, viewport) {
    this.session = session;
    this.viewport = viewport;
    this.tabs = 0;
  }

  async open(url) {
    let handle;
    if (this.tabs++ === 0) {
      handle = await this.session.command("GET", "/window");
    } else {
      handle = (await this.session.command("POST", "/window/new", {type: "tab"})).handle;
    }
    const tab = new WebDriverTab(this.session, handle, this.viewport);
    await this.session.use(handle);
    await tab.resize(this.viewport.width, this.viewport.height);
    await tab.goto(url);
    return tab;
  }

  async close() {
    await this.session.command("DELETE", "").catch(() => {});
  }
}

class WebKitEngine {
  constructor(name, driver, base, viewport) {
    this.name = name;
    this.driver = driver;
    this.base = base;
    this.viewport = viewport;
  }

  async profile() {
    const reply = await webDriver("POST", `${this.base}/session`, {capabilities: {alwaysMatch: {"webkitgtk:browserOptions": {
      binary: process.env.MOSQUITO_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser",
      args: ["--automation"]}}}});
    if (!reply.ok) throw new Error("WebKitWebDriver would not start a session: " + JSON.stringify(reply.value));
    const session = new WebDriverSession(this.base, reply.value.sessionId);
    await session.command("POST", "/timeouts", {script: 180000, pageLoad: 120000});
    return new WebDriverProfile(session, this.viewport);
  }

  // The driver ends its browsers as it goes; one that will not go in a few seconds (a browser it
  // waits on that no longer answers) is killed, so a test's end never waits on it.
  async close() {
    const driver = this.driver;
    if (driver.exitCode !== null || driver.signalCode !== null) return;
    const gone = new Promise((done) => driver.once("exit", done));
    driver.kill();
    const timer = setTimeout(() => driver.kill("SIGKILL"), 5000);
    await gone;
    clearTimeout(timer);
  }
}

// viewport: {width, height, density} in CSS px. env: more of WebKitGTK's environment
// (JSC_useWasm=0 switches its WebAssembly off). The page's density in WebKitGTK is GDK_SCALE's.
export async function startEngine(name, {viewport = {width: 844, height: 390, density: 2}, env = {}} = {}) {
  if (name === "chromium") {
    const browser = await puppeteer.launch({
      executablePath: process.env.MOSQUITO_CHROMIUM || "/usr/bin/chromium",
      headless: true,
      args: ["--no-sandbox", "--disable-dev-shm-usage", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--ignore-gpu-blocklist"],
    });
    return new PuppeteerEngine(name, browser, viewport);
  }
  if (name === "firefox") {
    // Headless Firefox has no WebGL: it runs in a window (under xvfb-run in the tests).
    const browser = await puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.MOSQUITO_FIREFOX || "/usr/bin/firefox-esr",
      headless: false,
      extraPrefsFirefox: {"webgl.force-enabled": true, "dom.w3c_touch_events.enabled": 1},
    });
    return new PuppeteerEngine(name, browser, viewport);
  }
  if (name === "webkit") {
    const port = await freePort();
    const driver = spawn(process.env.MOSQUITO_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver", [`--port=${port}`],
                         {stdio: ["ignore", "ignore", "ignore"],
                          env: {...process.env, GDK_SCALE: String(viewport.density || 1), ...env}});
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; i < 100; ++i) {
      const ready = await fetch(`${base}/status`).then((r) => r.ok, () => false);
      if (ready) return new WebKitEngine(name, driver, base, viewport);
      await pause(100);
    }
    driver.kill();
    throw new Error("WebKitWebDriver did not start");
  }
  throw new Error(`no engine ${name}`);
}

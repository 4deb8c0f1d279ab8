// The page around the game (src/web/page/page.js, offline.js): what it tells a browser that cannot
// run the game, the downloads and their bar, the order of the start (this tab holds the game, then
// the progress is read, then the game's script comes), what it shows when something fails, and the
// first touches.
import assert from "node:assert/strict";
import {describe, test} from "node:test";
import {drain, fakeConsole, fakeDocument, fakeElement, load, until} from "./browser.mjs";

const bound = {timeout: 5000};
const ids = ["canvas", "download", "download-fill", "problem", "turn", "elsewhere", "safe-area"];
const cannotRunText = "This browser cannot run Mosquito Bite. Open the game in a recent Chrome, Firefox, Edge or " +
    "Safari (on an iPhone, iOS 15.2 or later, with Lockdown Mode off for this site).";
const cannotRun = new RegExp("^" + cannotRunText.replace(/[.()]/g, "\\$&"));
// The smallest module there is: compiles anywhere.
const wasm = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);
const asWasm = {"Content-Type": "application/wasm"};

// Runs fn while keeping the rejections nobody handles, which the test runner would take for this
// test's own failures; returns them.
async function keepingUnhandled(fn) {
  const runner = process.listeners("unhandledRejection");
  const seen = [];
  const keep = (e) => seen.push(e);
  process.removeAllListeners("unhandledRejection");
  process.on("unhandledRejection", keep);
  try {
    await fn();
    await drain();
  } finally {
    process.off("unhandledRejection", keep);
    for (const l of runner) process.on("unhandledRejection", l);
  }
  return seen;
}

// A host answering each file with a Response (or a function of nothing that makes one); a file it
// does not know is a 404.
function host(files) {
  const asked = [];
  const fetch = async (file, options) => {
    asked.push({file, options});
    const answer = files[file];
    if (answer === undefined) return new Response("", {status: 404});
    return typeof answer === "function" ? answer() : answer.clone();
  };
  return {fetch, asked};
}

const sound = () => ({
  "mosquito.wasm": new Response(wasm, {headers: asWasm}),
  "mosquito.data": new Response("the packed assets", {headers: {"Content-Length": "17"}}),
  "settings.json": new Response('{"online": false}'),
});

// Loads page.js as the page does, after the scripts before it. `tab` resolves when this tab holds
// the game (by default at once).
function page(options = {}) {
  const {files = sound(), webdriver = false, build = undefined, tab = Promise.resolve(),
         opened = {ok: true, rows: {}, legacy: false}, fullscreen = null} = options;
  // Given as undefined, the page has none.
  const wa = "WebAssembly" in options ? options.WebAssembly : WebAssembly;
  const document = fakeDocument(ids);
  document.getElementById("problem").hidden = true;
  // Every text the problem line showed, in order.
  const told = [];
  let text = "";
  Object.defineProperty(document.getElementById("problem"), "textContent", {get: () => text, set: (t) => told.push((text = t))});
  document.fullscreenElement = fullscreen;
  const requests = [];
  document.documentElement.requestFullscreen = async (options) => void requests.push(options);
  const out = fakeConsole();
  const win = fakeElement("window");
  const net = host(files);
  const store = {opens: 0, persists: 0, open: async () => (store.opens++, opened), persist: () => store.persists++};
  const locked = [];
  const window = load("src/web/page/page.js", {
    document, console: out.console, navigator: {webdriver}, fetch: net.fetch, WebAssembly: wa,
    addEventListener: win.addEventListener, dispatch: win.dispatch,
    screen: {orientation: {lock: async (how) => void locked.push(how)}},
    mosquitoBuild: build, mosquitoOneTab: () => tab, mosquitoStore: store,
  });
  const el = (id) => document.getElementById(id);
  return {
    window, document, out, net, store, requests, locked, el, win, told,
    module: window.Module,
    problem: () => (el("problem").hidden ? null : el("problem").textContent),
    script: () => document.body.children.find((c) => c.tag === "script") || null,
  };
}

describe("a browser that cannot run the game", () => {
  test("is told so, and downloads nothing", bound, async () => {
    const cases = [
      {name: "no WebAssembly", wa: undefined},
      {name: "no validate()", wa: {}},
      {name: "no exceptions", wa: {validate: () => false}},
      {name: "validate() throws", wa: {validate: () => { throw new Error("no"); }}},
    ];
    for (const c of cases) {
      const p = page({WebAssembly: c.wa});
      await drain();
      assert.equal(p.window.mosquitoCanRun(), false, c.name);
      assert.equal(p.problem(), cannotRunText, c.name);
      assert.ok(p.el("download").classList.contains("done"), c.name + ": the cover makes room");
      assert.deepEqual(p.net.asked, [], c.name);
      assert.equal(p.script(), null, c.name);
      assert.match(p.out.texts("warn")[0], /no WebAssembly with exceptions/, c.name);
    }
  });

  test("a browser with WebAssembly exceptions can run it", bound, () => {
    assert.equal(page().window.mosquitoCanRun(), true);
  });

  test("the module that tells them apart uses exceptions: without them it is invalid", bound, () => {
    let module;
    page({WebAssembly: {validate: (bytes) => ((module = bytes), true)}});
    assert.equal(WebAssembly.validate(module), true);
    // Its tag section (id 13) is what browsers before exceptions refuse.
    assert.ok(module.includes(0x0d));
    assert.ok(module.includes(0x06), "and a try block");
  });
});

describe("the start", () => {
  test("the game's script comes once the data, the settings and the progress are here", bound, async () => {
    let holds;
    const tab = new Promise((r) => (holds = r));
    const opened = {ok: true, rows: {coins: "{}"}, legacy: false};
    const p = page({tab, opened});
    await drain();
    assert.equal(p.store.opens, 0, "the progress is read only once this tab holds the game");
    assert.equal(p.script(), null);
    holds();
    await drain();
    assert.equal(p.store.opens, 1);
    assert.equal(p.script().src, "mosquito.js");
    assert.equal(p.module.canvas, p.el("canvas"), "the game draws on the page's canvas");
    assert.equal(Buffer.from(p.module.getPreloadedPackage()).toString(), "the packed assets");
    assert.equal(p.module.settingsText, '{"online": false}');
    assert.equal(p.module.storeOpened, opened);
    assert.equal(p.problem(), null);
    const options = Object.fromEntries(p.net.asked.map((a) => [a.file, a.options]));
    assert.equal(options["mosquito.wasm"].credentials, "same-origin");
    assert.equal(options["mosquito.data"].credentials, "same-origin");
    assert.equal(options["settings.json"].cache, "no-cache", "settings are always the network's");
  });

  test("settings.json is optional: missing or unreachable, the game starts without it", bound, async () => {
    for (const settings of [undefined, () => Promise.reject(new TypeError("Failed to fetch"))]) {
      const files = {...sound(), "settings.json": settings};
      const p = page({files});
      await drain();
      assert.equal(p.module.settingsText, "");
      assert.equal(p.script().src, "mosquito.js");
      assert.equal(p.problem(), null);
    }
  });

  test("the game's code compiles as it arrives and is handed to the game", bound, async () => {
    const p = page();
    const started = await new Promise((done) => {
      const imports = {};
      assert.deepEqual({...p.module.instantiateWasm(imports, (instance, module) => done({instance, module}))}, {});
    });
    assert.ok(started.instance instanceof WebAssembly.Instance);
    assert.ok(started.module instanceof WebAssembly.Module);
  });

  test("a host that sends the code under another type still gets the game", bound, async () => {
    const files = {...sound(), "mosquito.wasm": new Response(wasm, {headers: {"Content-Type": "application/octet-stream"}})};
    for (const streaming of [true, false]) {
      const wa = streaming ? WebAssembly : {validate: WebAssembly.validate, compile: WebAssembly.compile,
                                             instantiate: WebAssembly.instantiate, CompileError: WebAssembly.CompileError};
      const p = page({files, WebAssembly: wa});
      const instance = await new Promise((done) => p.module.instantiateWasm({}, done));
      assert.ok(instance instanceof WebAssembly.Instance, streaming ? "streaming refused" : "no streaming");
      assert.equal(p.problem(), null);
    }
  });
});

describe("the download bar", () => {
  test("follows the packed assets as they arrive, whichever way their size is known", bound, async () => {
    // Three parts of 4, 4 and 2 bytes.
    const body = () => new ReadableStream({
      start(c) {
        for (const part of ["abcd", "efgh", "ij"]) c.enqueue(new TextEncoder().encode(part));
        c.close();
      },
    });
    const cases = [
      {name: "the build's stamp", build: {"mosquito.data": 10}, headers: {}, widths: ["40.0%", "80.0%", "100.0%"]},
      {name: "Content-Length", build: {}, headers: {"Content-Length": "20"}, widths: ["20.0%", "40.0%", "50.0%"]},
      // The stamp wins over a header the host got wrong; a bar never runs past its end.
      {name: "both", build: {"mosquito.data": 5}, headers: {"Content-Length": "20"}, widths: ["80.0%", "100.0%", "100.0%"]},
      {name: "no size", build: undefined, headers: {}, widths: []},
    ];
    for (const c of cases) {
      const files = {...sound(), "mosquito.data": () => new Response(body(), {headers: c.headers})};
      const p = page({files, build: c.build});
      const widths = [];
      const fill = p.el("download-fill");
      let width;
      Object.defineProperty(fill.style, "width", {get: () => width, set: (w) => widths.push((width = w))});
      await drain();
      assert.deepEqual(widths, c.widths, c.name);
      assert.equal(Buffer.from(p.module.getPreloadedPackage()).toString(), "abcdefghij", c.name);
    }
  });

  test("reads the emscripten script's status and its count of dependencies", bound, () => {
    const cases = [
      {status: "Downloading data... (12/345)", width: "3.5%"},
      {status: "Downloading data... (345/345)", width: "100.0%"},
      {status: "Downloading data... (1.5/3)", width: "50.0%"},
      {status: "Downloading data... (12.25/49)", width: "25.0%"},
      {status: "Downloading data... (3/0)", width: "300.0%"},
      {status: "Running...", width: undefined},
      {status: "", width: undefined},
      {status: undefined, width: undefined},
    ];
    for (const c of cases) {
      const p = page();
      p.module.setStatus(c.status);
      assert.equal(p.el("download-fill").style.width, c.width, String(c.status));
    }
    const p = page();
    const fill = p.el("download-fill");
    p.module.monitorRunDependencies(0);
    assert.equal(fill.style.width, undefined, "no dependencies yet, no bar");
    const widths = [4, 3, 1, 0].map((left) => (p.module.monitorRunDependencies(left), fill.style.width));
    assert.deepEqual(widths, ["0.0%", "25.0%", "75.0%", "100.0%"], "against the most there ever were");
  });
});

describe("what goes wrong at the start is shown", () => {
  test("a download that fails says which and why", bound, async () => {
    const cases = [
      {name: "no data", files: {"mosquito.data": undefined},
       problem: "The game could not start: the game's data did not arrive (mosquito.data: 404)"},
      {name: "no code", files: {"mosquito.wasm": undefined},
       problem: "The game could not start: the game's code did not arrive (mosquito.wasm: 404)"},
      {name: "offline", files: {"mosquito.wasm": () => Promise.reject(new TypeError("Failed to fetch"))},
       problem: "The game could not start: the game's code did not arrive (Failed to fetch)"},
    ];
    for (const c of cases) {
      const p = page({files: {...sound(), ...c.files}});
      let started = false;
      p.module.instantiateWasm({}, () => (started = true));
      await until(() => p.problem() !== null);
      await drain();
      assert.equal(p.problem(), c.problem, c.name);
      assert.equal(started, c.name === "no data", c.name + ": the code starts only when it came");
      assert.ok(p.el("download").classList.contains("done"), c.name);
      if (c.name === "no data") assert.equal(p.script(), null, "no game without its data");
    }
  });

  test("code the browser cannot compile is the browser's fault, not the network's", bound, async () => {
    const broken = new Uint8Array([0, 0x61, 0x73, 0x6d, 9]);
    for (const [type, compiles] of [["application/wasm", 0], ["application/octet-stream", 1]]) {
      const files = {...sound(), "mosquito.wasm": new Response(broken, {headers: {"Content-Type": type}})};
      let compiled = 0;
      const wa = {...WebAssembly, CompileError: WebAssembly.CompileError, validate: WebAssembly.validate,
                  compileStreaming: WebAssembly.compileStreaming, instantiate: WebAssembly.instantiate,
                  compile: (b) => (++compiled, WebAssembly.compile(b))};
      const p = page({files, WebAssembly: wa});
      p.module.instantiateWasm({}, () => assert.fail("started"));
      await until(() => p.problem() !== null);
      await drain();
      assert.match(p.problem(), cannotRun, type);
      // The compiler's own words, not the error's name.
      assert.match(p.problem(), /\(its code could not be compiled here: WebAssembly\.compile(Streaming)?\(\): [^)]+\)$/, type);
      assert.equal(compiled, compiles, type + ": compiled from the bytes only when streaming was refused");
    }
  });

  test("code that stops arriving after streaming was refused is the network's fault", bound, async () => {
    const dropped = () => new Response(new ReadableStream({
      start(c) {
        c.enqueue(wasm.slice(0, 4));
        c.error(new TypeError("the connection dropped"));
      },
    }), {headers: {"Content-Type": "application/octet-stream"}});
    const p = page({files: {...sound(), "mosquito.wasm": dropped}});
    p.module.instantiateWasm({}, () => assert.fail("started"));
    await until(() => p.problem() !== null);
    await drain();
    assert.equal(p.told.length, 1, p.told.join("\n"));
    assert.match(p.told[0], /^The game could not start: the game's code did not arrive \(.+\)$/);
  });

  test("a code that compiles but cannot be started says so", bound, async () => {
    // A module that needs an import the game's script does not give.
    const needs = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, 0x01, 0x04, 0x01, 0x60, 0x00, 0x00,
                                  0x02, 0x07, 0x01, 0x01, 0x6d, 0x01, 0x66, 0x00, 0x00]);
    const p = page({files: {...sound(), "mosquito.wasm": new Response(needs, {headers: asWasm})}});
    // The page shows the problem and leaves no failure unhandled for the console.
    const unhandled = await keepingUnhandled(async () => {
      p.module.instantiateWasm({}, () => assert.fail("started"));
      await until(() => p.problem() !== null);
    });
    assert.deepEqual(unhandled, []);
    assert.match(p.problem(), /^The game could not start: the game's code could not be started \(.+\)$/);
  });

  test("an error before the first frame is shown, and one after it is not", bound, async () => {
    const p = page();
    p.win.dispatch("error", {message: "boom"});
    assert.equal(p.problem(), "The game could not start: boom");
    p.win.dispatch("error", {});
    assert.equal(p.problem(), "The game could not start: unknown error");
    const later = page();
    later.module.firstFrameMs = 1234;
    later.win.dispatch("error", {message: "boom"});
    assert.equal(later.problem(), null);
  });

  test("the first frame lifts the cover and keeps the game for offline starts", bound, () => {
    const p = page();
    let registered = 0;
    p.window.mosquitoOffline = () => registered++;
    p.module.onFirstFrame();
    assert.ok(p.el("download").classList.contains("done"));
    assert.equal(registered, 1);
    const without = page();
    without.module.onFirstFrame();
    assert.ok(without.el("download").classList.contains("done"), "without a service worker too");
  });

  test("the game's own lines go to the console", bound, () => {
    const p = page();
    p.module.print("a line");
    p.module.printErr("a warning");
    assert.deepEqual(p.out.lines, [{kind: "log", text: "a line"}, {kind: "warn", text: "a warning"}]);
  });
});

describe("a browser driven by tests", () => {
  test("keeps the page's console lines, up to 5000, and its errors; a player's browser keeps none", bound, () => {
    for (const webdriver of [false, undefined, "true"]) assert.equal(page({webdriver}).window.mosquitoConsole, undefined);
    const p = page({webdriver: true});
    p.window.console.log("one", 2);
    p.window.console.warn("three");
    p.window.console.error("four");
    p.win.dispatch("error", {message: "boom"});
    assert.deepEqual([...p.window.mosquitoConsole], ["one 2", "three", "four", "pageerror: boom"]);
    assert.deepEqual(p.out.texts(), ["one 2", "three", "four"], "the console still gets them");
    for (let i = p.window.mosquitoConsole.length; i < 4999; ++i) p.window.console.log("x");
    p.window.console.log("the 5000th");
    p.window.console.log("one too many");
    assert.equal(p.window.mosquitoConsole.length, 5000);
    assert.equal(p.window.mosquitoConsole.at(-1), "the 5000th");
  });
});

describe("the first touches", () => {
  test("a touch takes the whole screen in landscape, where the page is not driven or already whole", bound, async () => {
    const cases = [
      {name: "a finger", pointerType: "touch", want: 1},
      {name: "the mouse", pointerType: "mouse", want: 0},
      {name: "a pen", pointerType: "pen", want: 0},
      {name: "a driven browser", pointerType: "touch", webdriver: true, want: 0},
      {name: "already whole", pointerType: "touch", fullscreen: {}, want: 0},
    ];
    for (const c of cases) {
      const p = page({webdriver: c.webdriver, fullscreen: c.fullscreen});
      p.el("canvas").dispatch("pointerdown", {pointerType: c.pointerType});
      await drain();
      assert.equal(p.requests.length, c.want, c.name);
      assert.deepEqual(p.locked, c.want ? ["landscape"] : [], c.name);
      if (c.want) assert.deepEqual({...p.requests[0]}, {navigationUI: "hide"});
    }
    // A browser without fullscreen, or one that refuses it, loses nothing.
    const p = page();
    p.document.documentElement.requestFullscreen = undefined;
    p.el("canvas").dispatch("pointerdown", {pointerType: "touch"});
    const refused = page();
    refused.document.documentElement.requestFullscreen = () => Promise.reject(new Error("not now"));
    refused.el("canvas").dispatch("pointerdown", {pointerType: "touch"});
    await drain();
    assert.deepEqual(refused.locked, []);
  });

  test("the first lift asks to keep the storage, once", bound, () => {
    const p = page();
    assert.equal(p.store.persists, 0);
    p.el("canvas").dispatch("pointerup", {});
    p.el("canvas").dispatch("pointerup", {});
    assert.equal(p.store.persists, 1);
  });

  test("the covers refuse a pinch and nothing else; the page refuses Safari's gestures", bound, () => {
    const p = page();
    for (const id of ["download", "turn", "problem", "elsewhere"]) {
      for (const [touches, refused] of [[[{}], false], [[{}, {}], true], [undefined, false]]) {
        let prevented = false;
        p.el(id).dispatch("touchmove", {touches, preventDefault: () => (prevented = true)});
        assert.equal(prevented, refused, `${id}: ${touches ? touches.length : "no"} touches`);
      }
      assert.equal(p.el(id).listeners.find((l) => l.type === "touchmove").options.passive, false, id);
    }
    for (const kind of ["gesturestart", "gesturechange", "gestureend"]) {
      let prevented = false;
      p.document.dispatch(kind, {preventDefault: () => (prevented = true)});
      assert.equal(prevented, true, kind);
      // A passive listener's preventDefault() is ignored: Safari would zoom.
      assert.equal(p.document.listeners.find((l) => l.type === kind).options.passive, false, kind);
    }
  });
});

describe("the offline copy", () => {
  test("is registered only where service workers exist, on a secure page", bound, async () => {
    const cases = [
      {name: "https", worker: true, secure: true, want: 1},
      {name: "http", worker: true, secure: false, want: 0},
      {name: "no service workers", worker: false, secure: true, want: 0},
    ];
    for (const c of cases) {
      const registered = [];
      const navigator = c.worker ? {serviceWorker: {register: async (url) => void registered.push(url)}} : {};
      const window = load("src/web/page/offline.js", {navigator, isSecureContext: c.secure});
      window.mosquitoOffline();
      assert.deepEqual(registered, c.want ? ["sw.js"] : [], c.name);
    }
  });

  test("a registration that fails is a warning, not an error", bound, async () => {
    const out = fakeConsole();
    const navigator = {serviceWorker: {register: () => Promise.reject(new Error("the script failed"))}};
    const window = load("src/web/page/offline.js", {navigator, isSecureContext: true, console: out.console});
    window.mosquitoOffline();
    await drain();
    assert.deepEqual(out.texts("warn"), ["no offline copy: the script failed"]);
  });
});

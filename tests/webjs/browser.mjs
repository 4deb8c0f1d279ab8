// The page's scripts are browser scripts that set globals on window; here each runs as it stands in
// a vm context of its own whose global is that window, holding only the browser APIs a test hands
// it. The fakes are small and do what the scripts rely on, no more.
import {readFileSync} from "node:fs";
import {dirname, join} from "node:path";
import {fileURLToPath} from "node:url";
import vm from "node:vm";

export const root = join(dirname(fileURLToPath(import.meta.url)), "../..");

// Runs the scripts (paths from the repository's root) in a fresh context holding `globals`; returns
// the context, which is the page's window (and `self` for a service worker).
export function load(scripts, globals = {}) {
  const context = vm.createContext({...globals});
  // A mutation run (tools/stryker/run) names the fault it switched on in the environment, which a
  // page has no process to read.
  if (process.env.__STRYKER_ACTIVE_MUTANT__) context.__stryker__ = {activeMutant: process.env.__STRYKER_ACTIVE_MUTANT__};
  context.window = context;
  context.self = context.self || context;
  for (const path of [].concat(scripts))
    vm.runInContext(readFileSync(join(root, path), "utf8"), context, {filename: path});
  return context;
}

// Waits for the promise jobs and the I/O callbacks that the fake database and the scripts queue.
export async function drain(rounds = 20) {
  for (let i = 0; i < rounds; ++i) await new Promise((r) => setImmediate(r));
}

// A console whose lines a test reads.
export function fakeConsole() {
  const lines = [];
  const put = (kind) => (...args) => lines.push({kind, text: args.map(String).join(" ")});
  return {lines, console: {log: put("log"), warn: put("warn"), error: put("error")},
          texts: (kind) => lines.filter((l) => !kind || l.kind === kind).map((l) => l.text)};
}

// setTimeout and clearTimeout on a clock that moves only when told.
export function fakeClock() {
  let now = 0;
  let nextId = 1;
  const timers = new Map();
  const clock = {
    setTimeout(fn, ms = 0) {
      const id = nextId++;
      timers.set(id, {at: now + Math.max(0, ms), fn});
      return id;
    },
    clearTimeout(id) {
      timers.delete(id);
    },
    pending: () => timers.size,
    now: () => now,
    // Runs every timer due within ms, in order of their times; a timer that keeps setting itself
    // again at once stops the test rather than hanging it.
    advance(ms) {
      const end = now + ms;
      for (let fired = 0;; ++fired) {
        if (fired > 10000) throw new Error("more than 10000 timers within " + ms + " ms");
        let due = null;
        for (const [id, t] of timers)
          if (t.at <= end && (due === null || t.at < timers.get(due).at)) due = id;
        if (due === null) break;
        const t = timers.get(due);
        timers.delete(due);
        now = t.at;
        t.fn();
      }
      now = end;
    },
  };
  return clock;
}

// navigator.locks for tabs of one origin: `request(name, [options], callback)` holds the lock until
// the callback's promise settles; ifAvailable hands the callback null when another tab holds it.
export function fakeLocks() {
  const held = new Map();  // name -> release of the tab that holds it
  const waiting = new Map();  // name -> [grant, ...]
  const grant = (name, callback) => new Promise((done) => {
    let release;
    const over = new Promise((r) => (release = r));
    held.set(name, release);
    Promise.resolve(callback({name})).then(done, done).finally(() => release());
    over.then(() => {
      held.delete(name);
      const queue = waiting.get(name) || [];
      if (queue.length) queue.shift()();
    });
  });
  const locks = {
    request(name, options, callback) {
      if (typeof options === "function") [callback, options] = [options, {}];
      if (options.ifAvailable && held.has(name)) return Promise.resolve(callback(null));
      if (!held.has(name)) return grant(name, callback);
      return new Promise((done) => {
        const queue = waiting.get(name) || [];
        queue.push(() => grant(name, callback).then(done));
        waiting.set(name, queue);
      });
    },
    // The tab holding the lock closes: its lock goes to the next in line.
    close(name) {
      const release = held.get(name);
      if (release) release();
    },
    holds: (name) => held.has(name),
  };
  return locks;
}

// A page element: what the scripts set on it and the listeners they add.
export function fakeElement(id = "") {
  const classes = new Set();
  const listeners = [];
  return {
    id,
    hidden: false,
    textContent: "",
    style: {},
    classList: {add: (c) => classes.add(c), remove: (c) => classes.delete(c), contains: (c) => classes.has(c)},
    listeners,
    addEventListener(type, fn, options) {
      listeners.push({type, fn, options});
    },
    // Calls the listeners of `type` as the browser would, dropping {once: true} ones after.
    dispatch(type, event = {}) {
      for (const l of listeners.filter((x) => x.type === type)) {
        if (l.options && l.options.once) listeners.splice(listeners.indexOf(l), 1);
        l.fn(event);
      }
    },
  };
}

// A document with the page's elements by id and a body that records what is appended.
export function fakeDocument(ids = []) {
  const elements = new Map(ids.map((id) => [id, fakeElement(id)]));
  const document = fakeElement("document");
  document.getElementById = (id) => elements.get(id) || null;
  document.createElement = (tag) => ({...fakeElement(), tag});
  document.body = {...fakeElement("body"), children: [], appendChild(e) { this.children.push(e); }};
  document.documentElement = fakeElement("html");
  document.fullscreenElement = null;
  return document;
}

// Waits until `ready()` holds, polling every ms, for at most `ms`: work on other threads (a
// WebAssembly compile) finishes in its own time.
export async function until(ready, ms = 3000) {
  for (const end = Date.now() + ms; !ready();) {
    if (Date.now() > end) throw new Error("waited " + ms + " ms in vain for " + ready);
    await new Promise((r) => setTimeout(r, 1));
  }
}

// A function the game's C++ carries for the page (`EM_JS(type, NAME, (params), { body })` in PATH),
// made from its text as the emscripten build makes it, in a fresh window holding `globals`.
export function emJs(path, name, globals = {}) {
  const text = readFileSync(join(root, path), "utf8");
  const head = new RegExp(String.raw`EM_JS\(\s*[^,]+,\s*${name}\s*,\s*\(([^)]*)\)\s*,\s*\{`).exec(text);
  if (!head) throw new Error(`${path} has no EM_JS ${name}`);
  const start = head.index + head[0].length;
  let end = start;
  for (let depth = 1; depth > 0; ++end) {
    if (end >= text.length) throw new Error(`${path}: ${name} has no end`);
    if (text[end] === "{") depth++;
    if (text[end] === "}") depth--;
  }
  const params = head[1].split(",").map((p) => /(\w+)\s*$/.exec(p)).filter(Boolean).map((m) => m[1]);
  const context = load([], globals);
  return vm.runInContext(`(function ${name}(${params.join(", ")}) {${text.slice(start, end - 1)}})`, context,
                         {filename: `${path}:${name}`});
}

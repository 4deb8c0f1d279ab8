// The service worker (src/web/package/sw.js): a version is cached whole only when every file's
// bytes match the hash the build wrote, old versions go once the new one takes over, and only the
// built files of the game's own folder are answered from the cache.
import assert from "node:assert/strict";
import {createHash, webcrypto} from "node:crypto";
import {describe, test} from "node:test";
import vm from "node:vm";
import {load} from "./browser.mjs";

const bound = {timeout: 5000};
const origin = "https://game.example";
const sha256 = (text) => createHash("sha256").update(text).digest("hex");

// CacheStorage: caches by name, each a Map of file -> Response.
function fakeCaches(initial = []) {
  const stores = new Map(initial.map((n) => [n, new Map()]));
  const open = (n) => {
    if (!stores.has(n)) stores.set(n, new Map());
    const files = stores.get(n);
    return {
      put: async (file, response) => void files.set(file, response),
      match: async (file) => (files.has(file) ? files.get(file).clone() : undefined),
    };
  };
  return {
    stores,
    open: async (n) => open(n),
    keys: async () => [...stores.keys()],
    delete: async (n) => stores.delete(n),
  };
}

// A worker of a build holding `files` (name -> content) in /mosquito/, and a host that answers with
// `served` (name -> content or an HTTP status).
function worker({files = {}, served = files, caches = fakeCaches()} = {}) {
  const listeners = {};
  const fetched = [];
  let claimed = 0;
  const fetch = async (what, options) => {
    // The worker asks by file name (relative to itself) or passes the page's request on.
    const file = typeof what === "string" ? what : new URL(what.url).pathname.replace("/mosquito/", "");
    fetched.push({file, options});
    const body = Object.prototype.hasOwnProperty.call(served, file) ? served[file] : 404;
    return typeof body === "number" ? new Response("", {status: body}) : new Response(body);
  };
  const self = load("src/web/package/sw.js", {
    self: undefined,
    location: new URL(origin + "/mosquito/sw.js"),
    addEventListener: (type, fn) => (listeners[type] = fn),
    clients: {claim: async () => void ++claimed},
    caches, fetch, crypto: webcrypto, URL, Response,
  });
  // What the build writes into sw.js: every file with its hash.
  const hashes = Object.fromEntries(Object.entries(files).map(([f, text]) => [f, sha256(text)]));
  vm.runInContext(`Object.assign(build.files, ${JSON.stringify(hashes)})`, self);
  const version = vm.runInContext("cacheName", self);
  return {
    listeners, fetched, caches, version, claimed: () => claimed,
    // Fires an event whose waitUntil() or respondWith() promise the test awaits.
    async install() {
      let work;
      listeners.install({waitUntil: (p) => (work = p)});
      return work;
    },
    async activate() {
      let work;
      listeners.activate({waitUntil: (p) => (work = p)});
      return work;
    },
    // Returns the response the worker gives, or null when it leaves the request to the network.
    async request(url, method = "GET") {
      let answer = null;
      listeners.fetch({request: {url, method}, respondWith: (p) => (answer = p)});
      return answer === null ? null : await answer;
    },
  };
}

const game = {"index.html": "<!doctype html>", "page.js": "page", "mosquito.wasm": "wasm"};

describe("the service worker", () => {
  test("caches every file of its version, each asked of the host past its HTTP cache", bound, async () => {
    const w = worker({files: game});
    await w.install();
    assert.equal(w.version, "mosquito-unbuilt", "the cache is named for the version");
    const kept = w.caches.stores.get(w.version);
    assert.deepEqual([...kept.keys()].sort(), Object.keys(game).sort());
    assert.equal(await kept.get("page.js").text(), "page");
    assert.ok(w.fetched.every((f) => f.options && f.options.cache === "no-cache"));
  });

  test("a file the host sends wrong fails the whole install", bound, async () => {
    const cases = [
      {name: "bytes of another version", served: {...game, "page.js": "page, newer"},
       error: /^page\.js belongs to another version$/},
      {name: "missing", served: {...game, "page.js": 404}, error: /^page\.js: 404$/},
      {name: "a server error", served: {...game, "mosquito.wasm": 503}, error: /^mosquito\.wasm: 503$/},
    ];
    for (const c of cases) {
      const w = worker({files: game, served: c.served});
      await assert.rejects(w.install(), (e) => c.error.test(e.message), c.name);
      const kept = w.caches.stores.get(w.version);
      for (const [file, text] of Object.entries(c.served))
        if (kept.has(file)) assert.equal(await kept.get(file).text(), game[file], c.name + ": only this version's bytes");
    }
  });

  test("taking over removes the game's other versions and nothing else, and claims the open tabs", bound, async () => {
    const caches = fakeCaches(["mosquito-0123456789abcdef", "mosquito-unbuilt", "another-app", "mosquito"]);
    const w = worker({files: game, caches});
    await w.activate();
    assert.deepEqual([...caches.stores.keys()].sort(), ["another-app", "mosquito", "mosquito-unbuilt"]);
    assert.equal(w.claimed(), 1);
  });

  test("answers the built files from the cache and leaves every other request to the network", bound, async () => {
    const w = worker({files: game});
    await w.install();
    w.caches.stores.get(w.version).set("page.js", new Response("page, cached"));
    const cases = [
      {url: "/mosquito/page.js", answer: "page, cached"},
      {url: "/mosquito/", answer: "<!doctype html>", why: "the folder is its index.html"},
      {url: "/mosquito/index.html?seed=3", answer: "<!doctype html>"},
      {url: "/mosquito/page.js", method: "POST", answer: null},
      {url: "/mosquito/settings.json", answer: null, why: "not built: always the network's"},
      {url: "/mosquito/constructor", answer: null, why: "a name every object has is not a file"},
      {url: "/mosquito/sw.js", answer: null},
      {url: "/page.js", answer: null, why: "outside the game's folder"},
      {url: "/mosquitoes/page.js", answer: null},
      {url: "https://elsewhere.example/mosquito/page.js", answer: null, why: "another origin"},
    ];
    for (const c of cases) {
      const response = await w.request(new URL(c.url, origin).href, c.method);
      const label = `${c.method || "GET"} ${c.url}${c.why ? " (" + c.why + ")" : ""}`;
      assert.equal(response === null ? null : await response.text(), c.answer, label);
    }
  });

  test("a built file missing from the cache comes from the network", bound, async () => {
    const w = worker({files: game, served: {...game, "page.js": "page, from the host"}});
    const response = await w.request(origin + "/mosquito/page.js");
    assert.equal(await response.text(), "page, from the host");
  });
});

// The page's IndexedDB store (src/web/store/prefs-db.js) against a database of our own that commits
// or refuses each transaction when told, so every order of saves and failures can be played out.
// prefs-db.test.mjs plays it against a whole IndexedDB.
import assert from "node:assert/strict";
import {describe, test} from "node:test";
import {load} from "./browser.mjs";

const tick = () => new Promise((r) => setImmediate(r));

// A database whose readwrite transactions wait in `pending` until commit() or refuse() ends them.
function fakeDatabase(initial = {}) {
  const stores = {prefs: new Map(Object.entries(initial.prefs || {})), aside: new Map(), meta: new Map()};
  if (initial.carried) stores.meta.set("carried-from-localStorage", 1);
  const pending = [];
  const options = [];
  const request = (result) => {
    const r = {result};
    setImmediate(() => r.onsuccess && r.onsuccess());
    return r;
  };
  const connections = [];
  const connect = () => {
    const db = {
      closed: false,
      transaction(names, mode, opts) {
        if (db.closed) throw {name: "InvalidStateError", message: "the database connection is closing"};
        options.push({mode, ...opts});
        const writes = [];
        const tx = {
          objectStore: (name) => ({
            getAllKeys: () => request([...stores[name].keys()].sort()),
            getAll: () => request([...stores[name].keys()].sort().map((k) => stores[name].get(k))),
            get: (k) => request(stores[name].get(k)),
            put: (v, k) => writes.push(() => stores[name].set(k, v)),
            delete: (k) => writes.push(() => stores[name].delete(k)),
            clear: () => writes.push(() => stores[name].clear()),
          }),
        };
        if (mode === "readwrite") {
          pending.push({
            commit() {
              for (const w of writes) w();
              tx.oncomplete();
            },
            refuse() {
              tx.error = {name: "QuotaExceededError", message: "the quota is full"};
              tx.onabort();
            },
          });
        }
        return tx;
      },
      close() {
        db.closed = true;
      },
    };
    connections.push(db);
    return db;
  };
  const indexedDB = {
    open() {
      const r = {result: connect()};
      // Its stores are there already.
      setImmediate(() => r.onsuccess());
      return r;
    },
  };
  return {stores, pending, options, connections, indexedDB};
}

function page(database, legacy = null, navigator = {}) {
  const lines = [];
  const timers = [];
  const local = new Map(legacy === null ? [] : [["mosquito-bite/prefs", legacy]]);
  const window = load("src/web/store/prefs-db.js", {
    indexedDB: database.indexedDB,
    localStorage: {getItem: (k) => (local.has(k) ? local.get(k) : null), removeItem: (k) => local.delete(k)},
    console: {warn: (t) => lines.push("warn: " + t), log: (t) => lines.push(t)},
    // Retries run when the test says so.
    setTimeout: (f) => timers.push(f) && timers.length,
    clearTimeout: () => timers.splice(0),
    navigator, Promise, Map, JSON, String,
  });
  return {store: window.mosquitoStore, lines, local, retry: () => timers.splice(0).forEach((f) => f())};
}

const entry = (value) => JSON.stringify({type: "int", value});

describe("the page's IndexedDB store, transaction by transaction", () => {
  test("reads every row, and each save is one strict transaction; saves made meanwhile go out together next",
       async () => {
    const db = fakeDatabase({prefs: {coins: entry(500)}, carried: true});
    const {store} = page(db);
    const opened = await store.open();
    assert.deepEqual({...opened.rows}, {coins: entry(500)});
    assert.equal(opened.legacy, false);

    store.save([["coins", entry(515)]], [], false);
    store.save([["level", entry(2)]], [], false);
    store.save([["coins", entry(530)], ["gone", null]], [], false);
    assert.equal(db.pending.length, 1, "one transaction at a time");
    assert.equal(store.settled(), false);
    db.pending.shift().commit();
    assert.equal(db.pending.length, 1, "the saves made meanwhile, together");
    db.pending.shift().commit();
    assert.equal(store.settled(), true);
    assert.deepEqual(Object.fromEntries(db.stores.prefs), {coins: entry(530), level: entry(2)});
    assert.ok(db.options.filter((o) => o.mode === "readwrite").every((o) => o.durability === "strict"));
  });

  test("a refused save changes nothing, warns once for the whole episode, and goes out again with newer saves winning",
       async () => {
    const db = fakeDatabase({prefs: {coins: entry(500)}, carried: true});
    const {store, lines, retry} = page(db);
    await store.open();
    store.save([["coins", entry(480)], ["level", entry(2)]], [], false);
    // Made while the first is being written, which then fails: the newer coins must win.
    store.save([["coins", entry(460)]], [], false);
    db.pending.shift().refuse();
    assert.deepEqual(Object.fromEntries(db.stores.prefs), {coins: entry(500)});
    assert.equal(db.pending.length, 0, "no retry before its time");
    for (let i = 0; i < 3; ++i) {
      retry();
      db.pending.shift().refuse();
    }
    assert.equal(lines.filter((l) => l.startsWith("warn:")).length, 1, lines.join("\n"));
    assert.match(lines[0], /QuotaExceededError/);
    retry();
    db.pending.shift().commit();
    assert.deepEqual(Object.fromEntries(db.stores.prefs), {coins: entry(460), level: entry(2)});
    assert.match(lines.at(-1), /saving works again/);
    // A new episode warns again.
    store.save([["coins", entry(440)]], [], false);
    db.pending.shift().refuse();
    assert.equal(lines.filter((l) => l.startsWith("warn:")).length, 2);
    // Going out of sight tries at once rather than waiting.
    store.flush();
    db.pending.shift().commit();
    assert.deepEqual(Object.fromEntries(db.stores.prefs), {coins: entry(440), level: entry(2)});
  });

  test("localStorage's progress is carried over whole and removed from there only once the database has it",
       async () => {
    const db = fakeDatabase({prefs: {stale: entry(1)}});
    const legacy = JSON.stringify({format: 1, prefs: {coins: {type: "int", value: 700}}});
    const {store, local, retry} = page(db, legacy);
    const opened = await store.open();
    assert.equal(opened.legacy, true);
    store.save([["coins", entry(700)]], [], true);
    db.pending.shift().refuse();
    assert.equal(local.get("mosquito-bite/prefs"), legacy, "kept while the database does not have it");
    retry();
    db.pending.shift().commit();
    assert.equal(local.has("mosquito-bite/prefs"), false);
    assert.deepEqual(Object.fromEntries(db.stores.prefs), {coins: entry(700)}, "the rows are the carried ones");
    assert.equal(db.stores.meta.get("carried-from-localStorage"), 1);
    // Once carried, a later start does not read localStorage again.
    const later = page(db, legacy);
    assert.equal((await later.store.open()).legacy, false);
  });

  // The browser closing the connection says so with a close event; a connection closed without
  // one only shows when a transaction is refused.
  for (const how of ["with a close event", "without one"]) {
    test(`a connection the browser closes ${how} is opened again, and what waited is written`, async () => {
      const db = fakeDatabase({prefs: {coins: entry(500)}, carried: true});
      const {store, lines} = page(db);
      await store.open();
      const first = store.connection();
      first.close();
      if (how === "with a close event") first.onclose();
      assert.equal(store.save([["coins", entry(515)]], [], false), true, "the save is taken while closed");
      for (let i = 0; i < 5 && db.pending.length === 0; ++i) await tick();
      assert.equal(db.connections.length, 2, "opened once more");
      assert.notEqual(store.connection(), first);
      db.pending.shift().commit();
      assert.equal(store.settled(), true);
      assert.deepEqual(Object.fromEntries(db.stores.prefs), {coins: entry(515)});
      assert.equal(store.state.reopened, 1);
      assert.ok(lines.some((l) => /open again/.test(l)), lines.join("\n"));
      // The new connection is watched too.
      store.connection().close();
      store.connection().onclose();
      store.save([["coins", entry(530)]], [], false);
      for (let i = 0; i < 5 && db.pending.length === 0; ++i) await tick();
      db.pending.shift().commit();
      assert.deepEqual(Object.fromEntries(db.stores.prefs), {coins: entry(530)});
      assert.equal(db.connections.length, 3);
    });
  }

  test("a database that cannot be opened again keeps the saves in memory and is tried again later", async () => {
    const db = fakeDatabase({prefs: {coins: entry(500)}, carried: true});
    const {store, retry} = page(db);
    await store.open();
    const open = db.indexedDB.open;
    db.indexedDB.open = () => {
      throw Object.assign(new Error("storage is gone"), {name: "UnknownError"});
    };
    store.connection().close();
    store.connection().onclose();
    store.save([["coins", entry(515)]], [], false);
    await tick();
    assert.equal(store.settled(), false);
    db.indexedDB.open = open;
    retry();
    for (let i = 0; i < 5 && db.pending.length === 0; ++i) await tick();
    db.pending.shift().commit();
    assert.deepEqual(Object.fromEntries(db.stores.prefs), {coins: entry(515)});
  });

  test("persistent storage is asked for once and the answer is logged", async () => {
    let asked = 0;
    const {store, lines} = page(fakeDatabase(), null, {storage: {persist: async () => ++asked > 0}});
    store.persist();
    store.persist();
    await tick();
    assert.equal(asked, 1);
    assert.equal(store.state.persisted, true);
    assert.ok(lines.some((l) => /storage is persistent/.test(l)), lines.join("\n"));
  });

  test("without a database the store says why and takes no saves", async () => {
    const db = fakeDatabase();
    db.indexedDB.open = () => {
      throw Object.assign(new Error("switched off"), {name: "InvalidStateError"});
    };
    const {store} = page(db);
    const opened = await store.open();
    assert.equal(opened.ok, false);
    assert.match(opened.problem, /InvalidStateError: switched off/);
    assert.equal(store.save([["coins", entry(1)]], [], false), false);
    await tick();
  });
});

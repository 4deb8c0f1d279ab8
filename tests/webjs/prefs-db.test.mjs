// The page's IndexedDB store (src/web/store/prefs-db.js) against a whole IndexedDB (fake-indexeddb):
// real transactions that roll back, a connection the browser closes, another version of the game
// taking the database, and the retry on a clock of the test's own.
import assert from "node:assert/strict";
import {describe, test} from "node:test";
import {IDBDatabase, IDBFactory, forceCloseDatabase} from "fake-indexeddb";
import {drain, fakeClock, fakeConsole, load} from "./browser.mjs";

const bound = {timeout: 10000};
const name = "mosquito-bite";
const legacyKey = "mosquito-bite/prefs";
const entry = (value) => JSON.stringify({type: "int", value});
// A line of the store's on the console, whole.
const line = (text) => "Preference store indexedDB:mosquito-bite: " + text;
const saveFailed = (reason) =>
    line("save failed (" + reason + "); progress is kept in memory and saved once storage takes it again");
// The store's replies are objects of the page's realm.
const plain = (x) => JSON.parse(JSON.stringify(x));
const named = (name, message) => Object.assign(new Error(message), {name});

// While `refusing` names an error, every readwrite transaction aborts with it once the store has
// made its requests, as a full disk or quota refuses a commit; `refusal` is the transaction's error
// then (what the browser gives by default). Every transaction's options are kept.
let refusing = null;
let refusal = undefined;
const transactions = [];
const transaction = IDBDatabase.prototype.transaction;
IDBDatabase.prototype.transaction = function(names, mode, options) {
  const tx = transaction.call(this, names, mode, options);
  transactions.push({mode, durability: options && options.durability});
  if (refusing && mode === "readwrite") {
    const [name, error] = [refusing, refusal];
    queueMicrotask(() => {
      tx._abort(name);
      tx.error = error === undefined ? new DOMException(name === "QuotaExceededError" ? "the quota is full" : "", name) : error;
    });
  }
  return tx;
};

const request = (r) => new Promise((ok, fail) => {
  r.onsuccess = () => ok(r.result);
  r.onerror = () => fail(r.error);
});

// Writes rows into a database as an earlier start of the game left them.
async function seed(factory, {prefs = {}, meta = {}} = {}) {
  const opening = factory.open(name, 1);
  opening.onupgradeneeded = () => {
    for (const store of ["prefs", "aside", "meta"]) opening.result.createObjectStore(store);
  };
  const db = await request(opening);
  const tx = transaction.call(db, ["prefs", "meta"], "readwrite");
  for (const [k, v] of Object.entries(prefs)) tx.objectStore("prefs").put(v, k);
  for (const [k, v] of Object.entries(meta)) tx.objectStore("meta").put(v, k);
  await new Promise((done) => (tx.oncomplete = done));
  db.close();
}

// What the database holds, read through a connection of its own.
async function disk(factory) {
  const db = await request(factory.open(name));
  const out = {};
  for (const store of db.objectStoreNames) {
    const tx = transaction.call(db, store, "readonly");
    const [keys, values] = await Promise.all(
        [request(tx.objectStore(store).getAllKeys()), request(tx.objectStore(store).getAll())]);
    out[store] = Object.fromEntries(keys.map((k, i) => [k, values[i]]));
  }
  db.close();
  return out;
}

// A page holding the store: `opens` stands between the store and the database's open().
function page({legacy = null, storage = undefined, local = undefined} = {}) {
  refusing = null;
  refusal = undefined;
  transactions.length = 0;
  const factory = new IDBFactory();
  const clock = fakeClock();
  const out = fakeConsole();
  const kept = new Map(legacy === null ? [] : [[legacyKey, legacy]]);
  const localStorage = local || {
    getItem: (k) => (kept.has(k) ? kept.get(k) : null),
    removeItem: (k) => kept.delete(k),
  };
  // opens.fail: {throws: value} makes open() throw it, {refuses: value} makes its request fail with it.
  const opens = {fail: null, count: 0};
  const indexedDB = {
    open(...args) {
      opens.count++;
      if (opens.fail && "throws" in opens.fail) throw opens.fail.throws;
      if (opens.fail && "refuses" in opens.fail) {
        const r = {};
        const error = opens.fail.refuses;
        setImmediate(() => {
          r.error = error;
          r.onerror();
        });
        return r;
      }
      return factory.open(...args);
    },
  };
  const window = load("src/web/store/prefs-db.js", {
    indexedDB, localStorage, console: out.console, navigator: {storage},
    setTimeout: clock.setTimeout, clearTimeout: clock.clearTimeout,
  });
  return {store: window.mosquitoStore, factory, clock, out, kept, opens};
}

const writes = () => transactions.filter((t) => t.mode === "readwrite").length;

describe("the page's IndexedDB store", () => {
  test("a first start makes the three stores and reads nothing", bound, async () => {
    const {store, factory} = page();
    assert.deepEqual(plain(await store.open()), {ok: true, rows: {}, legacy: false});
    assert.equal(store.state.problem, "");
    assert.deepEqual(await disk(factory), {aside: {}, meta: {}, prefs: {}});
  });

  test("reads every row as text, leaving out keys that are not text", bound, async () => {
    const {store, factory} = page();
    await seed(factory, {prefs: {coins: entry(500), level: {type: "int", value: 3}, 7: entry(1)}});
    // A number key cannot be a preference's name: seed() wrote "7" as text, so one more by hand.
    const db = await request(factory.open(name, 1));
    const tx = transaction.call(db, "prefs", "readwrite");
    tx.objectStore("prefs").put(entry(9), 42);
    await new Promise((done) => (tx.oncomplete = done));
    db.close();
    const opened = await store.open();
    assert.deepEqual(plain(opened.rows), {7: entry(1), coins: entry(500), level: entry(3)});
  });

  test("localStorage's progress is offered for carrying over only while it was never carried", bound, async () => {
    const throwing = {getItem() { throw Object.assign(new Error("denied"), {name: "SecurityError"}); }};
    const cases = [
      {name: "kept there, never carried", legacy: "{}", carried: false, want: true},
      {name: "kept there, carried before", legacy: "{}", carried: true, want: false},
      {name: "nothing there", legacy: null, carried: false, want: false},
      {name: "localStorage refuses to be read", local: throwing, carried: false, want: false},
    ];
    for (const c of cases) {
      const {store, factory} = page({legacy: c.legacy, local: c.local});
      await seed(factory, {meta: c.carried ? {"carried-from-localStorage": 1} : {}});
      const opened = await store.open();
      assert.equal(opened.ok, true, c.name);
      assert.equal(opened.legacy, c.want, c.name);
    }
  });

  test("a database that cannot be opened says why, and the store then takes no saves", bound, async () => {
    const cases = [
      {name: "open() throws", prepare: (p) => (p.opens.fail = {throws: named("SecurityError", "no storage here")}),
       problem: /^SecurityError: no storage here$/},
      // A newer build of the game moved the database to a later version.
      {name: "a newer version", prepare: async (p) => (await request(p.factory.open(name, 2))).close(),
       problem: /^VersionError/},
    ];
    for (const c of cases) {
      const p = page();
      await c.prepare(p);
      const opened = await p.store.open();
      assert.equal(opened.ok, false, c.name);
      assert.match(opened.problem, c.problem, c.name);
      assert.deepEqual(plain(opened.rows), {}, c.name);
      assert.equal(opened.legacy, false, c.name);
      assert.equal(p.store.state.problem, opened.problem, c.name);
      assert.equal(p.store.save([["coins", entry(1)]], [], false), false, c.name);
      assert.equal(p.store.connection(), null, c.name);
    }
  });

  test("a save before the store is open is refused and nothing is written", bound, async () => {
    const {store, factory} = page();
    assert.equal(store.save([["coins", entry(1)]], [], false), false);
    await drain();
    assert.equal(writes(), 0);
    await store.open();
    assert.deepEqual((await disk(factory)).prefs, {}, "the refused save is not written later either");
  });

  test("saves, deletions and rows kept aside reach the disk in strict transactions", bound, async () => {
    // localStorage still holding an older build's progress, which only a carry-over removes.
    const {store, factory, kept} = page({legacy: "{}"});
    await seed(factory, {prefs: {coins: entry(500), gone: entry(1)}});
    await store.open();
    assert.equal(store.save([["coins", entry(515)], ["gone", null]], [["broken", "{not json"]], false), true);
    assert.equal(store.settled(), false, "in flight");
    store.save([["level", entry(2)]], null, false);
    await drain();
    assert.equal(store.settled(), true);
    const rows = await disk(factory);
    assert.deepEqual(rows.prefs, {coins: entry(515), level: entry(2)});
    assert.deepEqual(rows.aside, {broken: "{not json"});
    assert.deepEqual(rows.meta, {}, "an ordinary save carries nothing over");
    assert.equal(writes(), 2, "the second save waited for the first and went out alone");
    assert.ok(transactions.filter((t) => t.mode === "readwrite").every((t) => t.durability === "strict"));
    assert.equal(store.state.saved, 2);
    assert.equal(store.state.failed, 0);
    assert.equal(store.state.refusing, false);
    // Rows kept aside alone are a save too.
    store.save([], [["broken 2", "{"]], false);
    await drain();
    assert.deepEqual((await disk(factory)).aside, {"broken": "{not json", "broken 2": "{"});
    assert.equal(kept.get(legacyKey), "{}", "ordinary saves leave localStorage alone");
  });

  test("carrying over replaces every row, marks it done and only then clears localStorage", bound, async () => {
    const legacy = JSON.stringify({format: 1, prefs: {coins: {type: "int", value: 700}}});
    const {store, factory, kept} = page({legacy});
    await seed(factory, {prefs: {stale: entry(1)}});
    assert.equal((await store.open()).legacy, true);
    store.save([["coins", entry(700)]], [], true);
    assert.equal(kept.get(legacyKey), legacy, "kept until the transaction completes");
    await drain();
    const rows = await disk(factory);
    assert.deepEqual(rows.prefs, {coins: entry(700)});
    assert.deepEqual(rows.meta, {"carried-from-localStorage": 1});
    assert.equal(kept.has(legacyKey), false);
    // The next save is an ordinary one: the carried rows stay.
    store.save([["level", entry(2)]], [], false);
    await drain();
    assert.deepEqual((await disk(factory)).prefs, {coins: entry(700), level: entry(2)});
  });

  test("a localStorage that refuses the removal costs nothing but the removal", bound, async () => {
    const local = {getItem: () => "{}", removeItem() { throw new Error("denied"); }};
    const {store, factory, out} = page({local});
    await store.open();
    store.save([["coins", entry(1)]], [], true);
    await drain();
    assert.equal(store.settled(), true);
    assert.deepEqual((await disk(factory)).meta, {"carried-from-localStorage": 1});
    assert.deepEqual(out.texts("warn"), []);
  });

  test("a refused save leaves the disk as it was and is tried again after 2 s, not sooner", bound, async () => {
    const {store, factory, clock, out} = page();
    await seed(factory, {prefs: {coins: entry(500), other: entry(1)}});
    await store.open();
    refusing = "QuotaExceededError";
    store.save([["coins", entry(480)], ["level", entry(2)]], [["broken", "x"]], false);
    await drain();
    assert.deepEqual((await disk(factory)).prefs, {coins: entry(500), other: entry(1)}, "rolled back");
    assert.equal(store.state.failed, 1);
    assert.equal(store.state.refusing, true, "the game is told the browser refuses its saves");
    assert.deepEqual(out.texts("warn"), [saveFailed("QuotaExceededError: the quota is full")]);
    refusing = null;
    // A save made while the retry waits waits with it; the newer coins win.
    store.save([["coins", entry(460)]], [], false);
    await drain();
    assert.equal(writes(), 1, "no transaction while the retry waits");
    clock.advance(1999);
    await drain();
    assert.equal(writes(), 1, "not before 2 s");
    clock.advance(1);
    await drain();
    assert.equal(writes(), 2);
    assert.equal(store.settled(), true);
    const rows = await disk(factory);
    assert.deepEqual(rows.prefs, {coins: entry(460), level: entry(2), other: entry(1)}, "an ordinary save still");
    assert.deepEqual(rows.aside, {broken: "x"});
    assert.deepEqual(rows.meta, {});
    assert.deepEqual(out.texts("log"), [line("saving works again")]);
    assert.equal(store.state.refusing, false);
    assert.equal(clock.pending(), 0, "no retry left behind");
  });

  test("one warning for a whole episode of refusals, and one more for the next episode", bound, async () => {
    const {store, clock, out} = page();
    await store.open();
    refusing = "QuotaExceededError";
    store.save([["coins", entry(1)]], [], false);
    for (let i = 0; i < 4; ++i) {
      await drain();
      clock.advance(2000);
    }
    await drain();
    assert.equal(store.state.failed, 5);
    assert.equal(store.state.warnings, 1);
    assert.equal(out.texts("warn").length, 1);
    refusing = null;
    clock.advance(2000);
    await drain();
    assert.equal(out.texts("log").filter((l) => /saving works again/.test(l)).length, 1);
    // A save that works while nothing failed says nothing.
    store.save([["coins", entry(2)]], [], false);
    await drain();
    assert.equal(out.texts("log").filter((l) => /saving works again/.test(l)).length, 1);
    refusing = "UnknownError";
    store.save([["coins", entry(3)]], [], false);
    await drain();
    assert.equal(store.state.warnings, 2);
    assert.match(out.texts("warn").at(-1), /UnknownError/);
  });

  test("a transaction aborted without an error still says it was aborted", bound, async () => {
    const {store, out} = page();
    await store.open();
    refusing = null;
    const db = store.connection();
    const original = db.transaction;
    db.transaction = function(...args) {
      const tx = original.apply(this, args);
      queueMicrotask(() => tx.abort());
      return tx;
    };
    store.save([["coins", entry(1)]], [], false);
    await drain();
    assert.deepEqual(out.texts("warn"), [saveFailed("the transaction was aborted")]);
  });

  test("a save that cannot be asked of the database waits, and the store stays usable", bound, async () => {
    const {store, factory, clock, out} = page();
    await store.open();
    // A value the database cannot keep fails its request at once, inside send().
    store.save([["coins", () => 1]], [], false);
    await drain();
    assert.equal(store.state.failed, 1);
    assert.match(out.texts("warn")[0], /DataCloneError/);
    assert.equal(store.connection() !== null, true, "a refused request is not a closed database");
    store.save([["coins", entry(7)]], [], false);
    clock.advance(2000);
    await drain();
    assert.deepEqual((await disk(factory)).prefs, {coins: entry(7)}, "the newer value replaced it");
  });

  test("a refused carry-over stays a carry-over when it is tried again", bound, async () => {
    const {store, factory, clock, kept} = page({legacy: "{}"});
    await seed(factory, {prefs: {stale: entry(1)}});
    await store.open();
    refusing = "QuotaExceededError";
    store.save([["coins", entry(700)]], [], true);
    await drain();
    assert.equal(kept.has(legacyKey), true);
    refusing = null;
    store.save([["level", entry(2)]], [], false);
    clock.advance(2000);
    await drain();
    const rows = await disk(factory);
    assert.deepEqual(rows.prefs, {coins: entry(700), level: entry(2)});
    assert.deepEqual(rows.meta, {"carried-from-localStorage": 1});
    assert.equal(kept.has(legacyKey), false);
  });

  test("flush() sends what waits for a retry at once, and is harmless with nothing waiting", bound, async () => {
    const {store, factory, clock} = page();
    await store.open();
    store.flush();
    await drain();
    assert.equal(writes(), 0);
    refusing = "QuotaExceededError";
    store.save([["coins", entry(1)]], [], false);
    await drain();
    refusing = null;
    store.flush();
    assert.equal(clock.pending(), 0, "the retry's timer is gone");
    await drain();
    assert.deepEqual((await disk(factory)).prefs, {coins: entry(1)});
  });

  test("a connection the browser closes is opened again and what waited is written", bound, async () => {
    const {store, factory, out, opens} = page();
    await store.open();
    for (let round = 1; round <= 2; ++round) {
      const first = store.connection();
      forceCloseDatabase(first);
      await drain();
      assert.equal(out.texts("warn").at(-1), line("the browser closed the database; opening it again"));
      // Opened again at once, not at the next save.
      assert.notEqual(store.connection(), null);
      assert.notEqual(store.connection(), first);
      assert.equal(store.state.reopened, round, "each new connection is watched too");
      store.save([["coins", entry(round)]], [], false);
      await drain();
      assert.equal(store.settled(), true);
      assert.deepEqual((await disk(factory)).prefs, {coins: entry(round)});
    }
    assert.equal(opens.count, 3, "opened once per close");
    assert.deepEqual(out.texts("log"), [line("the database is open again"), line("the database is open again")]);
  });

  test("saves made in the moment the database is closed are not lost, and it is opened again once", bound, async () => {
    // close() from elsewhere fires no close event: the store learns it from the refused transaction.
    // The browser's own close fires its event too, after the store has opened the database again.
    for (const how of ["quietly", "by the browser"]) {
      const {store, factory, opens, out} = page();
      await store.open();
      const first = store.connection();
      if (how === "quietly") first.close();
      else forceCloseDatabase(first);
      store.save([["coins", entry(1)]], [], false);
      store.save([["level", entry(2)]], [], false);
      await drain();
      assert.equal(store.state.reopened, 1, how);
      assert.equal(opens.count, 2, how);
      assert.equal(store.settled(), true, how);
      assert.deepEqual((await disk(factory)).prefs, {coins: entry(1), level: entry(2)}, how);
      const warnings = out.texts("warn");
      assert.match(warnings[0], /^Preference store indexedDB:mosquito-bite: save failed \(InvalidStateError: /, how);
      assert.deepEqual(warnings.slice(1), [line("the database connection is closed; opening it again")],
                       how + ": no second reopening");
    }
  });

  test("a database deleted under the page is made again and the saves fill it", bound, async () => {
    const {store, factory} = page();
    await seed(factory, {prefs: {coins: entry(500)}});
    await store.open();
    const db = store.connection();
    // The user clears the site's data: the browser closes the connection and deletes the database.
    forceCloseDatabase(db);
    await request(factory.deleteDatabase(name));
    store.save([["coins", entry(9)]], [], false);
    await drain();
    const rows = await disk(factory);
    assert.deepEqual(rows.prefs, {coins: entry(9)});
    assert.deepEqual(Object.keys(rows).sort(), ["aside", "meta", "prefs"]);
  });

  test("a database that cannot be opened again keeps the saves and tries every 2 s", bound, async () => {
    const {store, factory, clock, opens} = page();
    await store.open();
    opens.fail = {throws: named("UnknownError", "storage is gone")};
    forceCloseDatabase(store.connection());
    store.save([["coins", entry(1)]], [], false);
    await drain();
    const tried = opens.count;
    assert.equal(store.settled(), false);
    assert.equal(store.state.warnings, 1);
    clock.advance(1999);
    assert.equal(opens.count, tried, "not before 2 s");
    clock.advance(1);
    assert.equal(opens.count, tried + 1);
    opens.fail = null;
    clock.advance(2000);
    await drain();
    assert.equal(store.settled(), true);
    assert.deepEqual((await disk(factory)).prefs, {coins: entry(1)});
  });

  test("an opening the browser refuses is tried again, and rows the saves did not touch stay", bound, async () => {
    const {store, factory, clock, opens} = page();
    await seed(factory, {prefs: {coins: entry(500), other: entry(1)}});
    await store.open();
    opens.fail = {refuses: new DOMException("the disk is busy", "UnknownError")};
    forceCloseDatabase(store.connection());
    store.save([["coins", entry(9)]], [], false);
    await drain();
    assert.equal(store.settled(), false);
    opens.fail = null;
    clock.advance(2000);
    await drain();
    assert.equal(store.settled(), true);
    const rows = await disk(factory);
    assert.deepEqual(rows.prefs, {coins: entry(9), other: entry(1)});
    assert.deepEqual(rows.aside, {});
    assert.deepEqual(rows.meta, {});
  });

  test("one retry waits at a time, however the failures come", bound, async () => {
    const {store, clock, opens} = page();
    await store.open();
    refusing = "QuotaExceededError";
    store.save([["coins", entry(1)]], [], false);
    await drain();
    assert.equal(clock.pending(), 1);
    // While that retry waits, the browser closes the database and it cannot be opened again.
    opens.fail = {throws: named("UnknownError", "gone")};
    forceCloseDatabase(store.connection());
    await drain();
    assert.equal(store.state.failed, 2);
    assert.equal(clock.pending(), 1);
  });

  test("every way a save fails names its cause the same way", bound, async () => {
    const causes = [
      {value: named("QuotaExceededError", "full"), reason: "QuotaExceededError: full"},
      {value: {name: "UnknownError", message: "gone"}, reason: "UnknownError: gone", why: "not an Error"},
      {value: "gone", reason: "gone", why: "a bare text"},
    ];
    const warned = (p) => {
      const last = p.out.texts("warn").at(-1) || "";
      const m = /save failed \((.*)\); progress is kept/.exec(last);
      return m ? m[1] : last;
    };
    const sites = {
      "opening at the start": async (p, value) => {
        p.opens.fail = {throws: value};
        return (await p.store.open()).problem;
      },
      "opening again, throwing": async (p, value) => {
        await p.store.open();
        p.opens.fail = {throws: value};
        forceCloseDatabase(p.store.connection());
        await drain();
        return warned(p);
      },
      "opening again, refused": async (p, value) => {
        await p.store.open();
        p.opens.fail = {refuses: value};
        forceCloseDatabase(p.store.connection());
        await drain();
        return warned(p);
      },
      "asking for a transaction": async (p, value) => {
        await p.store.open();
        p.store.connection().transaction = () => {
          throw value;
        };
        p.store.save([["coins", entry(1)]], [], false);
        await drain();
        return warned(p);
      },
      "a transaction that aborts": async (p, value) => {
        await p.store.open();
        refusing = "UnknownError";
        refusal = value;
        p.store.save([["coins", entry(1)]], [], false);
        await drain();
        return warned(p);
      },
    };
    for (const [site, run] of Object.entries(sites))
      for (const c of causes) assert.equal(await run(page(), c.value), c.reason, `${site}: ${c.why || c.reason}`);
  });

  test("another version of the game taking the database ends this tab's saving", bound, async () => {
    const {store, factory, clock, out} = page();
    await store.open();
    store.save([["coins", entry(1)]], [], false);
    await drain();
    // The newer version's upgrade waits for this tab to let go, which it does at once.
    const newer = factory.open(name, 2);
    newer.onupgradeneeded = () => newer.result.createObjectStore("new-layout");
    const db = await request(newer);
    assert.equal(store.connection(), null);
    assert.equal(out.texts("warn")[0], line("a newer version of the game took the database; this tab saves no more"));
    store.save([["coins", entry(2)]], [], false);
    await drain();
    clock.advance(2000);
    await drain();
    db.close();
    const rows = await disk(factory);
    assert.deepEqual(rows.prefs, {coins: entry(1)}, "this tab wrote nothing into the newer layout");
    assert.ok("new-layout" in rows);
    assert.equal(store.settled(), false, "the save stays in memory");
  });
});

describe("persistent storage", () => {
  test("is asked for once, and each answer is logged", bound, async () => {
    const cases = [
      {name: "granted", persist: async () => true, persisted: true, line: {kind: "log", text: line("storage is persistent")}},
      {name: "refused", persist: async () => false, persisted: false,
       line: {kind: "log", text: line("storage is not persistent: the browser may clear it")}},
      {name: "failing", persist: async () => { throw new Error("no"); }, persisted: null,
       line: {kind: "warn", text: line("cannot ask for persistent storage (Error: no)")}},
    ];
    for (const c of cases) {
      let asked = 0;
      const {store, out} = page({storage: {persist: () => (++asked, c.persist())}});
      store.persist();
      store.persist();
      await drain();
      assert.equal(asked, 1, c.name);
      assert.equal(store.state.persisted, c.persisted, c.name);
      assert.deepEqual(out.lines, [c.line], c.name);
    }
  });

  test("a browser that cannot keep storage is not asked", bound, async () => {
    for (const storage of [undefined, {}]) {
      const {store, out} = page({storage});
      store.persist();
      await drain();
      assert.equal(store.state.persisted, null);
      assert.deepEqual(out.lines, []);
    }
  });
});

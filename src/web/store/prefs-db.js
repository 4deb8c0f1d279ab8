// The progress store's rows in IndexedDB, read whole before the game starts and written one
// transaction per save with strict durability, so a save that completed survives the browser being
// killed. The game's saves are synchronous and the database is not: a save is queued here and goes
// out at once; saves made while one is being written go out together in the next transaction. A
// transaction the browser refuses (a full disk, a full quota) changes nothing on disk: its changes
// wait and are tried again every few seconds, with one warning when saving stops working and one
// line when it works again.
//
// The browser may close the connection under the page (storage pressure, the user clearing site
// data, a crashed database process): the store opens it again and writes what waited; until then
// saves wait in memory as they do for a refused transaction.
//
// Rows: "prefs" holds key -> the entry's JSON text ({"type":"int","value":3}); "aside" keeps copies
// of rows that could not be read; "meta" marks that the progress of the older localStorage store
// has been carried over (it is removed from localStorage once that transaction completed).
'use strict';

window.mosquitoStore = (function() {
  const name = 'mosquito-bite';
  const legacyKey = 'mosquito-bite/prefs';
  const retryMs = 2000;
  let db = null;
  let inflight = null;
  let next = {rows: new Map(), aside: [], carried: false};
  let failing = null;
  let retry = null;
  // refusing: a save the browser refused is waiting to be tried again (the game shows a notice).
  const state = {saved: 0, failed: 0, warnings: 0, reopened: 0, problem: '', persisted: null,
                 refusing: false};
  let opened = false;
  let reopening = false;

  const empty = (batch) => batch.rows.size === 0 && batch.aside.length === 0 && !batch.carried;

  function request(r) {
    return new Promise((ok, fail) => {
      r.onsuccess = () => ok(r.result);
      r.onerror = () => fail(r.error);
    });
  }

  // Every row, and whether localStorage still holds progress that was never carried over. Never
  // rejects: without IndexedDB the reply says why and the game keeps localStorage.
  async function open() {
    try {
      const opening = indexedDB.open(name, 1);
      opening.onupgradeneeded = () => {
        for (const store of ['prefs', 'aside', 'meta']) opening.result.createObjectStore(store);
      };
      watch(await request(opening));
      const tx = db.transaction(['prefs', 'meta'], 'readonly');
      const [keys, values, carried] = await Promise.all([
        request(tx.objectStore('prefs').getAllKeys()), request(tx.objectStore('prefs').getAll()),
        request(tx.objectStore('meta').get('carried-from-localStorage'))
      ]);
      const rows = {};
      keys.forEach((k, i) => {
        if (typeof k === 'string')
          rows[k] = typeof values[i] === 'string' ? values[i] : JSON.stringify(values[i]);
      });
      let legacy = false;
      try {
        legacy = !carried && localStorage.getItem(legacyKey) !== null;
      } catch (e) {
      }
      opened = true;
      return {ok: true, rows, legacy};
    } catch (e) {
      db = null;
      state.problem = String(e && e.name ? e.name + ': ' + e.message : e);
      return {ok: false, problem: state.problem, rows: {}, legacy: false};
    }
  }

  function watch(connection) {
    db = connection;
    // Another version of the page wants a new layout: this one steps aside for good.
    connection.onversionchange = () => {
      connection.close();
      if (db === connection) db = null;
      console.warn('Preference store indexedDB:' + name +
                   ': a newer version of the game took the database; this tab saves no more');
    };
    connection.onclose = () => lost(connection, 'the browser closed the database');
  }

  function lost(connection, reason) {
    if (db !== connection) return;
    db = null;
    console.warn('Preference store indexedDB:' + name + ': ' + reason + '; opening it again');
    reopen();
  }

  function reopen() {
    if (reopening || db) return;
    reopening = true;
    let opening;
    try {
      opening = indexedDB.open(name, 1);
    } catch (e) {
      reopening = false;
      failed(null, String(e && e.name ? e.name + ': ' + e.message : e));
      return;
    }
    // The database was deleted under the page: it is made again and the saves fill it.
    opening.onupgradeneeded = () => {
      for (const store of ['prefs', 'aside', 'meta']) opening.result.createObjectStore(store);
    };
    request(opening).then((connection) => {
      reopening = false;
      state.reopened++;
      watch(connection);
      console.log('Preference store indexedDB:' + name + ': the database is open again');
      send();
    }, (e) => {
      reopening = false;
      failed(null, String(e && e.name ? e.name + ': ' + e.message : e));
    });
  }

  // What failed goes out again with the saves made since, the newer change of a key winning.
  function failed(batch, reason) {
    inflight = null;
    state.failed++;
    state.refusing = true;
    batch = batch || {rows: new Map(), aside: [], carried: false};
    for (const [k, v] of next.rows) {
      batch.rows.delete(k);
      batch.rows.set(k, v);
    }
    batch.aside.push(...next.aside);
    batch.carried = batch.carried || next.carried;
    next = batch;
    if (failing === null) {
      failing = reason;
      state.warnings++;
      console.warn("Preference store indexedDB:" + name + ": save failed (" + reason +
                   "); progress is kept in memory and saved once storage takes it again");
    }
    if (retry) clearTimeout(retry);
    retry = setTimeout(() => {
      retry = null;
      send();
    }, retryMs);
  }

  function send() {
    if (!opened || inflight || retry || empty(next)) return;
    if (!db) {
      reopen();
      return;
    }
    const batch = next;
    next = {rows: new Map(), aside: [], carried: false};
    inflight = batch;
    let tx;
    try {
      tx = db.transaction(['prefs', 'aside', 'meta'], 'readwrite', {durability: 'strict'});
      const prefs = tx.objectStore('prefs');
      if (batch.carried) prefs.clear();
      for (const [k, v] of batch.rows) {
        if (v === null)
          prefs.delete(k);
        else
          prefs.put(v, k);
      }
      for (const [k, v] of batch.aside) tx.objectStore('aside').put(v, k);
      if (batch.carried) tx.objectStore('meta').put(1, 'carried-from-localStorage');
    } catch (e) {
      // A connection that is closing takes no transaction: it is opened again.
      const closed = e && e.name === 'InvalidStateError';
      const connection = db;
      failed(batch, String(e && e.name ? e.name + ': ' + e.message : e));
      if (closed) {
        clearTimeout(retry);
        retry = null;
        lost(connection, 'the database connection is closed');
      }
      return;
    }
    tx.oncomplete = () => {
      inflight = null;
      state.saved++;
      state.refusing = false;
      if (failing !== null) {
        failing = null;
        console.log('Preference store indexedDB:' + name + ': saving works again');
      }
      if (batch.carried) {
        try {
          localStorage.removeItem(legacyKey);
        } catch (e) {
        }
      }
      send();
    };
    tx.onabort = () => {
      const e = tx.error;
      failed(
          batch,
          String(e && e.name ? e.name + ': ' + e.message : e || 'the transaction was aborted'));
    };
  }

  // changes: [[key, entry text or null to delete], ...]; aside: [[key, text], ...]; carried: this
  // save holds every row, carried over from localStorage.
  function save(changes, aside, carried) {
    if (!opened) return false;
    for (const [k, v] of changes) next.rows.set(k, v);
    if (aside) next.aside.push(...aside);
    if (carried) {
      // The whole store replaces whatever rows the database had.
      next.carried = true;
    }
    send();
    return true;
  }

  // The page is going away or out of sight: what waits for a retry is tried now.
  function flush() {
    if (retry) {
      clearTimeout(retry);
      retry = null;
    }
    send();
  }

  // Asks once that the browser keep the origin's storage under pressure (and, in Safari, past seven
  // days without a visit); the answer is logged.
  let asked = false;
  function persist() {
    if (asked || !navigator.storage || !navigator.storage.persist) return;
    asked = true;
    navigator.storage.persist().then((granted) => {
      state.persisted = granted;
      console.log('Preference store indexedDB:' + name + ': ' +
                  (granted ? 'storage is persistent' :
                             'storage is not persistent: the browser may clear it'));
    }, (e) => console.warn('Preference store indexedDB:' + name + ': cannot ask for persistent storage (' + e + ')'));
  }

  // For tests: whether every save has reached the disk, and the connection in use.
  function settled() { return !inflight && empty(next); }
  function connection() { return db; }

  return {open, save, flush, settled, persist, connection, state};
})();

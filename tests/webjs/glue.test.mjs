// The scripts the game's C++ carries for the page (EM_JS): the sound that a touch unlocks, the
// game stopping while the page is out of sight, the drawing scale's bounds, and the saves handed to
// the store.
import assert from "node:assert/strict";
import {readFileSync} from "node:fs";
import {join} from "node:path";
import {describe, test} from "node:test";
import {IDBFactory} from "fake-indexeddb";
import {drain, emJs, fakeElement, load, root} from "./browser.mjs";

const bound = {timeout: 5000};

describe("the sound", () => {
  // An AudioContext in `state` that counts what it is asked; the window keeps its listeners.
  function sound(state, {webkit = false} = {}) {
    const win = fakeElement("window");
    const made = [];
    class Context {
      constructor() {
        this.state = state;
        this.resumed = 0;
        this.suspended = 0;
        made.push(this);
      }
      resume() { this.resumed++; }
      suspend() { this.suspended++; }
    }
    const Module = {};
    const globals = {Module, addEventListener: win.addEventListener, [webkit ? "webkitAudioContext" : "AudioContext"]: Context};
    const open = emJs("src/web/audio/web_audio.cpp", "js_audio_open", globals);
    const pause = emJs("src/web/audio/web_audio.cpp", "js_audio_pause", globals);
    return {win, made, Module, open, pause, touch: (kind = "pointerdown") => win.dispatch(kind, {})};
  }

  test("a touch, a lift or a key resumes a context the browser held back, unless the game is paused", bound, () => {
    const cases = [
      {state: "suspended", resumes: true},
      {state: "interrupted", resumes: true, why: "iOS after a call"},
      {state: "running", resumes: false},
      {state: "closed", resumes: false},
    ];
    for (const c of cases) {
      for (const kind of ["pointerdown", "touchend", "keydown"]) {
        const s = sound(c.state);
        assert.equal(s.open(), 1);
        s.touch(kind);
        assert.equal(s.made[0].resumed, c.resumes ? 1 : 0, `${c.state} ${kind}`);
        assert.ok(s.win.listeners.every((l) => l.options === true), "heard before the page's own listeners");
      }
      const paused = sound(c.state);
      paused.open();
      paused.pause(1);
      assert.equal(paused.made[0].suspended, 1);
      paused.touch();
      assert.equal(paused.made[0].resumed, 0, c.state + ": paused, a touch leaves it");
      paused.pause(0);
      assert.equal(paused.made[0].resumed, 1, c.state + ": the game's own resume");
    }
  });

  test("Safari's prefixed context is taken, and without any the game has no sound", bound, () => {
    const webkit = sound("suspended", {webkit: true});
    assert.equal(webkit.open(), 1);
    assert.equal(webkit.made.length, 1);
    const none = emJs("src/web/audio/web_audio.cpp", "js_audio_open", {Module: {}, addEventListener() {}});
    assert.equal(none(), 0);
  });
});

describe("the page out of sight", () => {
  function page({hidden = false, upright = false} = {}) {
    const win = fakeElement("window");
    const document = fakeElement("document");
    document.hidden = hidden;
    const media = {...fakeElement("media"), matches: upright};
    let query = null;
    const told = [];
    const watch = emJs("src/web/window/web_host.cpp", "js_watch_visibility", {
      document, addEventListener: win.addEventListener,
      matchMedia: (q) => ((query = q), media),
      _mosquito_visibility: (v) => told.push(v),
    });
    watch();
    return {win, document, media, told, query: () => query};
  }

  test("the game hears at once whether it can be seen, and each change after", bound, () => {
    const cases = [
      {name: "seen", hidden: false, upright: false, first: 0},
      {name: "hidden", hidden: true, upright: false, first: 1},
      {name: "a phone held upright", hidden: false, upright: true, first: 1},
    ];
    for (const c of cases) assert.deepEqual(page(c).told, [c.first], c.name);
    const p = page();
    p.document.hidden = true;
    p.document.dispatch("visibilitychange");
    p.document.hidden = false;
    p.document.dispatch("visibilitychange");
    p.media.matches = true;
    p.media.dispatch("change");
    p.media.matches = false;
    p.media.dispatch("change");
    p.win.dispatch("pagehide");
    p.win.dispatch("pageshow");
    p.win.dispatch("blur");
    // 1 stops the game, 2 says the window lost the focus only.
    assert.deepEqual(p.told, [0, 1, 0, 1, 0, 1, 0, 2]);
  });

  test("upright is the query of the page's turn-your-phone cover", bound, () => {
    const css = readFileSync(join(root, "src/web/page/page.css"), "utf8");
    const query = page().query();
    assert.equal(query, "(orientation: portrait) and (pointer: coarse)");
    assert.ok(css.includes("@media " + query + " {"), "page.css shows the cover on the same query");
  });

  test("a browser whose media queries have no listeners still starts", bound, () => {
    const told = [];
    const watch = emJs("src/web/window/web_host.cpp", "js_watch_visibility", {
      document: fakeElement("document"), addEventListener() {}, matchMedia: () => ({matches: false}),
      _mosquito_visibility: (v) => told.push(v),
    });
    watch();
    assert.deepEqual(told, [0]);
  });
});

describe("the drawing scale the host takes", () => {
  test("is the controller's while it is a share of the density, else the full density", bound, () => {
    const cases = [[0.5, 0.5], [1, 1], [0.01, 0.01], [0, 1], [-0.5, 1], [1.01, 1], [NaN, 1], [undefined, 1]];
    for (const [given, taken] of cases) {
      const asked = [];
      const scale = emJs("src/web/window/web_host.cpp", "js_draw_scale", {
        mosquitoDrawScale: {frame: (...args) => (asked.push(args), given)},
      });
      assert.equal(scale(16.7, 1, 3), taken, String(given));
      assert.deepEqual(asked, [[16.7, true, 3]], "the frame's time, the finger as a flag, the busy time");
    }
    assert.equal(emJs("src/web/window/web_host.cpp", "js_draw_scale")(16.7, 0, 0), 1, "without the controller");
  });
});

describe("the saves the game hands over", () => {
  test("reach the store as rows, and a store that is not there or not open takes none", bound, async () => {
    const window = load("src/web/store/prefs-db.js", {indexedDB: new IDBFactory(), console: {log() {}, warn() {}},
                                                        localStorage: {getItem: () => null}, navigator: {}});
    const globals = {mosquitoStore: window.mosquitoStore, UTF8ToString: (t) => t};
    const save = emJs("src/web/store/indexed_db_backend.cpp", "js_db_save", globals);
    const changes = JSON.stringify([["coins", '{"type":"int","value":5}']]);
    assert.equal(save(changes, "[]", 0), 0, "not open yet");
    await window.mosquitoStore.open();
    assert.equal(save(changes, JSON.stringify([["broken", "{"]]), 0), 1);
    await drain();
    assert.equal(window.mosquitoStore.settled(), true);
    assert.equal(emJs("src/web/store/indexed_db_backend.cpp", "js_db_save", {UTF8ToString: (t) => t})(changes, "[]", 0), 0,
                 "no store on the page");
  });

  test("the store's reply at the start is handed to the game as text", bound, () => {
    const heap = new Map();
    let next = 16;
    const globals = {
      Module: {storeOpened: {ok: true, rows: {coins: "{}"}, legacy: false}},
      lengthBytesUTF8: (t) => Buffer.byteLength(t),
      _malloc: (n) => ((next += n), next - n),
      stringToUTF8: (t, p, n) => heap.set(p, {t, n}),
    };
    const opened = emJs("src/web/store/indexed_db_backend.cpp", "js_db_opened", globals);
    const p = opened();
    const text = '{"ok":true,"rows":{"coins":"{}"},"legacy":false}';
    assert.deepEqual(heap.get(p), {t: text, n: text.length + 1}, "with room for the closing zero");
    const none = emJs("src/web/store/indexed_db_backend.cpp", "js_db_opened", {...globals, Module: {}})();
    assert.deepEqual(heap.get(none), {t: "", n: 1}, "no reply: empty text");
  });

  test("the game learns whether the browser refuses its saves", bound, () => {
    const refusing = (globals) => emJs("src/web/store/indexed_db_backend.cpp", "js_db_refusing", globals)();
    assert.equal(refusing({mosquitoStore: {state: {refusing: true}}}), 1);
    assert.equal(refusing({mosquitoStore: {state: {refusing: false}}}), 0);
    assert.equal(refusing({}), 0, "no store on the page");
  });

  test("going out of sight flushes the store where there is one", bound, () => {
    let flushed = 0;
    emJs("src/web/window/web_host.cpp", "js_store_flush", {mosquitoStore: {flush: () => flushed++}})();
    assert.equal(flushed, 1);
    emJs("src/web/window/web_host.cpp", "js_store_flush")();
  });
});

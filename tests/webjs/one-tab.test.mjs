// One tab plays at a time (src/web/page/one-tab.js): tabs of one origin sharing navigator.locks.
import assert from "node:assert/strict";
import {describe, test} from "node:test";
import {drain, fakeDocument, fakeLocks, load} from "./browser.mjs";

const bound = {timeout: 5000};

// A tab of the game: its cover, and whether its game has started.
function tab(locks) {
  const document = fakeDocument(["elsewhere"]);
  const window = load("src/web/page/one-tab.js", {navigator: locks ? {locks} : {}, document});
  const cover = document.getElementById("elsewhere");
  // Every state the cover was in, the first included.
  const shown = [];
  let hidden = true;
  Object.defineProperty(cover, "hidden", {get: () => hidden, set: (h) => shown.push(!(hidden = h))});
  const t = {cover, shown, started: false};
  window.mosquitoOneTab().then(() => (t.started = true));
  return t;
}

describe("one tab at a time", () => {
  test("the first tab starts at once and shows no cover", bound, async () => {
    const locks = fakeLocks();
    const first = tab(locks);
    await drain();
    assert.equal(first.started, true);
    assert.deepEqual(first.shown, [], "the cover never came up");
    assert.equal(locks.holds("mosquito-bite"), true, "and keeps the lock while it runs");
    // Had it let go of the lock in between, a second tab would start too.
    const second = tab(locks);
    await drain();
    assert.equal(second.started, false);
  });

  test("a second tab shows the cover and starts only once the first closes, a third after it", bound, async () => {
    const locks = fakeLocks();
    const first = tab(locks);
    await drain();
    const second = tab(locks);
    const third = tab(locks);
    await drain();
    assert.deepEqual([second.started, second.cover.hidden], [false, false]);
    assert.deepEqual([third.started, third.cover.hidden], [false, false]);
    await drain(50);
    assert.equal(second.started, false, "the first still holds the game");
    locks.close("mosquito-bite");
    await drain();
    assert.deepEqual([second.started, second.cover.hidden], [true, true]);
    assert.equal(third.started, false, "one tab at a time, also among the waiting");
    locks.close("mosquito-bite");
    await drain();
    assert.deepEqual([third.started, third.cover.hidden], [true, true]);
    assert.equal(first.started, true);
  });

  test("a browser without locks starts every tab", bound, async () => {
    const first = tab(null);
    const second = tab(null);
    await drain();
    assert.equal(first.started && second.started, true);
    assert.equal(second.cover.hidden, true);
  });
});

// The drawing scale (src/web/window/draw-scale.js) fed frame times by hand, without a browser.
// tests/web/draw-scale.test.mjs plays it in the page.
import assert from "node:assert/strict";
import {describe, test} from "node:test";
import {load} from "./browser.mjs";

function controller(options = {}) {
  // No settling at the start, so each case counts from its first frame.
  const c = load("src/web/window/draw-scale.js").mosquitoDrawScaleFor({startFrames: 0, ...options});
  let now = 0;
  c.frame(now, false);
  // Feeds frames `gap` ms apart; returns the last scale.
  c.run = (gaps, {held = false, busy = 0} = {}) => {
    let scale;
    for (const gap of [].concat(gaps)) {
      now += gap;
      scale = c.frame(now, held, busy);
    }
    return scale;
  };
  c.now = () => now;
  return c;
}

const clean = (n) => Array(n).fill(16.7);

describe("the drawing scale", () => {
  test("steps down on the third long frame within half a second, and not on fewer or wider apart", () => {
    // n gaps adding up to ms, each under 20 ms.
    const spread = (ms, n) => Array(n).fill(ms / n);
    const cases = [
      {name: "three long in a row", gaps: [33, 33, 33], scale: 0.84},
      {name: "two long", gaps: [33, 33, ...clean(40)], scale: 1},
      {name: "the third 499 ms after the first", gaps: [25, ...spread(449, 27), 25, 25], scale: 0.84},
      {name: "the third 500 ms after the first", gaps: [25, ...spread(450, 24), 25, 25], scale: 1},
      {name: "499 ms at 120 Hz", gaps: [25, ...spread(449, 54), 25, 25], scale: 0.84},
      {name: "gaps of 20 ms are not long", gaps: [20, 20, 20, 20], scale: 1},
      {name: "gaps just over 20 ms are", gaps: [20.1, 20.1, 20.1], scale: 0.84},
      {name: "a stall of the page is not the drawing", gaps: [33, 33, 251], scale: 1},
      {name: "the longest gap that still counts", gaps: [33, 33, 250], scale: 0.84},
    ];
    for (const c of cases) assert.equal(controller().run(c.gaps), c.scale, c.name);
  });

  test("reaches every level down to the last and no further", () => {
    const c = controller();
    const seen = [c.state().scale];
    for (let i = 0; i < 8; ++i) {
      // Two frames after each change are not judged.
      seen.push(c.run([16.7, 16.7, 33, 33, 33]));
    }
    assert.deepEqual([...new Set(seen)], [1, 0.84, 0.71, 0.59, 0.5]);
    assert.equal(c.state().level, 4);
    const top = controller({firstRetryMs: 0});
    assert.equal(top.run(clean(400)), 1, "clean frames at the full density keep it");
    assert.equal(top.state().level, 0);
  });

  test("the two frames after a change are not judged: the resize's own long frame does not count", () => {
    const c = controller();
    c.run([33, 33, 33]);
    assert.equal(c.run([33, 33, 33]), 0.84, "two unjudged, one long");
    assert.equal(c.run([33, 33]), 0.71, "then three long");
  });

  test("a long frame after a busy one, a stall or the start is not held against the drawing", () => {
    assert.equal(controller().run([33, 33, 33], {busy: 8}), 1, "busy frames");
    assert.equal(controller().run([33, 33, 33], {busy: 7.9}), 0.84, "frames just under busy");
    const stalled = controller();
    stalled.run(500);
    assert.equal(stalled.run([33, 33, 33, 33, 33, 33, 33, 33, 33, 33]), 1, "ten frames after a stall");
    assert.equal(stalled.run([33, 33, 33]), 0.84, "and then they count");
    const starting = controller({startFrames: 60});
    assert.equal(starting.run(Array(59).fill(33)), 1, "the first frames");
  });

  test("waits while a finger is down and changes once it lifts", () => {
    const c = controller();
    assert.equal(c.run([33, 33, 33, 33, 33, 33], {held: true}), 1);
    assert.equal(c.state().wanted, 2, "what the frames asked for while held");
    assert.equal(c.run(16.7), 0.71, "taken at once on the first frame without the finger");
  });

  test("steps up after 5 s of clean frames, and a level that failed waits 15 s, then 30 s", () => {
    const c = controller();
    c.run([33, 33, 33]);  // down to 0.84 at about 0.1 s: level 1 may be tried again at 15.1 s
    assert.equal(c.run(clean(2 + 299)), 0.84, "299 clean frames, 4993 ms");
    const downAt = c.now() - 301 * 16.7;
    // Clean frames go on; the step up comes on the first frame at or after the retry time.
    let up = null;
    for (let i = 0; i < 2000 && up === null; ++i) if (c.run(16.7) === 1) up = c.now();
    assert.ok(up !== null && up - downAt >= 15000 && up - downAt < 15000 + 16.7 * 2, `up after ${up - downAt} ms`);
    // It fails again: the next try waits twice as long.
    c.run([16.7, 16.7, 33, 33, 33]);
    const again = c.now();
    let next = null;
    for (let i = 0; i < 4000 && next === null; ++i) if (c.run(16.7) === 1) next = c.now();
    assert.ok(next !== null && next - again >= 30000 && next - again < 30000 + 17, `up again after ${next - again} ms`);
  });

  test("a long frame among clean ones starts the count of clean frames again", () => {
    const c = controller({firstRetryMs: 0});
    c.run([33, 33, 33]);
    assert.equal(c.run([...clean(2 + 200), 33, ...clean(299)]), 0.84);
    assert.equal(c.run(16.7), 1);
  });

  test("the clean time to step up is 5 s of frames at any display rate", () => {
    const c = controller({firstRetryMs: 0});
    c.run([33, 33, 33, 16.7, 16.7]);
    assert.equal(c.run(Array(399).fill(12.5)), 0.84, "4987.5 ms at 80 Hz");
    assert.equal(c.run(12.5), 1, "5000 ms");
  });

  test("a fixed scale stays whatever the frames, until it is let go", () => {
    const c = controller();
    c.fix(0.5);
    assert.equal(c.run([33, 33, 33, 33]), 0.5);
    c.fix(null);
    assert.equal(c.run([16.7, 33, 33, 33]), 0.84);
    // Let go however the console says it; a scale given as text is a number.
    for (const [let_go, name] of [[(x) => x.fix(undefined), "undefined"], [(x) => x.fix(), "nothing"]]) {
      const d = controller();
      d.fix(0.5);
      let_go(d);
      assert.equal(d.run([16.7, 33, 33, 33]), 0.84, name);
    }
    const text = controller();
    text.fix("0.71");
    assert.equal(text.run(16.7), 0.71);
    assert.equal(text.state().scale, 0.71, "the state tells the fixed scale");
    assert.equal(text.state().fixed, 0.71);
  });

  test("a level that failed is tried again on the frame its wait ends, not one before", () => {
    // Frames 10 ms apart from the step down at 99 ms: the wait ends at 15099 ms, on a frame.
    const c = controller();
    assert.equal(c.run([33, 33, 33]), 0.84);
    assert.equal(c.now(), 99);
    assert.equal(c.run(Array(1499).fill(10)), 0.84, "at 15089 ms");
    assert.equal(c.run(10), 1, "at 15099 ms");
  });

  test("keeps the last 50 changes, each with its time and scale", () => {
    const c = controller({firstRetryMs: 0, cleanToStepUpMs: 10});
    // Each round steps down and back up, two changes, the two frames after each not judged.
    const round = () => c.run([10, 10, 33, 33, 33, 10, 10, 10]);
    round();
    const first = c.state().changes;
    assert.deepEqual(JSON.parse(JSON.stringify(first)), [{at: 119, scale: 0.84}, {at: 149, scale: 1}]);
    first.push({at: 0, scale: 0.1});
    assert.equal(c.state().changes.length, 2, "the list handed out is a copy");
    for (let i = 1; i < 25; ++i) round();
    assert.equal(c.state().changes.length, 50, "50 changes: all kept");
    assert.equal(c.state().changes[0].at, 119);
    c.run([10, 10, 33, 33, 33]);
    const changes = c.state().changes;
    assert.equal(changes.length, 50, "the 51st pushes the first out");
    assert.equal(changes[0].at, 149);
    assert.equal(changes.at(-1).at, c.now());
  });
});

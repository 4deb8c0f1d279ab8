// Level 1 played to a win as a person plays it: real touch events on the drag area, steered from
// what the page says of the mosquito and the humans, never through the pilot.
import assert from "node:assert/strict";
import {cpus} from "node:os";
import {after, before, test} from "node:test";
import {centreOf, launch, open, pause, probe, serve, startLevel, toStartScreen} from "./harness.mjs";

let server;
let browser;
before(async () => {
  server = await serve();
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.stop();
});

const degrees = 180 / Math.PI;
const wrap180 = (a) => ((a + 540) % 360) - 180;
const heading = ([x, , z]) => Math.atan2(x, z) * degrees;
// Positive looks down, as the drag's vertical axis tilts it.
const pitch = ([x, y, z]) => -Math.atan2(y, Math.hypot(x, z)) * degrees;

// One finger on the drag area, moved by (dx, dy) CSS pixels in a few steps, then lifted.
async function swipe(cdp, from, dx, dy, steps = 4) {
  const at = (i) => [{x: from.x + dx * i / steps, y: from.y + dy * i / steps, id: 1}];
  await cdp.send("Input.dispatchTouchEvent", {type: "touchStart", touchPoints: at(0)});
  for (let i = 1; i <= steps; ++i) {
    await pause(30);
    await cdp.send("Input.dispatchTouchEvent", {type: "touchMove", touchPoints: at(i)});
  }
  await pause(30);
  await cdp.send("Input.dispatchTouchEvent", {type: "touchEnd", touchPoints: []});
}

// The middle of the skin of the nearest human still to be drained, or null when none is left.
function nearestSkin(humans, from) {
  let best = null;
  let bestDistance = Infinity;
  for (const h of humans.children || []) {
    if (!h.marked || !h.skin) continue;
    const d = Math.hypot(h.skin[0] - from[0], h.skin[1] - from[1], h.skin[2] - from[2]);
    if (d < bestDistance) {
      bestDistance = d;
      best = h.skin;
    }
  }
  return best;
}

// Any single probe or touch that hangs fails the test instead of eating the whole bound.
function bounded(promise, ms, what) {
  let timer;
  return Promise.race([promise, new Promise((_, fail) => {
    timer = setTimeout(() => fail(new Error(`${what} took over ${ms} ms`)), ms);
  })]).finally(() => clearTimeout(timer));
}

// Steering over DevTools needs the page's frames to come quickly. Under software WebGL on a busy
// machine the loop falls behind and a try can run past its bound, so ./test leaves it out unless
// MOSQUITO_TEST_WEB_TOUCH=1 asks for it; on fewer than four cores it never keeps up.
const tooFewCores = cpus().length < 4 ? `only ${cpus().length} cores for software WebGL and the loop` : false;
const notAsked = process.env.MOSQUITO_TEST_WEB_TOUCH === "1" ? false : "MOSQUITO_TEST_WEB_TOUCH=1 runs it";
const skipWhy = notAsked || tooFewCores;

test("level 1 is won by touch alone, steering towards the humans the page shows",
     {timeout: 180000, skip: skipWhy},
     async (t) => {
  const context = await browser.createBrowserContext();
  try {
    const {page, lines} = await open(context, server.url, "?seed=1");
    await toStartScreen(page);
    await startLevel(page);
    const cdp = await page.createCDPSession();
    const area = await centreOf(page, "DragArea");
    const started = Date.now();
    const end = started + 90000;
    // Degrees a CSS pixel of drag turns, measured from each drag (sign included).
    let yawPerPixel = 0.2;
    let pitchPerPixel = 0.2;
    let contactSince = null;
    let stillSince = null;
    let lastPos = null;
    let lastAt = null;
    let swipes = 0;
    let flying = false;
    let result = null;
    while (Date.now() < end) {
      const [text, mosquito, humans, ok] = await bounded(
          Promise.all([probe(page, "txtResult"), probe(page, "Mosquito"), probe(page, "Humans"),
                       probe(page, "btnTargetOk")]), 10000, "a probe");
      if (text.shown && text.text) {
        result = text.text;
        break;
      }
      // Level 1 holds the mosquito until the first drag has brought up the targets' explanation.
      if (ok.shown && ok.rect) {
        const at = await centreOf(page, "btnTargetOk");
        await bounded(swipe(cdp, at, 0, 0, 1), 10000, "a tap");
        await pause(200);
        continue;
      }
      if (!mosquito.shown || !mosquito.pos) {
        await pause(200);
        continue;
      }
      const pos = mosquito.pos;
      const now = Date.now();
      if (mosquito.biting) {
        stillSince = null;
        contactSince ??= now;
        // Hold on while it drains, and let go well before the hand comes down.
        if (now - contactSince < 2500) {
          await pause(150);
          continue;
        }
      } else {
        contactSince = null;
      }
      // Where it will be once the next drag lands: a step's worth of flight ahead.
      const dt = lastAt ? Math.min(1, (now - lastAt) / 1000) : 0;
      const ahead = lastPos && dt > 0 ? pos.map((v, i) => v + (v - lastPos[i]) * 0.3 / dt) : pos;
      lastAt = now;
      const moved = lastPos ? Math.hypot(pos[0] - lastPos[0], pos[1] - lastPos[1], pos[2] - lastPos[2]) : 1;
      lastPos = pos;
      if (moved > 0.02) flying = true;
      if (!flying || moved > 0.02 || mosquito.biting) stillSince = null;
      else stillSince ??= now;

      const skin = nearestSkin(humans, pos);
      if (!skin) {
        await pause(150);
        continue;
      }
      const to = [skin[0] - ahead[0], skin[1] - ahead[1], skin[2] - ahead[2]];
      let turn = wrap180(heading(to) - heading(mosquito.forward));
      let tilt = Math.max(-28, Math.min(28, pitch(to))) - pitch(mosquito.forward);
      if (mosquito.biting || (stillSince && now - stillSince > 1500)) {
        // Off the skin (or off whatever holds it) and round: up and half a turn away.
        turn = 120;
        tilt = -20;
        stillSince = null;
        contactSince = null;
      } else if ((Math.abs(turn) < 4 && Math.abs(tilt) < 4) ||
                 (Math.hypot(to[0], to[2]) < 0.8 && Math.abs(turn) > 100)) {
        // On course, or passing too close to turn onto it: fly on (and come round from farther).
        await pause(120);
        continue;
      }
      const dx = Math.max(-320, Math.min(320, turn / yawPerPixel));
      const dy = Math.max(-120, Math.min(120, tilt / pitchPerPixel));
      await bounded(swipe(cdp, {x: area.x - dx / 2, y: area.y - dy / 2}, dx, dy), 10000, "a swipe");
      ++swipes;
      // A few drags teach how far a pixel turns; after that the next look is the next step's.
      if (swipes > 6) continue;
      await pause(60);
      const after = await bounded(probe(page, "Mosquito"), 10000, "a probe");
      if (!after.forward || after.biting) continue;
      // What the drag turned teaches how far the next one must go.
      const turned = wrap180(heading(after.forward) - heading(mosquito.forward));
      const tilted = pitch(after.forward) - pitch(mosquito.forward);
      if (Math.abs(dx) > 30 && Math.abs(turned) > 2) {
        const seen = turned / dx;
        if (Math.abs(seen) > 0.02 && Math.abs(seen) < 2) yawPerPixel = 0.5 * yawPerPixel + 0.5 * seen;
      }
      if (Math.abs(dy) > 30 && Math.abs(tilted) > 2) {
        const seen = tilted / dy;
        if (Math.abs(seen) > 0.02 && Math.abs(seen) < 2) pitchPerPixel = 0.5 * pitchPerPixel + 0.5 * seen;
      }
    }
    const seconds = (Date.now() - started) / 1000;
    t.diagnostic(`${result ?? "no result"} after ${seconds.toFixed(1)} s and ${swipes} swipes ` +
                 `(${yawPerPixel.toFixed(3)} degrees of turn a pixel)`);
    assert.equal(result, "Good job !", "the level is won within 90 s");
    assert.ok(swipes > 0, "the win took touches");
    assert.deepEqual(lines.filter((l) => l.startsWith("pageerror")), []);
  } finally {
    await context.close();
  }
});

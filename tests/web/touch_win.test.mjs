// Level 1 played to a win as a person plays it: real touch events on the drag area, steered from
// what the page says of the mosquito and the humans, never through the pilot. The page runs
// stepped (?stepped=1): the game moves on only by the frames this test asks for, each 1/60 s, so
// touches land at the same game moments however slow the machine is.
import assert from "node:assert/strict";
import {after, before, test} from "node:test";
import {launch, open, pause, phone, probe, serve, until} from "./harness.mjs";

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

const fps = 60;
const degrees = 180 / Math.PI;
const wrap180 = (a) => ((a + 540) % 360) - 180;
const heading = ([x, , z]) => Math.atan2(x, z) * degrees;
// Positive looks down, as the drag's vertical axis tilts it.
const pitch = ([x, y, z]) => -Math.atan2(y, Math.hypot(x, z)) * degrees;

const step = (page, n, drawLast = 1) =>
  page.evaluate((k, d) => Module.ccall("mosquito_step", "number", ["number", "number"], [k, d]), n, drawLast);

test("a stepped page runs only the frames it is asked for, each 1/60 s of game time", async () => {
  const context = await browser.createBrowserContext();
  try {
    const {page} = await open(context, server.url, "?seed=1&stepped=1");
    const held = await probe(page);
    await pause(500);
    const still = await probe(page);
    assert.deepEqual([still.frame, still.time], [held.frame, held.time], "no frame runs on its own");
    const frames = await step(page, 30);
    const stepped = await probe(page);
    assert.equal(stepped.frame, held.frame + 30);
    assert.equal(frames, stepped.frame);
    assert.ok(Math.abs(stepped.time - held.time - 0.5) < 1e-5, `30 frames are 0.5 s: ${stepped.time - held.time}`);
    assert.equal(await step(page, -5), frames, "a count below zero runs nothing");
    // Ten seconds' worth at most in one call.
    assert.equal(await step(page, 600, 0), frames + 600);
    assert.equal(await step(page, 601, 0), frames + 1200);
  } finally {
    await context.close();
  }
  const other = await browser.createBrowserContext();
  try {
    const {page, lines} = await open(other, server.url, "?seed=1&stepped=yes");
    assert.ok(lines.includes("page option stepped=yes cannot be used; ignored"), lines.join("\n"));
    assert.equal(await step(page, 30), -1, "a page not stepped runs no frame for a script");
    const at = (await probe(page)).frame;
    await until(page, "", (p) => p.frame > at + 5, 10000);
  } finally {
    await other.close();
  }
  // A page no automation drives (a link shared with the switches in it) plays as usual.
  const person = await browser.createBrowserContext();
  try {
    const page = await person.newPage();
    await page.setViewport(phone);
    await page.evaluateOnNewDocument(() => {
      Object.defineProperty(Navigator.prototype, "webdriver", {get: () => false, configurable: true});
    });
    const lines = [];
    page.on("console", (m) => lines.push(m.text()));
    await page.goto(server.url + "?seed=1&stepped=1&speed=16", {waitUntil: "load"});
    await page.waitForFunction(() => window.Module && Module.firstFrameMs > 0, {timeout: 60000});
    assert.equal(await page.evaluate(() => navigator.webdriver), false);
    for (const option of ["stepped", "speed"])
      assert.ok(lines.includes(`page option ${option} is for automated tests; ignored`), lines.join("\n"));
    assert.equal(await step(page, 30), -1, "the stepped switch is closed");
    const at = await probe(page);
    const wallStart = Date.now();
    await pause(1500);
    const later = await probe(page);
    const wall = (Date.now() - wallStart) / 1000;
    assert.ok(later.frame > at.frame + 5, "frames run on their own");
    // Game time runs with the clock, not sixteen times as fast.
    assert.ok(later.time - at.time < wall * 2,
              `the speed switch is closed (${(later.time - at.time).toFixed(2)} s of game in ${wall.toFixed(2)} s)`);
    assert.equal(await page.evaluate(() => window.mosquitoConsole), undefined, "the console is not kept");
  } finally {
    await person.close();
  }
});

const steered = ["txtResult", "Mosquito", "Humans", "btnTargetOk"];

// One round trip: runs n frames, then reads the named nodes and where the canvas lies on the page.
async function advance(page, n, names) {
  const reply = await page.evaluate((k, list) => {
    const frames = Module.ccall("mosquito_step", "number", ["number", "number"], [k, 1]);
    const read = (name) => JSON.parse(Module.ccall("mosquito_probe", "string", ["string"], [name]));
    const c = Module.canvas;
    const r = c.getBoundingClientRect();
    return {frames, nodes: Object.fromEntries(list.map((name) => [name, read(name)])),
            canvas: {left: r.left, top: r.top, sx: r.width / c.width, sy: r.height / c.height}};
  }, n, names);
  assert.ok(reply.frames >= 0, "the page runs stepped");
  return reply;
}

// The page point (CSS pixels) of the middle of a node's rectangle in the reply.
function middleOf(reply, name) {
  const [x0, y0, x1, y1] = reply.nodes[name].rect;
  const c = reply.canvas;
  return {x: c.left + (x0 + x1) / 2 * c.sx, y: c.top + (y0 + y1) / 2 * c.sy};
}

// One finger through DevTools touch events. Each event is followed until the canvas has seen it
// as a pointer event, then frames run: the game takes each sample at a known frame.
class Finger {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.sent = 0;
  }

  async watch() {
    await this.page.evaluate(() => {
      window.pointerEventsSeen = 0;
      for (const type of ["pointerdown", "pointermove", "pointerup", "pointercancel"])
        Module.canvas.addEventListener(type, () => ++window.pointerEventsSeen);
    });
  }

  async send(type, point, frames) {
    await this.cdp.send("Input.dispatchTouchEvent", {type, touchPoints: point ? [{...point, id: 1}] : []});
    ++this.sent;
    await this.page.waitForFunction((n) => window.pointerEventsSeen >= n, {polling: 5, timeout: 10000}, this.sent)
        .catch(() => assert.fail(`the page never saw the ${type} as a pointer event`));
    // Frames between touches are not drawn: only what the next look reads matters.
    await step(this.page, frames, 0);
  }

  async tap(at) {
    await this.send("touchStart", at, 2);
    await this.send("touchEnd", null, 2);
  }

  // Pressed at from, moved by (dx, dy) CSS pixels a frame at a time in a few moves, then lifted.
  async swipe(from, dx, dy, moves = 3) {
    await this.send("touchStart", from, 1);
    for (let i = 1; i <= moves; ++i)
      await this.send("touchMove", {x: from.x + dx * i / moves, y: from.y + dy * i / moves}, 1);
    await this.send("touchEnd", null, 1);
  }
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

// From the first frame to flight as a person gets there: any full-screen ad closed, "tap to play"
// tapped, and the targets' explanation closed where level 1 shows it.
async function toFlight(page, finger) {
  let reply;
  for (let seconds = 0; seconds < 60; seconds += 0.2) {
    reply = await advance(page, 12, ["btnTap", "btnAdClose"]);
    const tap = reply.nodes.btnTap;
    if (tap.scene === "GameScene" && tap.shown && tap.rect) break;
    if (reply.nodes.btnAdClose.shown && reply.nodes.btnAdClose.rect) await finger.tap(middleOf(reply, "btnAdClose"));
  }
  assert.ok(reply.nodes.btnTap.shown, `the start screen came within a minute: ${JSON.stringify(reply.nodes.btnTap)}`);
  await finger.tap(middleOf(reply, "btnTap"));
  for (let seconds = 0; seconds < 20; seconds += 0.2) {
    reply = await advance(page, 12, ["Mosquito", "btnTargetOk", "DragArea"]);
    if (reply.nodes.Mosquito.shown && reply.nodes.DragArea.rect) return middleOf(reply, "DragArea");
    if (reply.nodes.btnTargetOk.shown && reply.nodes.btnTargetOk.rect) await finger.tap(middleOf(reply, "btnTargetOk"));
  }
  assert.fail(`the mosquito did not fly within 20 s of the tap: ${JSON.stringify(reply.nodes)}`);
}

test("level 1 is won by touch with the hint's gestures alone (straight sideways, straight up or down), steering towards the humans the page shows", {timeout: 240000}, async (t) => {
  const context = await browser.createBrowserContext();
  try {
    const {page, lines} = await open(context, server.url, "?seed=1&stepped=1");
    const cdp = await page.createCDPSession();
    const finger = new Finger(page, cdp);
    await finger.watch();
    const area = await toFlight(page, finger);
    const started = Date.now();
    // Game time and looks the level may take before the test gives up on it (a win takes about a
    // quarter of each); the looks bound the wall time where no drag turns the mosquito.
    const budget = 75 * fps;
    const maxSteps = 600;
    let steps = 0;
    // Degrees a CSS pixel of drag turns, measured from each drag (sign included).
    let yawPerPixel = 0.2;
    let pitchPerPixel = 0.2;
    let contactSince = null;
    let stillSince = null;
    let lastPos = null;
    let lastFrame = null;
    let swipes = 0;
    let verticalSwipes = 0;
    let sleeper = false;
    let flying = false;
    let result = null;
    let reply = await advance(page, 0, steered);
    const first = reply.frames;
    for (; steps < maxSteps && reply.frames - first < budget; ++steps) {
      const {txtResult: text, Mosquito: mosquito, Humans: humans, btnTargetOk: ok} = reply.nodes;
      if (text.shown && text.text) {
        result = text.text;
        break;
      }
      // Level 1 holds the mosquito until the first drag has brought up the targets' explanation.
      if (ok.shown && ok.rect) {
        await finger.tap(middleOf(reply, "btnTargetOk"));
        reply = await advance(page, 6, steered);
        continue;
      }
      if (!mosquito.shown || !mosquito.pos) {
        reply = await advance(page, 6, steered);
        continue;
      }
      const pos = mosquito.pos;
      const now = reply.frames / fps;
      if (mosquito.biting) {
        stillSince = null;
        contactSince ??= now;
        // Hold on while it drains, and let go well before the hand comes down.
        if (now - contactSince < 3) {
          reply = await advance(page, 6, steered);
          continue;
        }
      } else {
        contactSince = null;
      }
      // Where it will be once the next drag has turned it: a swipe's worth of flight ahead.
      const dt = lastFrame !== null ? (reply.frames - lastFrame) / fps : 0;
      const ahead = lastPos && dt > 0 ? pos.map((v, i) => v + (v - lastPos[i]) * 0.1 / dt) : pos;
      const moved = lastPos ? Math.hypot(pos[0] - lastPos[0], pos[1] - lastPos[1], pos[2] - lastPos[2]) : 1;
      lastFrame = reply.frames;
      lastPos = pos;
      if (moved > 0.01) flying = true;
      if (!flying || moved > 0.01 || mosquito.biting) stillSince = null;
      else stillSince ??= now;

      // A sleeper's skin lies well below the height the mosquito starts at.
      sleeper ||= (humans.children || []).some((h) => h.skin && h.skin[1] < 1.0);
      const skin = nearestSkin(humans, pos);
      if (!skin) {
        reply = await advance(page, 6, steered);
        continue;
      }
      const to = [skin[0] - ahead[0], skin[1] - ahead[1], skin[2] - ahead[2]];
      let turn = wrap180(heading(to) - heading(mosquito.forward));
      let tilt = Math.max(-28, Math.min(28, pitch(to))) - pitch(mosquito.forward);
      if (mosquito.biting || (stillSince !== null && now - stillSince > 1.5)) {
        // Off the skin (or off whatever holds it) and round: up and half a turn away.
        turn = 120;
        tilt = -20;
        stillSince = null;
        contactSince = null;
      } else if ((Math.abs(turn) < 3 && Math.abs(tilt) < 3) ||
                 (Math.hypot(to[0], to[2]) < 0.8 && Math.abs(turn) > 100)) {
        // On course, or passing too close to turn onto it: fly on (and come round from farther).
        reply = await advance(page, 6, steered);
        continue;
      }
      // Only the gestures the level's hint shows: a drag straight sideways, then one straight up
      // or down.
      const dx = Math.abs(turn) < 3 ? 0 : Math.max(-320, Math.min(320, turn / yawPerPixel));
      const dy = Math.abs(tilt) < 3 ? 0 : Math.max(-120, Math.min(120, tilt / pitchPerPixel));
      if (dx !== 0) {
        await finger.swipe({x: area.x - dx / 2, y: area.y}, dx, 0);
        ++swipes;
      }
      if (dy !== 0) {
        await finger.swipe({x: area.x, y: area.y - dy / 2}, 0, dy);
        ++swipes;
        ++verticalSwipes;
      }
      const before = mosquito.forward;
      reply = await advance(page, 0, steered);
      const afterwards = reply.nodes.Mosquito;
      // A few drags teach how far a pixel turns.
      if (swipes > 6 || !afterwards.forward || afterwards.biting) continue;
      const turned = wrap180(heading(afterwards.forward) - heading(before));
      const tilted = pitch(afterwards.forward) - pitch(before);
      if (Math.abs(dx) > 30 && Math.abs(turned) > 2) {
        const seen = turned / dx;
        if (Math.abs(seen) > 0.02 && Math.abs(seen) < 2) yawPerPixel = 0.5 * yawPerPixel + 0.5 * seen;
      }
      if (Math.abs(dy) > 30 && Math.abs(tilted) > 2) {
        const seen = tilted / dy;
        if (Math.abs(seen) > 0.02 && Math.abs(seen) < 2) pitchPerPixel = 0.5 * pitchPerPixel + 0.5 * seen;
      }
    }
    const gameSeconds = (reply.frames - first) / fps;
    t.diagnostic(`${result ?? "no result"} after ${gameSeconds.toFixed(1)} s of game, ${steps} looks, ` +
                 `${((Date.now() - started) / 1000).toFixed(1)} s of wall time and ${swipes} swipes ` +
                 `(${yawPerPixel.toFixed(3)} degrees of turn a pixel)`);
    assert.equal(result, "Good job !", `the level is won within ${budget / fps} s of game time and ${maxSteps} looks`);
    assert.ok(swipes > 0, "the win took touches");
    assert.ok(sleeper, "the room has a human lying low, reached only by diving");
    assert.ok(verticalSwipes > 0, "the win took drags up or down");
    assert.deepEqual(lines.filter((l) => l.startsWith("pageerror")), []);
  } finally {
    await context.close();
  }
});

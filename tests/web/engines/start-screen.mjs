// The start screen as a person meets it in any engine: reached past the ads, and pressed in the
// ways that are and are not a tap.
import assert from "node:assert/strict";
import {pause} from "./driver.mjs";

// On to the start screen, any full-screen ad closed by touch on the way.
export async function toStartScreen(tab, timeout = 90000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await tab.probe("btnTap");
    if (last.scene === "GameScene" && last.shown) return last;
    const close = await tab.probe("btnAdClose");
    if (close.shown && close.rect) {
      const at = await tab.centreOf("btnAdClose");
      await tab.tap(at.x, at.y);
    }
    await pause(300);
  }
  throw new Error(`the start screen did not come: ${JSON.stringify(last)}`);
}

// A stepped page (?stepped=1) on to the start screen, any full-screen ad closed on the way.
export async function toStartScreenStepped(tab, timeout = 90000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    await tab.step(30);
    last = await tab.probe("btnTap");
    if (last.scene === "GameScene" && last.shown) return last;
    const close = await tab.probe("btnAdClose");
    if (close.shown && close.rect) {
      const at = await tab.centreOf("btnAdClose");
      await tab.fingerDown(at.x, at.y);
      await tab.step(1);
      await tab.fingerUp();
    }
  }
  throw new Error(`the start screen did not come: ${JSON.stringify(last)}`);
}

// Presses on the start screen of a stepped page, whose frames last 1/60 s each whatever the
// machine's load: the travel in CSS px (on a page at density 2) and the frames the finger stays
// down, on both sides of each threshold (10 CSS px, 500 ms = 30 frames). The last starts the
// level; the others must not.
const presses = [
  {what: "a pull down", travel: [0, 60], frames: 8, starts: false},
  {what: "a sideways pull just past the slop", travel: [11, 0], frames: 8, starts: false},
  {what: "a press held just past a long press", travel: [0, 0], frames: 31, starts: false},
  {what: "a press just within both", travel: [0, 9], frames: 29, starts: true},
];

export async function pressesOnTheStartScreen(tab) {
  const at = await tab.centreOf("btnTap");
  const from = {x: Math.round(at.x), y: Math.round(at.y)};
  for (const p of presses) {
    await tab.fingerDown(from.x, from.y);
    await tab.step(1);
    await tab.fingerMove(from.x + p.travel[0], from.y + p.travel[1]);
    await tab.step(p.frames - 1);
    await tab.fingerUp();
    await tab.step(10);
    const started = !(await tab.probe("btnTap")).shown;
    assert.equal(started, p.starts,
                 `${p.what} (${p.travel} CSS px, ${p.frames} frames) ${p.starts ? "starts" : "does not start"} the level`);
  }
}

// How much of the screen's density the canvas is drawn at. A phone's GPU (or a software
// rasteriser) that cannot fill every pixel at its full density in a frame misses frames; the
// host asks this every frame and draws at the scale it returns, while the canvas keeps its size
// on the page. Frames that run long step the scale down; after a while of clean frames it steps
// back up, and a level that failed waits longer before each new try, so it does not flicker
// between two sizes. A change waits while a finger is down, as the pointer's pixels would move
// under it.
window.mosquitoDrawScaleFor = (options = {}) => {
  const o = {
    // Linear scales of the full density: each step draws about 70 % of the pixels above it.
    levels: [1, 0.84, 0.71, 0.59, 0.5],
    // A frame longer than this missed a 60 Hz display's vertical blank.
    longMs: 20,
    // Longer gaps are the page stalling (a download, a scene load, the tab away), not the drawing.
    stallMs: 250,
    // A frame that kept the main thread this long was slow in its own work (a scene load, a
    // collection), which a smaller canvas would not mend.
    busyMs: 8,
    // This many long frames within so many ms of judged frames step down at once (30 frames at
    // 60 Hz, whatever the display's rate).
    longToStepDown: 3,
    withinMs: 500,
    // So many ms of judged frames in a row without a long one step up, once the level above may be
    // tried (300 frames at 60 Hz).
    cleanToStepUpMs: 5000,
    // The wait before a level that failed is tried again, doubled at each failure.
    firstRetryMs: 15000,
    longestRetryMs: 120000,
    // Frames that are not judged: after a change (the resize itself costs one), after a stall or a
    // busy frame (the GPU then takes in the textures and shaders it made), and at the start.
    settleFrames: 2,
    afterBusyFrames: 10,
    startFrames: 60,
    ...options,
  };
  const levels = o.levels;

  let level = 0;
  let wanted = 0;
  let fixed = null;
  let last = null;
  let clock = 0;  // ms of judged frames since the last change or stall
  let clean = 0;  // ms of judged frames since the last long one
  let longAt = [];  // clock at the latest long frames
  let settle = 0;
  const retryAt = levels.map(() => 0);
  const retryMs = levels.map(() => o.firstRetryMs);
  const changes = [];

  const restart = () => {
    clock = 0;
    clean = 0;
    longAt = [];
  };

  const judge = (gap, now) => {
    clock += gap;
    if (gap <= o.longMs) {
      clean += gap;
      if (clean >= o.cleanToStepUpMs && wanted > 0 && now >= retryAt[wanted - 1]) {
        wanted -= 1;
        restart();
      }
      return;
    }
    clean = 0;
    longAt.push(clock);
    longAt = longAt.filter((t) => clock - t < o.withinMs);
    if (longAt.length >= o.longToStepDown && wanted + 1 < levels.length) {
      retryAt[wanted] = now + retryMs[wanted];
      retryMs[wanted] = Math.min(o.longestRetryMs, retryMs[wanted] * 2);
      wanted += 1;
      restart();
    }
  };

  // now: this frame's time in ms; held: a finger (or the mouse button) is down; busy: the previous
  // frame's own time on the main thread in ms. Returns the scale to draw this frame at.
  function frame(now, held, busy = 0) {
    if (fixed !== null) return fixed;
    const gap = last === null ? null : now - last;
    last = now;
    if (gap === null || gap > o.stallMs || busy >= o.busyMs) {
      restart();
      settle = Math.max(settle, gap === null ? o.startFrames : o.afterBusyFrames);
    } else if (settle > 0) {
      settle -= 1;
    } else {
      judge(gap, now);
    }
    if (wanted !== level && !held) {
      level = wanted;
      changes.push({at: now, scale: levels[level]});
      if (changes.length > 50) changes.shift();
      restart();
      settle = o.settleFrames;
    }
    return levels[level];
  }

  // A scale that stays (tests, measurements); null goes back to following the frames.
  function fix(scale) {
    fixed = scale === null || scale === undefined ? null : Number(scale);
    last = null;
    restart();
    settle = 0;
  }

  function state() {
    return {
      scale: fixed !== null ? fixed : levels[level],
      level,
      wanted,
      fixed,
      changes: changes.slice()
    };
  }

  return {frame, fix, state};
};
window.mosquitoDrawScale = window.mosquitoDrawScaleFor();

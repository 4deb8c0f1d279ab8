"""Runs the headless pilot over a plan of seeds in parallel processes and collects its try lines.

Each run is one process: `mosquito --headless --online --autoplay TRIES --seed SEED --prefs FILE`
(with `--hz N` for the frame-rate series, and the pilot's switches for how it plays), starting from
a fresh store of its own, so a seed's tries follow one player's progress. The pilot prints one JSON
object per finished try on standard output.
"""

import concurrent.futures
import csv
import json
import os
import re
import subprocess
import sys
import threading
import time
from dataclasses import dataclass
from typing import Optional

# A fresh store's first-run grant: the balance before a seed's first try.
START_COINS = 500
# Headless frames last 1/60 s unless the game is told another rate.
DEFAULT_HZ = 60

OUTCOMES = ("won", "failed", "smashed", "gave up")
_OUTCOME_OF_RESULT = {
    "Good job !": "won",
    "Level failed !!": "failed",
    "You smashed !": "smashed",
    "gave up": "gave up",
}

CSV_COLUMNS = (
    "series", "seed", "hz", "try", "level", "room", "humans", "obstacles", "result", "outcome",
    "coins", "coins_change", "frames", "seconds", "skin_claimed", "capacity", "skin",
    "speed_level", "speed_price", "blood", "blood_per_second", "bought",
)
# The series: "main" always watches the video that claims a skin, "never" never does, "hz" is the
# frame-rate comparison (played as "main").
SERIES = ("main", "never", "hz")
# The pilot switch of the player who never watches.
NEVER_WATCHES = ("--pilot-no-videos",)


def outcome_of(result: str) -> str:
    """The report's name for a try's headline; anything else is "other"."""
    return _OUTCOME_OF_RESULT.get(result, "other")


@dataclass(frozen=True)
class Run:
    series: str  # "main": the plan's tries; "hz": the frame-rate comparison
    seed: int
    tries: int
    hz: Optional[int] = None  # None: the game's own rate, without --hz
    pilot: tuple = ()  # the pilot's switches


def game_accepts_hz(game: str) -> bool:
    """Whether the game's --help lists a --hz option."""
    try:
        text = subprocess.run([game, "--help"], capture_output=True, text=True, timeout=30).stdout
    except (OSError, subprocess.SubprocessError):
        return False
    return re.search(r"(^|[\s,])--hz(?![\w-])", text) is not None


def command(game: str, run: Run, prefs: str) -> list:
    args = [game, "--headless", "--online", "--autoplay", str(run.tries), "--seed", str(run.seed),
            "--prefs", prefs]
    if run.hz is not None:
        args += ["--hz", str(run.hz)]
    return args + list(run.pilot)


def rows_of_lines(run: Run, lines: list) -> list:
    """The CSV rows of one run's try lines in order, leaving out lines that are no JSON object."""
    hz = run.hz or DEFAULT_HZ
    rows = []
    coins_before = START_COINS
    speed_before = 1
    for line in lines:
        line = line.strip()
        if not line.startswith("{"):
            continue
        try:
            t = json.loads(line)
        except ValueError:
            continue
        if not isinstance(t, dict):
            continue
        coins = int(t.get("coins", 0))
        frames = int(t.get("frames", 0))
        speed_level = int(t.get("speed_level", 1))
        rows.append({
            "series": run.series,
            "seed": run.seed,
            "hz": hz,
            "try": len(rows) + 1,
            "level": int(t.get("level", 0)),
            "room": int(t.get("room", 0)),
            "humans": int(t.get("humans", 0)),
            "obstacles": int(t.get("obstacles", 0)),
            "result": str(t.get("result", "")),
            "outcome": outcome_of(str(t.get("result", ""))),
            "coins": coins,
            "coins_change": coins - coins_before,
            "frames": frames,
            "seconds": round(frames / hz, 3),
            "skin_claimed": bool(t.get("skin_claimed", False)),
            "capacity": int(t.get("capacity", 0)),
            "skin": int(t.get("skin", 0)),
            "speed_level": speed_level,
            "speed_price": int(t.get("speed_price", 0)),
            "blood": float(t.get("blood", 0.0)),
            "blood_per_second": float(t.get("blood_per_second", 0.0)),
            # Speed-ups bought on this try's start screen.
            "bought": max(0, speed_level - speed_before),
        })
        coins_before = coins
        speed_before = speed_level
    return rows


class Progress:
    """A bar on a terminal; on anything else a line at each tenth, so logs stay short."""

    def __init__(self, total: int, stream=sys.stderr, enabled: bool = True):
        self.total = max(1, total)
        self.done = 0
        self.runs_done = 0
        self.runs = 0
        self.stream = stream
        self.enabled = enabled
        self.tty = enabled and hasattr(stream, "isatty") and stream.isatty()
        self.started = time.monotonic()
        self.lock = threading.Lock()
        self._last_tenth = -1

    def add(self, tries: int = 0, run_finished: bool = False):
        with self.lock:
            self.done += tries
            self.runs_done += 1 if run_finished else 0

    def draw(self, final: bool = False):
        if not self.enabled:
            return
        with self.lock:
            share = min(1.0, self.done / self.total)
            elapsed = int(time.monotonic() - self.started)
            text = (f"{self.done}/{self.total} tries, {self.runs_done}/{self.runs} runs, "
                    f"{elapsed // 60}:{elapsed % 60:02d}")
            if self.tty:
                width = 30
                filled = int(share * width)
                self.stream.write(f"\r[{'#' * filled}{'.' * (width - filled)}] {text}\x1b[K")
                if final:
                    self.stream.write("\n")
            else:
                tenth = int(share * 10)
                if tenth != self._last_tenth or (final and self.done < self.total):
                    self._last_tenth = tenth
                    self.stream.write(f"balance: {text}\n")
            self.stream.flush()


class RunFailed(Exception):
    pass


def _play(game: str, run: Run, workdir: str, progress: Progress) -> list:
    name = f"{run.series}-seed{run.seed}-hz{run.hz or 'game'}"
    prefs = os.path.join(workdir, name + ".sqlite3")
    log_path = os.path.join(workdir, name + ".log")
    lines = []
    with open(log_path, "w") as log:
        process = subprocess.Popen(command(game, run, prefs), stdout=subprocess.PIPE, stderr=log,
                                   stdin=subprocess.DEVNULL, text=True)
        for line in process.stdout:
            lines.append(line)
            if line.lstrip().startswith("{"):
                progress.add(tries=1)
        status = process.wait()
    progress.add(run_finished=True)
    if status != 0:
        with open(log_path) as log:
            tail = log.read().strip().splitlines()[-1:] or ["(no output)"]
        raise RunFailed(f"seed {run.seed} ({run.series}, hz {run.hz or 'default'}) exited with "
                        f"status {status}: {tail[0]}")
    return rows_of_lines(run, lines)


def store_dir(memory: str = "/dev/shm") -> Optional[str]:
    """Where the runs keep their stores: a memory file system when there is one (the game saves
    its store many times a second while it bites, and a disk makes each save wait), else the
    default temporary folder (None)."""
    return memory if os.path.isdir(memory) and os.access(memory, os.W_OK | os.X_OK) else None


def longest_first(runs: list) -> list:
    """The plan's indices, the runs of most tries first and, among those, the player who never
    watches first (without skins its tries are the longest), so the processes end together."""
    return sorted(range(len(runs)), key=lambda i: (-runs[i].tries, runs[i].series != "never", i))


def play_all(game: str, runs: list, jobs: int, workdir: str, progress: Progress) -> list:
    """Every run's rows, in plan order. Raises RunFailed naming the first run that failed."""
    progress.runs = len(runs)
    results = [None] * len(runs)
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        futures = {pool.submit(_play, game, runs[i], workdir, progress): i
                   for i in longest_first(runs)}
        pending = set(futures)
        while pending:
            finished, pending = concurrent.futures.wait(pending, timeout=0.25)
            for future in finished:
                results[futures[future]] = future.result()
            progress.draw()
    progress.draw(final=True)
    return [row for rows in results for row in rows]


def write_csv(path: str, rows: list):
    with open(path, "w", newline="") as out:
        writer = csv.DictWriter(out, fieldnames=CSV_COLUMNS)
        writer.writeheader()
        for row in rows:
            writer.writerow({k: (str(v).lower() if isinstance(v, bool) else v)
                             for k, v in row.items()})

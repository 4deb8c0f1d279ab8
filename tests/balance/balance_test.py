"""tools/balance on a tiny plan against the real game, and its figures on made-up tries.

Usage: balance_test.py PATH/TO/mosquito. Exits 77 (skipped) when Debian's matplotlib is missing.
"""

import base64
import csv
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# The tree stays as checked out: no bytecode caches beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(ROOT, "tools", "balance_report"))

try:
    import matplotlib  # noqa: F401
except ImportError:
    print("python3-matplotlib is not installed: skipped")
    sys.exit(77)

import main as balance  # noqa: E402
import page  # noqa: E402
import runs  # noqa: E402
import summary  # noqa: E402

GAME = None
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
FIGURES = ("try-length", "results", "coins", "unlocks", "rooms")


def row(level, seconds, outcome="won", seed=1, try_number=1, room=0, hz=60, coins=515,
        change=15, skin=False):
    return {"series": "main", "seed": seed, "hz": hz, "try": try_number, "level": level,
            "room": room, "humans": 2, "obstacles": 2, "result": "", "outcome": outcome,
            "coins": coins, "coins_change": change, "frames": int(seconds * hz),
            "seconds": seconds, "skin_claimed": skin}


def pictures(html):
    """figure id -> the decoded bytes of its embedded PNG (None when it has none)."""
    found = {}
    for key, body in re.findall(r'<figure id="([^"]+)">(.*?)</figure>', html, re.S):
        data = re.search(r'src="data:image/png;base64,([A-Za-z0-9+/=]+)"', body)
        found[key] = base64.b64decode(data.group(1)) if data else None
    return found


class Figures(unittest.TestCase):
    def test_quantiles_interpolate_between_ranks_and_take_the_ends(self):
        values = [10, 20, 30, 40, 50]
        for q, expected in ((0.0, 10), (0.1, 14), (0.5, 30), (0.9, 46), (1.0, 50)):
            self.assertAlmostEqual(summary.quantile(values, q), expected)
        self.assertEqual(summary.quantile([7], 0.9), 7)
        with self.assertRaises(ValueError):
            summary.quantile([], 0.5)

    def test_the_first_level_over_ninety_seconds_is_the_first_past_it_not_at_it(self):
        rows = [row(1, 30), row(2, 90.0), row(3, 90.02), row(4, 200), row(5, 95)]
        h = summary.headline(rows)
        self.assertEqual(h.first_level_over, 3)
        self.assertEqual(h.longest_level, 4)
        self.assertIsNone(summary.headline([row(1, 90.0)]).first_level_over)

    def test_every_headline_maps_to_its_outcome_and_the_counts_follow(self):
        for result, outcome in (("Good job !", "won"), ("Level failed !!", "failed"),
                                ("You smashed !", "smashed"), ("gave up", "gave up"),
                                ("Watch out..!!", "other")):
            self.assertEqual(runs.outcome_of(result), outcome)
        rows = [row(1, 10, "won", skin=True), row(1, 20, "gave up"), row(2, 30, "smashed"),
                row(2, 40, "failed"), row(2, 50, "won")]
        h = summary.headline(rows)
        self.assertEqual((h.tries, h.wins, h.give_ups, h.skins_claimed), (5, 2, 1, 1))
        counts = summary.outcome_counts(summary.per_level(rows))
        self.assertEqual(counts, {"won": [1, 1], "failed": [0, 1], "smashed": [0, 1],
                                  "gave up": [1, 0]})

    def test_lines_become_rows_with_the_coins_each_try_changed_and_seconds_at_its_rate(self):
        lines = ['VORNE noise\n',
                 '{"level":1,"room":0,"humans":2,"obstacles":2,"result":"Good job !",'
                 '"coins":515,"frames":660,"skin_claimed":false}\n',
                 '[1]\n', '{broken\n',
                 '{"level":2,"room":1,"humans":4,"obstacles":3,"result":"You smashed !",'
                 '"coins":515,"frames":288,"skin_claimed":true}\n']
        rows = runs.rows_of_lines(runs.Run("hz", 4, 2, 144), lines)
        self.assertEqual([r["try"] for r in rows], [1, 2])
        self.assertEqual([r["coins_change"] for r in rows], [15, 0])
        self.assertEqual([r["seconds"] for r in rows], [round(660 / 144, 3), 2.0])
        self.assertEqual(rows[1]["outcome"], "smashed")
        self.assertTrue(rows[1]["skin_claimed"])
        self.assertEqual(runs.rows_of_lines(runs.Run("main", 1, 1), lines)[0]["seconds"], 11.0)

    def test_a_room_counts_as_unlocked_when_first_played_after_the_first_room(self):
        rows = [row(1, 10, try_number=1, room=0), row(2, 10, try_number=2, room=0, skin=True),
                row(3, 10, try_number=3, room=1), row(4, 10, try_number=4, room=0),
                row(5, 10, try_number=5, room=2, skin=True)]
        events = [(e.kind, e.try_number, e.what) for e in summary.unlocks(rows)]
        self.assertEqual(events, [("skin", 2, 1), ("room", 3, 1), ("room", 5, 2), ("skin", 5, 2)])
        self.assertEqual(summary.win_rate_per_room(rows + [row(6, 10, "failed", room=1)]),
                         {0: (3, 3), 1: (1, 2), 2: (1, 1)})

    def test_the_frame_rate_picture_is_drawn_when_there_are_rates_and_explained_when_not(self):
        hz_rows = [dict(row(level, 10 + level, outcome, hz=hz), series="hz")
                   for hz in (30, 60, 144) for level in (1, 2) for outcome in ("won", "failed")]
        main_rows = [row(1, 10), row(2, 20, try_number=2, room=1, skin=True)]
        drawn = balance.sections(main_rows, hz_rows, True, True, {0: "Bedroom"})
        self.assertTrue(drawn[-1].png.startswith(PNG_SIGNATURE))
        absent = balance.sections(main_rows, [], False, True, {})
        self.assertIsNone(absent[-1].png)
        self.assertIn("no --hz option", absent[-1].missing)
        html = page.render("t", "plan", summary.headline(main_rows), absent, "b.csv")
        self.assertIn("no --hz option", html)
        self.assertEqual(set(pictures(html)), set(FIGURES) | {"frame-rates"})

    def test_the_frame_rate_option_is_found_in_the_help_only_when_listed(self):
        with tempfile.TemporaryDirectory() as d:
            for help_text, listed in (("  --hz N   Frames per second", True),
                                      ("  --hz,--rate N", True),
                                      ("  --headless  Run without a window", False),
                                      ("  --hzz N", False)):
                game = os.path.join(d, "game")
                with open(game, "w") as f:
                    f.write(f"#!/bin/sh\necho '{help_text}'\n")
                os.chmod(game, 0o755)
                self.assertEqual(runs.game_accepts_hz(game), listed, help_text)
            self.assertFalse(runs.game_accepts_hz(os.path.join(d, "missing")))


class TinyPlan(unittest.TestCase):
    """Two players of three tries (and one of two at each rate when the game has --hz)."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory(prefix="mosquito-balance-test-")
        cls.out = os.path.join(cls.dir.name, "report")
        done = subprocess.run(
            [sys.executable, os.path.join(ROOT, "tools", "balance_report", "main.py"), "--game",
             GAME, "--seeds", "2", "--first-seed", "3", "--tries", "3", "--hz-seeds", "1",
             "--hz-tries", "2", "--jobs", "2", "--out", cls.out],
            capture_output=True, text=True, timeout=240)
        cls.done = done
        cls.has_hz = runs.game_accepts_hz(GAME)

    @classmethod
    def tearDownClass(cls):
        cls.dir.cleanup()

    def test_the_report_holds_every_picture_and_needs_nothing_outside_it(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        with open(os.path.join(self.out, "balance.html")) as f:
            html = f.read()
        found = pictures(html)
        for key in FIGURES:
            self.assertIn(key, found)
            self.assertTrue(found[key] and found[key].startswith(PNG_SIGNATURE), key)
        self.assertEqual(found["frame-rates"] is not None, self.has_hz)
        self.assertNotRegex(html, r'(src|href)="(https?:)?//')
        self.assertNotIn("<script", html)
        self.assertIn("<th>Tries</th><td>6</td>", html)
        self.assertIn("tries", self.done.stderr, "the progress is shown")

    def test_the_csv_holds_exactly_the_lines_the_pilot_prints_for_each_seed(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        with open(os.path.join(self.out, "balance.csv"), newline="") as f:
            rows = [r for r in csv.DictReader(f) if r["series"] == "main"]
        self.assertEqual(len(rows), 6)
        for seed in (3, 4):
            with tempfile.TemporaryDirectory() as d:
                direct = runs.command(GAME, runs.Run("main", seed, 3), os.path.join(d, "p.sqlite3"))
                printed = subprocess.run(direct, capture_output=True, text=True, timeout=120)
            self.assertEqual(printed.returncode, 0, printed.stderr[-500:])
            lines = [json.loads(line) for line in printed.stdout.splitlines()
                     if line.startswith("{")]
            got = [r for r in rows if int(r["seed"]) == seed]
            self.assertEqual(len(lines), 3)
            self.assertEqual(len(got), 3)
            for number, (line, have) in enumerate(zip(lines, got), start=1):
                self.assertEqual(set(line) - set(runs.CSV_COLUMNS), set(), "no member is lost")
                for key, value in line.items():
                    text = str(value).lower() if isinstance(value, bool) else str(value)
                    self.assertEqual(have[key], text, f"seed {seed} try {number} {key}")
                self.assertEqual(int(have["try"]), number)
                self.assertAlmostEqual(float(have["seconds"]), line["frames"] / 60, places=2)


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)

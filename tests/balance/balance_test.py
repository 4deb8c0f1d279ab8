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
import verdict  # noqa: E402

GAME = None
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
FIGURES = ("try-length", "results", "coins", "skins", "unlocks", "rooms")
# What the pilot's line holds beyond the first members.
NEW_MEMBERS = ("capacity", "skin", "speed_level", "speed_price", "blood", "blood_per_second")


def row(level, seconds, outcome="won", seed=1, try_number=1, room=0, hz=60, coins=515,
        change=15, skin=False, capacity=None, flown=0, speed_level=1, humans=2, obstacles=2,
        bought=0, series="main"):
    capacity = 8 * level if capacity is None else capacity
    return {"series": series, "seed": seed, "hz": hz, "try": try_number, "level": level,
            "room": room, "humans": humans, "obstacles": obstacles, "result": "",
            "outcome": outcome, "coins": coins, "coins_change": change,
            "frames": int(seconds * hz), "seconds": seconds, "skin_claimed": skin,
            "capacity": capacity, "skin": flown, "speed_level": speed_level, "speed_price": 20,
            "blood": float(capacity), "blood_per_second": capacity / seconds if seconds else 0.0,
            "bought": bought}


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

    def test_the_new_members_become_columns_and_a_rise_of_the_speed_level_counts_as_bought(self):
        def line(level, speed_level, **more):
            t = {"level": level, "room": 0, "humans": 2, "obstacles": 2, "result": "Good job !",
                 "coins": 500, "frames": 600, "skin_claimed": False, "capacity": 8 * level,
                 "skin": 2, "speed_level": speed_level, "speed_price": 45, "blood": 8.5,
                 "blood_per_second": 0.85}
            t.update(more)
            return json.dumps(t)
        rows = runs.rows_of_lines(runs.Run("never", 2, 4), [line(1, 3), line(2, 3), line(3, 4),
                                                           line(4, 6)])
        self.assertEqual([r["bought"] for r in rows], [2, 0, 1, 2])
        self.assertEqual([r["capacity"] for r in rows], [8, 16, 24, 32])
        self.assertEqual((rows[0]["skin"], rows[0]["speed_price"], rows[0]["blood"],
                          rows[0]["blood_per_second"]), (2, 45, 8.5, 0.85))
        self.assertEqual(rows[0]["series"], "never")
        self.assertEqual(set(rows[0]), set(runs.CSV_COLUMNS))
        # A line from before these members: the first speed level, nothing bought.
        old = runs.rows_of_lines(runs.Run("main", 1, 1), ['{"level":1,"frames":60}'])
        self.assertEqual((old[0]["speed_level"], old[0]["bought"], old[0]["capacity"]), (1, 0, 0))

    def test_a_level_says_what_it_asks_and_how_often_it_is_won(self):
        rows = [row(7, 40, capacity=48, humans=2, obstacles=3),
                row(7, 60, "smashed", capacity=48, humans=4, obstacles=5),
                row(7, 50, "failed", capacity=56, humans=8, obstacles=4),
                row(7, 44, capacity=56, humans=2, obstacles=4)]
        s = summary.per_level(rows)[0]
        self.assertEqual((s.tries, s.capacity, s.humans, s.obstacles), (4, 52, 4.0, 4.0))
        self.assertAlmostEqual(s.win_rate, 0.5)
        self.assertAlmostEqual(s.blood_per_second, summary.quantile(
            [48 / 40, 48 / 60, 56 / 50, 56 / 44], 0.5))
        self.assertEqual(summary.LevelSpread(1, 0, 0, 0, 0, {}).win_rate, 0.0)

    def test_the_long_level_is_the_first_past_sixty_seconds_and_the_ramp_its_slope_after(self):
        lengths = {1: 30, 2: 60.0, 3: 60.02, 4: 91, 5: 97, 6: 103}
        rows = [row(level, seconds) for level, seconds in lengths.items() for _ in range(3)]
        # A level that one player reached once: no weight in the ramp or the curve's end.
        rows.append(row(7, 20))
        h = summary.headline(rows)
        self.assertEqual((h.first_level_long, h.first_level_over), (3, 4))
        self.assertAlmostEqual(h.ramp, 6.0)
        spreads = summary.per_level(rows)
        self.assertIsNone(summary.ramp_after(spreads, 6))
        self.assertIsNone(summary.headline([row(1, 60.0)]).first_level_long)
        text = verdict.length(spreads)
        self.assertIn("passes 60 s at level 3 (60 s)", text)
        self.assertIn("passes 90 s at level 4 (91 s), where the bar holds 32 units", text)
        self.assertIn("100% of tries are won", text)
        self.assertIn("about 6.0 s a level (6.0 s for won tries), to 103 s at level 6", text)
        self.assertIn("never passes 60 s", verdict.length(summary.per_level([row(1, 59)])))

    def test_levels_group_in_fives_with_their_tries_and_outcomes_summed(self):
        rows = [row(1, 10), row(5, 10, "smashed"), row(6, 10), row(10, 10), row(11, 10, "failed")]
        groups = summary.level_groups(summary.per_level(rows), 5)
        self.assertEqual([(g.first, g.last, g.tries) for g in groups],
                         [(1, 5, 2), (6, 10, 2), (11, 15, 1)])
        self.assertEqual([g.win_rate for g in groups], [0.5, 1.0, 0.0])
        self.assertEqual(groups[0].outcomes["smashed"], 1)

    def test_the_ramp_of_won_tries_is_told_apart_from_the_ramp_of_every_try(self):
        rows = []
        for level, won in ((4, 100), (5, 110), (6, 120)):
            rows += [row(level, won), row(level, 10, "smashed"), row(level, 12, "smashed")]
        spreads = summary.per_level(rows)
        self.assertAlmostEqual(summary.ramp_after(spreads, 4), 0.0)
        self.assertAlmostEqual(summary.ramp_after(spreads, 4, won=True), 10.0)
        self.assertEqual([s.won_median for s in spreads], [100, 110, 120])
        self.assertIsNone(summary.per_level([row(1, 5, "failed")])[0].won_median)

    def test_the_room_that_loses_most_has_the_lowest_share_won_and_ties_go_to_more_tries(self):
        rows = [row(1, 10, room=0), row(1, 10, "failed", room=0),
                row(1, 10, room=1), row(1, 10, "smashed", room=1), row(1, 10, room=1),
                row(1, 10, "gave up", room=1), row(1, 10, room=2), row(1, 10, room=2)]
        self.assertEqual(summary.room_losing_most(rows), (1, 2, 4))
        self.assertIn("The Kitchen loses most: 50% of its 4 tries won, 2 lost",
                      verdict.room(rows, {1: "Kitchen"}))
        self.assertEqual(verdict.room([row(1, 10)], {}), "No room loses a try.")
        self.assertIsNone(summary.room_losing_most([]))

    def test_a_skin_and_a_speed_up_are_weighed_against_the_first_skin_level_by_level(self):
        rows = [row(3, 80, flown=0), row(3, 8, flown=3),  # before the steady levels: left out
                row(5, 40, flown=0), row(5, 20, flown=3), row(5, 90, "smashed", flown=3),
                row(6, 50, flown=0), row(6, 40, flown=0), row(6, 15, flown=3),
                row(7, 10, flown=2),  # no first skin at this level to weigh it against
                row(8, 30, flown=3)]
        self.assertEqual(summary.skin_ratios(rows), {3: (summary.quantile([0.5, 15 / 45], 0.5),
                                                         2)})
        text = verdict.skins(rows)
        self.assertIn("x2.5 58% shorter (2 levels)", text)
        self.assertNotIn("x2 ", text)
        self.assertIn("not compared", verdict.skins([row(5, 10, flown=1)]))
        speed = [row(5, 40, speed_level=2), row(5, 30, speed_level=4, bought=2),
                 row(6, 50, speed_level=3), row(6, 50, speed_level=3, bought=1),
                 row(7, 60, speed_level=2), row(7, 66, speed_level=3), row(7, 60, speed_level=2),
                 row(8, 60, speed_level=2, flown=1), row(8, 10, speed_level=9, flown=1)]
        ratio, levels, more = summary.speed_up_ratio(speed)
        self.assertEqual(levels, 2)  # level 6 flies one speed level, level 8 another skin
        self.assertAlmostEqual(ratio, summary.quantile([0.75, 1.1], 0.5))
        self.assertAlmostEqual(more, 1.5)
        self.assertIn("3 speed-ups were bought", verdict.speed_ups(speed))
        self.assertIn("1.5 speed levels higher than the level's median is 7% shorter (2 levels)",
                      verdict.speed_ups(speed))
        self.assertIsNone(summary.speed_up_ratio(speed[2:4]))
        self.assertIn("no level was won at different speed levels", verdict.speed_ups(speed[2:4]))

    def test_the_players_are_set_side_by_side_at_the_last_level_both_played_well(self):
        watches = [row(level, 20 + level, seed=seed) for seed in range(4) for level in (1, 2)]
        never = [row(1, 31, seed=seed) for seed in range(4)]
        # Three tries at level 2, but by one player of four: too few players to count.
        alone = never + [row(2, 32, seed=0) for _ in range(3)]
        text = verdict.side_by_side({"always watches": watches, "never watches": alone})
        self.assertIn("At level 1,", text)
        self.assertIn("21 s for the player who always watches against 31 s", text)
        # By two players of four: half of them, enough.
        pair = never + [row(2, 32, seed=seed) for seed in (0, 0, 1)]
        self.assertIn("At level 2,", verdict.side_by_side({"a": watches, "b": pair}))
        # Two tries by two players: too few tries.
        few = never + [row(2, 32, seed=seed) for seed in (0, 1)]
        self.assertIn("At level 1,", verdict.side_by_side({"a": watches, "b": few}))
        self.assertEqual(verdict.side_by_side({"always watches": watches}), "")

    def test_the_plan_plays_each_seed_for_both_players_with_the_pilot_switches(self):
        args = balance.parse_args(["--seeds", "2", "--first-seed", "4", "--tries", "5",
                                   "--careful", "--coin-reserve", "40"])
        plan = balance.the_plan(args, with_hz=False)
        self.assertEqual([(r.series, r.seed) for r in plan],
                         [("main", 4), ("main", 5), ("never", 4), ("never", 5)])
        careful = ("--pilot-first-skin", "--pilot-no-speed-ups", "--pilot-early-lift-off",
                   "--pilot-coin-reserve", "40")
        self.assertEqual(plan[0].pilot, careful)
        self.assertEqual(plan[2].pilot, careful + ("--pilot-no-videos",))
        self.assertEqual(runs.command("g", plan[2], "p")[-len(plan[2].pilot):],
                         list(plan[2].pilot))
        for switch, given in (("--first-skin", "--pilot-first-skin"),
                              ("--no-speed-ups", "--pilot-no-speed-ups"),
                              ("--early-lift-off", "--pilot-early-lift-off")):
            self.assertEqual(balance.pilot_switches(balance.parse_args([switch])), (given,))
        self.assertEqual(balance.pilot_switches(balance.parse_args([])), ())
        one = balance.the_plan(balance.parse_args(["--players", "never", "--seeds", "1",
                                                    "--hz-seeds", "1"]), True)
        self.assertEqual([r.series for r in one], ["never", "hz", "hz", "hz"])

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
        players = {"always watches": main_rows,
                   # levels played enough to be a curve, and one played once
                   "never watches": [row(1, 10 + i) for i in range(3)] + [row(2, 15)]}
        drawn = balance.sections(players, hz_rows, True, True, {0: "Bedroom"})
        self.assertTrue(drawn[-1].png.startswith(PNG_SIGNATURE))
        absent = balance.sections(players, [], False, True, {})
        self.assertIsNone(absent[-1].png)
        self.assertIn("no --hz option", absent[-1].missing)
        html = page.render("t", "plan", {"one": summary.headline(main_rows)}, absent, "b.csv")
        self.assertIn("no --hz option", html)
        self.assertEqual(set(pictures(html)), set(FIGURES) | {"frame-rates"})

    def test_the_page_says_what_the_curve_says_first_and_sets_the_players_side_by_side(self):
        watches = [row(1, 10), row(2, 20, try_number=2, room=1, skin=True, flown=1)]
        never = [row(1, 12, series="never"), row(2, 95, "smashed", try_number=2, series="never")]
        players = {"always watches": watches, "never watches": never}
        says = balance.what_the_curve_says(players, {0: "Bedroom", 1: "Kitchen"})
        self.assertEqual(len(says), 3)
        self.assertTrue(says[0].startswith("Player who always watches: the median try"))
        self.assertTrue(says[1].startswith("Player who never watches:"))
        html = page.render("t", "plan", {"A col": summary.headline(watches),
                                         "B col": summary.headline(never)},
                           balance.sections(players, [], False, True, {}), "b.csv", says=says,
                           table_after=1)
        self.assertIn("<thead><tr><th></th><th>A col</th><th>B col</th></tr></thead>", html)
        self.assertIn("<tr><th>Tries smashed</th><td>0 (0%)</td><td>1 (50%)</td></tr>", html)
        order = [html.index(mark) for mark in ('id="says"', 'id="try-length"', 'id="headline"',
                                               'id="results"')]
        self.assertEqual(order, sorted(order), "says, then the first picture, then the table")
        for text in says:
            self.assertIn(text.replace("'", "&#x27;"), html)

    def test_the_longest_runs_start_first_and_the_stores_go_to_memory_when_it_is_there(self):
        plan = [runs.Run("main", 1, 70), runs.Run("never", 1, 70), runs.Run("hz", 1, 24, 30),
                runs.Run("main", 2, 70), runs.Run("never", 2, 70)]
        self.assertEqual(runs.longest_first(plan), [1, 4, 0, 3, 2])
        with tempfile.TemporaryDirectory() as d:
            self.assertEqual(runs.store_dir(d), d)
            self.assertIsNone(runs.store_dir(os.path.join(d, "missing")))
            os.chmod(d, 0o500)
            try:
                if not os.access(d, os.W_OK):  # root writes anywhere
                    self.assertIsNone(runs.store_dir(d))
            finally:
                os.chmod(d, 0o700)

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
        self.assertIn("<th>Tries</th><td>6</td><td>6</td>", html)
        self.assertIn("What the curve says", html)
        self.assertIn("tries", self.done.stderr, "the progress is shown")

    def test_the_csv_holds_exactly_the_lines_the_pilot_prints_for_each_seed_and_player(self):
        self.assertEqual(self.done.returncode, 0, self.done.stderr)
        with open(os.path.join(self.out, "balance.csv"), newline="") as f:
            every = list(csv.DictReader(f))
        for series, pilot in (("main", ()), ("never", runs.NEVER_WATCHES)):
            with self.subTest(series=series):
                self.the_lines_match([r for r in every if r["series"] == series], series, pilot)

    def the_lines_match(self, rows, series, pilot):
        self.assertEqual(len(rows), 6)
        for seed in (3, 4):
            with tempfile.TemporaryDirectory() as d:
                direct = runs.command(GAME, runs.Run(series, seed, 3, pilot=pilot),
                                      os.path.join(d, "p.sqlite3"))
                printed = subprocess.run(direct, capture_output=True, text=True, timeout=120)
            self.assertEqual(printed.returncode, 0, printed.stderr[-500:])
            lines = [json.loads(line) for line in printed.stdout.splitlines()
                     if line.startswith("{")]
            got = [r for r in rows if int(r["seed"]) == seed]
            self.assertEqual(len(lines), 3)
            self.assertEqual(len(got), 3)
            speed_before = 1
            for number, (line, have) in enumerate(zip(lines, got), start=1):
                self.assertEqual(set(line) - set(runs.CSV_COLUMNS), set(), "no member is lost")
                self.assertEqual(set(NEW_MEMBERS) - set(line), set(), "the line has them all")
                self.assertEqual(int(have["bought"]), line["speed_level"] - speed_before)
                speed_before = line["speed_level"]
                if series == "never":
                    self.assertEqual(have["skin_claimed"], "false")
                for key, value in line.items():
                    text = str(value).lower() if isinstance(value, bool) else str(value)
                    self.assertEqual(have[key], text, f"seed {seed} try {number} {key}")
                self.assertEqual(int(have["try"]), number)
                self.assertAlmostEqual(float(have["seconds"]), line["frames"] / 60, places=2)


if __name__ == "__main__":
    GAME = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)

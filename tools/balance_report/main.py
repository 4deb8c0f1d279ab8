"""tools/balance: plays a plan of seeds with the headless pilot and writes the balance report.

Run through tools/balance, which installs the packages, builds the game and picks the job count;
run directly (python3 tools/balance_report/main.py --game PATH) it does only the playing and the
report.
"""

import argparse
import glob
import json
import os
import sys
import tempfile
import time

# The tree stays as checked out: no bytecode caches beside the sources.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import page  # noqa: E402
import plots  # noqa: E402
import runs  # noqa: E402
import summary  # noqa: E402
import verdict  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HZ_RATES = (30, 60, 144)
# The two players: their series in the CSV, and how the report names them.
PLAYERS = {"main": "always watches", "never": "never watches"}


def positive(text: str) -> int:
    value = int(text)
    if value < 1:
        raise argparse.ArgumentTypeError(f"must be at least 1, not {value}")
    return value


def at_least_zero(text: str) -> int:
    value = int(text)
    if value < 0:
        raise argparse.ArgumentTypeError(f"must not be negative, not {value}")
    return value


def parse_args(argv):
    p = argparse.ArgumentParser(
        prog="tools/balance",
        description="The pilot plays SEEDS players of TRIES level tries each, in parallel "
        "processes, and one self-contained HTML page shows try lengths and what drives them, win "
        "rates, coins, skins and unlocks, with the raw tries beside it as CSV. The pilot plays as "
        "a person: it flies its strongest claimed skin, buys speed-ups it has coins to spare for "
        "and lifts off a drawn reaction after the warning, sometimes too late. Each seed is "
        "played twice: by a player who always watches the video that claims a skin and by one "
        "who never does.")
    p.add_argument("--seeds", type=positive, default=8, help="players, one seed each (default 8)")
    p.add_argument("--first-seed", type=at_least_zero, default=1, help="first seed (default 1)")
    p.add_argument("--tries", type=positive, default=70, help="tries per player (default 70)")
    p.add_argument("--hz-seeds", type=at_least_zero, default=2,
                   help="players per frame rate in the 30/60/144 Hz comparison (default 2; 0: "
                   "none); only when the game has --hz")
    p.add_argument("--hz-tries", type=positive, default=24,
                   help="tries per player in that comparison (default 24)")
    p.add_argument("--out", default=os.path.join(ROOT, "build", "balance"),
                   help="folder for balance.html and balance.csv (default build/balance)")
    p.add_argument("--game", default=os.path.join(ROOT, "build", "release", "mosquito"),
                   help="the game (default build/release/mosquito)")
    p.add_argument("--jobs", type=positive, default=os.cpu_count() or 1,
                   help="parallel processes (tools/balance: as ./test picks them)")
    p.add_argument("--no-progress", action="store_true", help="no progress bar")
    p.add_argument("--players", choices=("both", "watches", "never"), default="both",
                   help="the player who always watches the skin's video, the one who never does, "
                   "or both side by side (default both)")
    pilot = p.add_argument_group("how the pilot plays (default: as a person)")
    pilot.add_argument("--careful", action="store_true",
                       help="the careful pilot: --first-skin, --no-speed-ups, --early-lift-off")
    pilot.add_argument("--first-skin", action="store_true", help="keeps the first skin")
    pilot.add_argument("--no-speed-ups", action="store_true", help="buys no speed-up")
    pilot.add_argument("--early-lift-off", action="store_true",
                       help="lifts off every landing well before the hand, at 3.3 s of contact")
    pilot.add_argument("--coin-reserve", type=at_least_zero, default=100, metavar="N",
                       help="coins kept when buying a speed-up (default 100)")
    return p.parse_args(argv)


def room_names(assets: str) -> dict:
    """Room index -> name, from the room files in the order the game reads them (by file name)."""
    names = {}
    for index, path in enumerate(sorted(glob.glob(os.path.join(assets, "rooms", "*.json")))):
        try:
            with open(path) as f:
                names[index] = str(json.load(f).get("name", os.path.basename(path)))
        except (OSError, ValueError, AttributeError):
            names[index] = os.path.basename(path)
    return names


def pilot_switches(args) -> tuple:
    """The game's switches for how the pilot plays."""
    switches = []
    if args.careful or args.first_skin:
        switches.append("--pilot-first-skin")
    if args.careful or args.no_speed_ups:
        switches.append("--pilot-no-speed-ups")
    if args.careful or args.early_lift_off:
        switches.append("--pilot-early-lift-off")
    if args.coin_reserve != 100:
        switches += ["--pilot-coin-reserve", str(args.coin_reserve)]
    return tuple(switches)


def the_plan(args, with_hz: bool) -> list:
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    style = pilot_switches(args)
    plan = []
    if args.players in ("both", "watches"):
        plan += [runs.Run("main", seed, args.tries, pilot=style) for seed in seeds]
    if args.players in ("both", "never"):
        plan += [runs.Run("never", seed, args.tries, pilot=style + runs.NEVER_WATCHES)
                 for seed in seeds]
    if with_hz:
        hz_seeds = range(args.first_seed, args.first_seed + args.hz_seeds)
        plan += [runs.Run("hz", seed, args.hz_tries, hz, pilot=style) for hz in HZ_RATES
                 for seed in hz_seeds]
    return plan


def style_text(args) -> str:
    if args.careful:
        return "The careful pilot: the first skin, no speed-ups, every lift-off well early."
    parts = ["its strongest claimed skin" if not args.first_skin else "the first skin",
             f"speed-ups that leave {args.coin_reserve} coins" if not args.no_speed_ups
             else "no speed-ups",
             "a drawn reaction to the warning" if not args.early_lift_off
             else "every lift-off well early"]
    return "The pilot plays as a person: " + ", ".join(parts) + "."


def sections(players: dict, hz_rows, has_hz: bool, hz_wanted: bool, names: dict) -> list:
    """players: report name -> rows, in the order they are shown."""
    spreads = {label: summary.per_level(rows) for label, rows in players.items()}
    low, high = summary.CASUAL_SECONDS
    watcher = players.get(PLAYERS["main"]) or next(iter(players.values()), [])
    out = [
        page.Section("try-length", "Try length per level, and why",
                     f"Top: game seconds of each try at a level (failed, smashed and given-up "
                     f"tries included), the median and the band of the middle 80%, for each "
                     f"player; shaded {low:.0f}\u2013{high:.0f} s, a casual player's comfortable "
                     f"try; dotted: {summary.LONG_SECONDS:.0f} s. Middle: what the level asks, "
                     f"the blood bar's capacity, and what the player brings, blood per second "
                     f"(dashed, right axis). Bottom: humans and obstacles in the room.",
                     plots.length_and_why(spreads)),
        page.Section("results", "Win rate per level",
                     "The share of each level's tries won (solid) and smashed (dotted), over the "
                     "tries played at it (bars, right axis): where the bars fall, players ran out "
                     "of tries, not of luck.",
                     plots.win_rate(spreads)),
        page.Section("coins", "Coins against the speed-up's price",
                     f"The balance after each try (from the first run's {runs.START_COINS}) and "
                     f"the price of the next speed-up, medians over the seeds; dotted, right "
                     f"axis: the speed level bought so far.",
                     plots.coins(players)),
        page.Section("skins", "The skin flown over tries",
                     "The skin each player who always watches flew at each try (the one who "
                     "never watches flies the first skin throughout).",
                     plots.skin_over_tries(watcher)),
        page.Section("unlocks", "When rooms and skins unlock, over the whole run",
                     "For each player who always watches, the try at which each new room is "
                     "first played and each skin is claimed through its rewarded video, up to "
                     "the last try; dotted: the last unlock of all.",
                     plots.unlock_moments(watcher, names)),
        page.Section("rooms", "Win rate per room",
                     "Share of tries won in each room, all levels together.",
                     plots.win_rate_per_room(players, names)),
    ]
    rates = page.Section("frame-rates", "The same levels at 30, 60 and 144 Hz",
                         "The same players at each frame rate: per level that every rate reached, "
                         "the median try length in game seconds and the share of tries won. A "
                         "game that plays alike at every rate shows bars of one height.")
    if not has_hz:
        rates.missing = ("The game has no --hz option yet, so the frame-rate comparison is left "
                         "out of this report.")
    elif not hz_wanted:
        rates.missing = "The frame-rate comparison was not asked for (--hz-seeds 0)."
    elif not hz_rows:
        rates.missing = "The frame-rate runs finished no try."
    else:
        rates.png = plots.frame_rates(hz_rows)
    out.append(rates)
    return out


def what_the_curve_says(players: dict, names: dict) -> list:
    paragraphs = [verdict.player(f"Player who {label}", rows, names)
                  for label, rows in players.items()]
    both = verdict.side_by_side(players)
    every = [r for rows in players.values() for r in rows]
    return paragraphs + [" ".join(t for t in (both, verdict.skins_and_speed_ups(every)) if t)]


def main(argv=None) -> int:
    args = parse_args(sys.argv[1:] if argv is None else argv)
    if not os.access(args.game, os.X_OK):
        print(f"balance: no game at {args.game} (build it, or give --game)", file=sys.stderr)
        return 2
    has_hz = runs.game_accepts_hz(args.game)
    hz_wanted = args.hz_seeds > 0
    plan = the_plan(args, has_hz and hz_wanted)
    os.makedirs(args.out, exist_ok=True)
    started = time.monotonic()
    progress = runs.Progress(sum(r.tries for r in plan), enabled=not args.no_progress)
    with tempfile.TemporaryDirectory(prefix="mosquito-balance-", dir=runs.store_dir()) as workdir:
        try:
            rows = runs.play_all(args.game, plan, args.jobs, workdir, progress)
        except runs.RunFailed as e:
            print(f"balance: {e}", file=sys.stderr)
            return 1
    took = time.monotonic() - started
    players = {label: [r for r in rows if r["series"] == series]
               for series, label in PLAYERS.items()}
    players = {label: rows for label, rows in players.items() if rows}
    hz_rows = [r for r in rows if r["series"] == "hz"]
    if not players:
        print("balance: the pilot finished no try", file=sys.stderr)
        return 1

    csv_path = os.path.join(args.out, "balance.csv")
    runs.write_csv(csv_path, rows)
    names = room_names(os.path.join(ROOT, "assets"))
    seeds = f"seeds {args.first_seed}\u2013{args.first_seed + args.seeds - 1}"
    who = {"both": "each played by a player who always watches the video that claims a skin "
                   "and by one who never does",
           "watches": "each a player who always watches the video that claims a skin",
           "never": "each a player who never watches the video that claims a skin"}[args.players]
    plan_text = (f"{args.seeds} seeds ({seeds}), {who}, \u00d7 {args.tries} tries, headless and "
                 f"online with test ads, in {args.jobs} parallel processes; played in "
                 f"{took:.0f} s. {style_text(args)}")
    if has_hz and hz_wanted:
        plan_text += (f" Frame rates: {args.hz_seeds} players \u00d7 {args.hz_tries} tries at "
                      f"each of {', '.join(map(str, HZ_RATES))} Hz.")
    headlines = {f"Player who {label}": summary.headline(rows) for label, rows in players.items()}
    text = page.render("Mosquito Bite balance report", plan_text, headlines,
                       sections(players, hz_rows, has_hz, hz_wanted, names), "balance.csv",
                       says=what_the_curve_says(players, names), table_after=1)
    html_path = os.path.join(args.out, "balance.html")
    with open(html_path, "w") as f:
        f.write(text)
    print(html_path)
    print(csv_path)
    return 0


if __name__ == "__main__":
    sys.exit(main())

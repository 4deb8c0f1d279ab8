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

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HZ_RATES = (30, 60, 144)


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
        "processes, and one self-contained HTML page shows try lengths, results, coins, unlocks "
        "and win rates, with the raw tries beside it as CSV.")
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


def the_plan(args, with_hz: bool) -> list:
    seeds = range(args.first_seed, args.first_seed + args.seeds)
    plan = [runs.Run("main", seed, args.tries) for seed in seeds]
    if with_hz:
        hz_seeds = range(args.first_seed, args.first_seed + args.hz_seeds)
        plan += [runs.Run("hz", seed, args.hz_tries, hz) for hz in HZ_RATES for seed in hz_seeds]
    return plan


def sections(main_rows, hz_rows, has_hz: bool, hz_wanted: bool, names: dict) -> list:
    spreads = summary.per_level(main_rows)
    low, high = summary.CASUAL_SECONDS
    out = [
        page.Section("try-length", "Try length per level",
                     f"Game seconds of each try at a level (failed and given-up tries included): "
                     f"the median and the band holding the middle 80% of tries. Shaded: "
                     f"{low:.0f}\u2013{high:.0f} s, a casual player's comfortable try.",
                     plots.try_length(spreads)),
        page.Section("results", "Results per level",
                     "How each try at a level ended: won, failed (a second obstacle), smashed (a "
                     "bite held too long) or given up by the pilot.",
                     plots.results_per_level(spreads)),
        page.Section("coins", "Coins over tries",
                     f"Each player's balance after each try (starting from the first run's "
                     f"{runs.START_COINS}), and the coins earned so far, medians over the players.",
                     plots.coins(main_rows)),
        page.Section("unlocks", "When rooms and skins unlock",
                     "For each player, the try at which each new room is first played and each "
                     "skin is claimed through its rewarded video; the axis ends shortly after "
                     "the last of them.",
                     plots.unlock_moments(main_rows, names)),
        page.Section("rooms", "Win rate per room",
                     "Share of tries won in each room, all levels together.",
                     plots.win_rate_per_room(main_rows, names)),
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
    with tempfile.TemporaryDirectory(prefix="mosquito-balance-") as workdir:
        try:
            rows = runs.play_all(args.game, plan, args.jobs, workdir, progress)
        except runs.RunFailed as e:
            print(f"balance: {e}", file=sys.stderr)
            return 1
    took = time.monotonic() - started
    main_rows = [r for r in rows if r["series"] == "main"]
    hz_rows = [r for r in rows if r["series"] == "hz"]
    if not main_rows:
        print("balance: the pilot finished no try", file=sys.stderr)
        return 1

    csv_path = os.path.join(args.out, "balance.csv")
    runs.write_csv(csv_path, rows)
    names = room_names(os.path.join(ROOT, "assets"))
    seeds = f"seeds {args.first_seed}\u2013{args.first_seed + args.seeds - 1}"
    plan_text = (f"{args.seeds} players ({seeds}) \u00d7 {args.tries} tries, headless and online "
                 f"with test ads, in {args.jobs} parallel processes; played in {took:.0f} s.")
    if has_hz and hz_wanted:
        plan_text += (f" Frame rates: {args.hz_seeds} players \u00d7 {args.hz_tries} tries at "
                      f"each of {', '.join(map(str, HZ_RATES))} Hz.")
    text = page.render("Mosquito Bite balance report", plan_text, summary.headline(main_rows),
                       sections(main_rows, hz_rows, has_hz, hz_wanted, names), "balance.csv")
    html_path = os.path.join(args.out, "balance.html")
    with open(html_path, "w") as f:
        f.write(text)
    print(html_path)
    print(csv_path)
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""The report's pictures, drawn with matplotlib and handed back as PNG bytes."""

import io
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")  # no display: every picture goes to a PNG in memory
import matplotlib.pyplot as plt  # noqa: E402
import matplotlib.ticker  # noqa: E402

import summary  # noqa: E402

COLOURS = {"won": "#3a9d5d", "failed": "#e0a030", "smashed": "#d04a3c", "gave up": "#7a6fb0",
           "other": "#999999"}
HZ_COLOURS = {30: "#5b8bd0", 60: "#3a9d5d", 144: "#d07a3c"}
# One colour per player, in the order the report names them.
PLAYER_COLOURS = ("#24508f", "#d07a3c")


def _png(figure) -> bytes:
    buffer = io.BytesIO()
    figure.savefig(buffer, format="png", dpi=100, bbox_inches="tight")
    plt.close(figure)
    return buffer.getvalue()


def _figure(height: float = 4.2):
    figure, axes = plt.subplots(figsize=(10, height))
    axes.grid(True, alpha=0.3)
    return figure, axes


def _casual_band(axes):
    low, high = summary.CASUAL_SECONDS
    axes.axhspan(low, high, color="#3a9d5d", alpha=0.12,
                 label=f"casual play, {low:.0f}\u2013{high:.0f} s")


def _players(players: dict):
    """(label, colour, value) for each player in order."""
    return [(label, PLAYER_COLOURS[i % len(PLAYER_COLOURS)], value)
            for i, (label, value) in enumerate(players.items())]


def length_and_why(players: dict) -> bytes:
    """players: label -> spreads. Try length per level, and under it what each level asks (the
    bar's capacity, humans, obstacles) and what the player brings (blood per second)."""
    figure, (top, middle, bottom) = plt.subplots(
        3, 1, figsize=(10, 6.4), sharex=True, gridspec_kw={"height_ratios": [2.2, 1.2, 0.9]})
    for axes in (top, middle, bottom):
        axes.grid(True, alpha=0.3)
    _casual_band(top)
    top.axhline(summary.LONG_SECONDS, color="#888888", linestyle=":", linewidth=1)
    for label, colour, spreads in _players(players):
        # The levels after the curve, reached by few players, are dots: their medians are a try
        # or two, not a curve.
        played = summary.well_played(spreads) or spreads
        few = [s for s in spreads if s.level > played[-1].level]
        levels = [s.level for s in played]
        top.fill_between(levels, [s.p10 for s in played], [s.p90 for s in played],
                         color=colour, alpha=0.16)
        top.plot(levels, [s.median for s in played], color=colour, marker=".", markersize=3,
                 label=f"median try, player who {label} (band: 10\u201390%)")
        if few:
            top.scatter([s.level for s in few], [s.median for s in few], color=colour, s=6,
                        alpha=0.4)
        middle.plot([s.level for s in spreads], [s.capacity for s in spreads], color=colour,
                    label=f"bar capacity ({label})")
    top.set_ylabel("try length (game s)")
    top.set_ylim(bottom=0)
    top.legend(loc="upper left", fontsize="small")
    middle.set_ylabel("blood units")
    speed = middle.twinx()
    for label, colour, spreads in _players(players):
        speed.plot([s.level for s in spreads], [s.blood_per_second for s in spreads],
                   color=colour, linestyle="--", linewidth=1,
                   label=f"blood per second ({label})")
    speed.set_ylabel("blood per second")
    speed.set_ylim(bottom=0)
    middle.set_ylim(bottom=0)
    lines, labels = middle.get_legend_handles_labels()
    more, more_labels = speed.get_legend_handles_labels()
    middle.legend(lines + more, labels + more_labels, loc="lower right", fontsize="x-small",
                  ncol=2)
    first = next(iter(players.values()), [])
    levels = [s.level for s in first]
    bottom.plot(levels, [s.humans for s in first], color="#3a9d5d", marker=".",
                label="humans (mean)")
    bottom.plot(levels, [s.obstacles for s in first], color="#7a6fb0", marker=".",
                label="obstacles (mean)")
    bottom.set_ylabel("per level")
    bottom.set_ylim(bottom=0)
    bottom.set_xlabel("level")
    bottom.legend(loc="upper left", fontsize="x-small", ncol=2)
    figure.tight_layout()
    return _png(figure)


# Levels a win-rate point stands for once the run is long: single levels get too few tries.
def _group_size(spreads) -> int:
    levels = max((s.level for s in spreads), default=0)
    return 1 if levels <= 40 else 5


def win_rate(players: dict) -> bytes:
    """players: label -> spreads. The share of tries won per level (per five levels on a long
    run), and the tries behind it."""
    figure, axes = _figure(3.8)
    counts = axes.twinx()
    items = _players(players)
    size = max((_group_size(spreads) for _, _, spreads in items), default=1)
    width = 0.8 * size / max(1, len(items))
    for i, (label, colour, spreads) in enumerate(items):
        groups = summary.level_groups(spreads, size)
        xs = [(g.first + g.last) / 2 for g in groups]
        counts.bar([x + (i - (len(items) - 1) / 2) * width for x in xs], [g.tries for g in groups],
                   width=width, color=colour, alpha=0.18)
        axes.plot(xs, [100.0 * g.win_rate for g in groups], color=colour, marker=".",
                  label=f"tries won, player who {label}")
        axes.plot(xs, [100.0 * g.outcomes.get("smashed", 0) / g.tries for g in groups],
                  color=colour, linestyle=":", linewidth=1.2, label=f"tries smashed ({label})")
    axes.set_zorder(counts.get_zorder() + 1)
    axes.patch.set_visible(False)
    axes.set_ylim(0, 105)
    axes.set_ylabel("share of the tries (%)")
    counts.set_ylabel("tries played (bars)")
    counts.yaxis.set_major_locator(matplotlib.ticker.MaxNLocator(integer=True))
    axes.set_xlabel("level" if size == 1 else f"level (each point: {size} levels)")
    axes.legend(loc="upper center", fontsize="small", ncol=2, bbox_to_anchor=(0.5, -0.16))
    return _png(figure)


def coins(players: dict) -> bytes:
    """players: label -> rows. Balance and the speed-up's price over tries (medians over the
    seeds), and the speed level bought."""
    figure, axes = _figure()
    level_axes = axes.twinx()
    for label, colour, rows in _players(players):
        balance, price, level = defaultdict(list), defaultdict(list), defaultdict(list)
        for r in rows:
            balance[r["try"]].append(r["coins"])
            price[r["try"]].append(r.get("speed_price", 0))
            level[r["try"]].append(r.get("speed_level", 1))
        xs = sorted(balance)
        axes.plot(xs, [summary.quantile(balance[x], 0.5) for x in xs], color=colour,
                  linewidth=2, label=f"balance ({label})")
        axes.plot(xs, [summary.quantile(price[x], 0.5) for x in xs], color=colour,
                  linestyle="--", linewidth=1.2, label=f"next speed-up's price ({label})")
        level_axes.step(xs, [summary.quantile(level[x], 0.5) for x in xs], where="post",
                        color=colour, linestyle=":", linewidth=1.2,
                        label=f"speed level ({label})")
    axes.set_xlabel("try")
    axes.set_ylabel("coins (median over the seeds)")
    axes.set_ylim(bottom=0)
    level_axes.set_ylabel("speed level (median)")
    level_axes.set_ylim(bottom=0)
    lines, labels = axes.get_legend_handles_labels()
    more, more_labels = level_axes.get_legend_handles_labels()
    axes.legend(lines + more, labels + more_labels, loc="upper center", fontsize="small", ncol=3,
                bbox_to_anchor=(0.5, -0.14))
    return _png(figure)


def skin_over_tries(rows) -> bytes:
    """The skin each player flew at each try: each seed thin, the median thick."""
    figure, axes = _figure(3.2)
    by_try = defaultdict(list)
    for seed, tries in summary.by_seed(rows).items():
        xs = [r["try"] for r in tries]
        ys = [r.get("skin", 0) for r in tries]
        for x, y in zip(xs, ys):
            by_try[x].append(y)
        axes.step(xs, ys, where="post", color="#7a6fb0", alpha=0.25, linewidth=0.8)
    xs = sorted(by_try)
    axes.step(xs, [summary.quantile(by_try[x], 0.5) for x in xs], where="post", color="#4a3f80",
              linewidth=2, label="skin flown (median; thin: each seed)")
    names = summary.SKIN_NAMES
    axes.set_yticks(range(len(names)), [f"{i}: {n}" for i, n in enumerate(names)])
    axes.set_ylim(-0.3, len(names) - 0.7)
    axes.set_xlabel("try")
    axes.set_ylabel("skin (sucking speed)")
    axes.legend(loc="lower right")
    return _png(figure)


def unlock_moments(rows, room_names) -> bytes:
    events = summary.unlocks(rows)
    seeds = list(summary.by_seed(rows))
    figure, axes = _figure(max(2.5, 0.45 * len(seeds) + 1.5))
    row_of = {seed: i for i, seed in enumerate(seeds)}
    rooms = [e for e in events if e.kind == "room"]
    skins = [e for e in events if e.kind == "skin"]
    markers = "^sDvP"
    for room in sorted({e.what for e in rooms}):
        these = [e for e in rooms if e.what == room]
        axes.scatter([e.try_number for e in these], [row_of[e.seed] for e in these],
                     marker=markers[room % len(markers)], s=60, zorder=3,
                     label=f"room {room} ({room_names.get(room, '?')}) first played")
    axes.scatter([e.try_number for e in skins], [row_of[e.seed] + 0.2 for e in skins], marker="*",
                 s=110, color="#d04a3c", zorder=3, label="skin claimed")
    axes.set_yticks(range(len(seeds)), [f"seed {s}" for s in seeds])
    axes.set_ylim(-0.6, len(seeds) - 0.2)
    axes.set_xlabel("try")
    # The whole run: the tries after the last unlock show that nothing more comes.
    last_try = max((r["try"] for r in rows), default=1)
    axes.set_xlim(0, last_try + 1)
    last_unlock = max((e.try_number for e in events), default=None)
    if last_unlock is not None:
        axes.axvline(last_unlock, color="#888888", linestyle=":", linewidth=1)
        axes.annotate(f"last unlock: try {last_unlock}", (last_unlock, len(seeds) - 0.4),
                      xytext=(4, 0), textcoords="offset points", fontsize="small",
                      color="#555555")
    axes.legend(loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize="small")
    return _png(figure)


def win_rate_per_room(players: dict, room_names) -> bytes:
    """players: label -> rows. The share of tries won in each room, one bar per player."""
    figure, axes = _figure(3.6)
    items = _players(players)
    tallies = [(label, colour, summary.win_rate_per_room(rows)) for label, colour, rows in items]
    rooms = sorted({room for _, _, tally in tallies for room in tally})
    width = 0.8 / max(1, len(items))
    for i, (label, colour, tally) in enumerate(tallies):
        xs = [j + (i - (len(items) - 1) / 2) * width for j, room in enumerate(rooms)
              if room in tally]
        shown = [room for room in rooms if room in tally]
        bars = axes.bar(xs, [100.0 * tally[r][0] / tally[r][1] for r in shown], width=width,
                        color=colour, label=f"player who {label}")
        for bar, room in zip(bars, shown):
            wins, tries = tally[room]
            axes.annotate(f"{wins}/{tries}", (bar.get_x() + bar.get_width() / 2,
                                              bar.get_height()),
                          ha="center", va="bottom", fontsize="x-small")
    axes.set_xticks(range(len(rooms)), [f"{r}: {room_names.get(r, '?')}" for r in rooms])
    axes.set_ylim(0, 115)
    axes.set_ylabel("tries won (%)")
    axes.set_xlabel("room")
    axes.legend(loc="upper right", fontsize="small")
    return _png(figure)


def frame_rates(rows) -> bytes:
    """Per level that every rate reached: median try length and share won, one bar per rate."""
    rates = sorted({r["hz"] for r in rows})
    spreads = {hz: {s.level: s for s in summary.per_level([r for r in rows if r["hz"] == hz])}
               for hz in rates}
    levels = sorted(set.intersection(*(set(s) for s in spreads.values()))) if rates else []
    figure, (top, bottom) = plt.subplots(2, 1, figsize=(10, 6), sharex=True)
    width = 0.8 / max(1, len(rates))
    for i, hz in enumerate(rates):
        xs = [level + (i - (len(rates) - 1) / 2) * width for level in levels]
        colour = HZ_COLOURS.get(hz, None)
        top.bar(xs, [spreads[hz][lv].median for lv in levels], width=width, color=colour,
                label=f"{hz} Hz")
        won = [100.0 * spreads[hz][lv].outcomes.get("won", 0) / spreads[hz][lv].tries
               for lv in levels]
        bottom.bar(xs, won, width=width, color=colour, label=f"{hz} Hz")
    for axes in (top, bottom):
        axes.grid(True, alpha=0.3)
    top.set_ylabel("median try (game s)")
    top.legend(loc="upper left")
    bottom.set_ylabel("tries won (%)")
    bottom.set_ylim(0, 110)
    bottom.set_xlabel("level")
    if levels:
        bottom.set_xticks(levels)
    return _png(figure)


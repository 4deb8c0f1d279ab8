"""The report's pictures, drawn with matplotlib and handed back as PNG bytes."""

import io
from collections import defaultdict

import matplotlib

matplotlib.use("Agg")  # no display: every picture goes to a PNG in memory
import matplotlib.pyplot as plt  # noqa: E402

import summary  # noqa: E402

COLOURS = {"won": "#3a9d5d", "failed": "#e0a030", "smashed": "#d04a3c", "gave up": "#7a6fb0",
           "other": "#999999"}
HZ_COLOURS = {30: "#5b8bd0", 60: "#3a9d5d", 144: "#d07a3c"}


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


def try_length(spreads) -> bytes:
    figure, axes = _figure()
    levels = [s.level for s in spreads]
    _casual_band(axes)
    axes.fill_between(levels, [s.p10 for s in spreads], [s.p90 for s in spreads], color="#5b8bd0",
                      alpha=0.3, label="10\u201390% of tries")
    axes.plot(levels, [s.median for s in spreads], color="#24508f", marker=".", label="median try")
    axes.set_xlabel("level")
    axes.set_ylabel("try length (game seconds)")
    axes.set_ylim(bottom=0)
    axes.legend(loc="upper left")
    return _png(figure)


def results_per_level(spreads) -> bytes:
    figure, axes = _figure()
    levels = [s.level for s in spreads]
    bottom = [0] * len(spreads)
    counts = summary.outcome_counts(spreads)
    others = [s.outcomes.get("other", 0) for s in spreads]
    if any(others):
        counts["other"] = others
    for name, values in counts.items():
        axes.bar(levels, values, bottom=bottom, color=COLOURS[name], label=name, width=0.85)
        bottom = [b + v for b, v in zip(bottom, values)]
    axes.set_xlabel("level")
    axes.set_ylabel("tries")
    axes.legend(loc="upper right")
    return _png(figure)


def coins(rows) -> bytes:
    figure, axes = _figure()
    seeds = summary.by_seed(rows)
    by_try_balance = defaultdict(list)
    by_try_earned = defaultdict(list)
    for tries in seeds.values():
        earned = 0
        xs, ys = [], []
        for r in tries:
            earned += max(0, r["coins_change"])
            by_try_balance[r["try"]].append(r["coins"])
            by_try_earned[r["try"]].append(earned)
            xs.append(r["try"])
            ys.append(r["coins"])
        axes.plot(xs, ys, color="#c9a227", alpha=0.25, linewidth=0.8)
    xs = sorted(by_try_balance)
    axes.plot(xs, [summary.quantile(by_try_balance[x], 0.5) for x in xs], color="#9a7a10",
              linewidth=2, label="balance (median; thin: each seed)")
    axes.plot(xs, [summary.quantile(by_try_earned[x], 0.5) for x in xs], color="#24508f",
              linestyle="--", linewidth=2, label="coins earned so far (median)")
    axes.set_xlabel("try")
    axes.set_ylabel("coins")
    axes.legend(loc="upper left")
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
    # Unlocks come early: the axis ends a little after the last one, not at the last try.
    last = max((e.try_number for e in events), default=max((r["try"] for r in rows), default=1))
    axes.set_xlim(0, last + max(2, last // 5))
    axes.legend(loc="upper left", bbox_to_anchor=(1.01, 1.0), fontsize="small")
    return _png(figure)


def win_rate_per_room(rows, room_names) -> bytes:
    figure, axes = _figure(3.6)
    tally = summary.win_rate_per_room(rows)
    rooms = list(tally)
    rates = [100.0 * w / n for w, n in tally.values()]
    bars = axes.bar([f"{r}: {room_names.get(r, '?')}" for r in rooms], rates, color="#3a9d5d")
    for bar, (wins, tries) in zip(bars, tally.values()):
        axes.annotate(f"{wins} of {tries}", (bar.get_x() + bar.get_width() / 2, bar.get_height()),
                      ha="center", va="bottom", fontsize="small")
    axes.set_ylim(0, 110)
    axes.set_ylabel("tries won (%)")
    axes.set_xlabel("room")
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


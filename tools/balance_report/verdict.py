"""What the curve says: a few sentences written from the numbers, one paragraph per player."""

import summary


def _level(spread, seconds: float) -> str:
    if spread is None:
        return f"never passes {seconds:.0f} s"
    return f"passes {seconds:.0f} s at level {spread.level} ({spread.median:.0f} s)"


def _shorter(base: float, other: float) -> str:
    share = 100.0 * (base - other) / base if base else 0.0
    return f"{share:.0f}% shorter" if share >= 0 else f"{-share:.0f}% longer"


def length(spreads) -> str:
    """Where the median try passes 60 s and 90 s, what the level asks there, and the ramp after
    it."""
    if not spreads:
        return "no try finished."
    long = summary.first_level_over(spreads, summary.LONG_SECONDS)
    over = summary.first_level_over(spreads, summary.CASUAL_SECONDS[1])
    played = summary.well_played(spreads) or spreads
    last = played[-1]
    text = (f"the median try {_level(long, summary.LONG_SECONDS)} and "
            f"{_level(over, summary.CASUAL_SECONDS[1])}")
    if over is None:
        return text + f" (levels 1\u2013{spreads[-1].level} played; level {last.level}: " \
            f"{last.median:.0f} s)."
    text += (f", where the bar holds {over.capacity:.0f} units, filled at "
             f"{over.blood_per_second:.2f} a second, among {over.humans:.1f} humans and "
             f"{over.obstacles:.1f} obstacles, and {100.0 * over.win_rate:.0f}% of tries are won")
    ramp = summary.ramp_after(spreads, over.level)
    won = summary.ramp_after(spreads, over.level, won=True)
    if ramp is None:
        return text + "."
    text += f"; then it grows about {ramp:.1f} s a level"
    if won is not None:
        text += f" ({won:.1f} s for won tries)"
    return text + f", to {last.median:.0f} s at level {last.level}."


def room(rows, room_names: dict) -> str:
    worst = summary.room_losing_most(rows)
    if worst is None:
        return ""
    index, wins, tries = worst
    if wins == tries:
        return "No room loses a try."
    name = room_names.get(index, f"room {index}")
    return (f"The {name} loses most: {100.0 * wins / tries:.0f}% of its {tries} tries won, "
            f"{tries - wins} lost or given up.")


def _skin_name(skin: int) -> str:
    return summary.SKIN_NAMES[skin] if 0 <= skin < len(summary.SKIN_NAMES) else str(skin)


def skins(rows) -> str:
    """How much shorter a won try is with each skin than with the first, level by level."""
    ratios = summary.skin_ratios(rows)
    if not ratios:
        return "No level was won with the first skin and another, so skins are not compared."
    parts = [f"{_skin_name(skin)} {_shorter(1.0, ratio)} ({levels} levels)"
             for skin, (ratio, levels) in ratios.items()]
    return (f"Against the first skin at the same level (from level {summary.STEADY_LEVEL}), a "
            f"won try is: " + ", ".join(parts) + ".")


def speed_ups(rows) -> str:
    bought = sum(r.get("bought", 0) for r in rows)
    effect = summary.speed_up_ratio(rows)
    text = f"{bought} speed-ups were bought"
    if effect is None:
        return text + "; no level was won at different speed levels with the first skin."
    ratio, levels, more = effect
    return (text + f"; with the first skin, a won try {more:.1f} speed levels higher than the "
            f"level's median is {_shorter(1.0, ratio)} ({levels} levels).")


def player(label: str, rows, room_names: dict) -> str:
    spreads = summary.per_level(rows)
    sentences = [length(spreads), room(rows, room_names)]
    return f"{label}: " + " ".join(s for s in sentences if s)


def skins_and_speed_ups(rows) -> str:
    """Both players' tries together: what a skin and a speed-up do to a try's length."""
    return " ".join(s for s in (skins(rows), speed_ups(rows)) if s)


def side_by_side(players: dict) -> str:
    """The median try of each player at the last level that all of them played well (see
    summary.well_played)."""
    spreads = {name: {s.level: s for s in summary.well_played(summary.per_level(rows))}
               for name, rows in players.items() if rows}
    if len(spreads) < 2:
        return ""
    common = set.intersection(*(set(s) for s in spreads.values()))
    if not common:
        return ""
    level = max(common)
    parts = [f"{spreads[name][level].median:.0f} s for the player who {name}"
             for name in spreads]
    return (f"At level {level}, the last that both played well, the median try takes "
            + " against ".join(parts) + ".")

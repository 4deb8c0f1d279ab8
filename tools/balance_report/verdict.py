"""What the curve says: a few sentences written from the numbers, one paragraph per player."""

import summary

# Tries each player needs at a level for its medians to be set side by side.
MIN_TRIES_TO_COMPARE = 3


def _level(spread, seconds: float) -> str:
    if spread is None:
        return f"never passes {seconds:.0f} s"
    return f"passes {seconds:.0f} s at level {spread.level} ({spread.median:.0f} s)"


def _shorter(base: float, other: float) -> str:
    share = 100.0 * (base - other) / base if base else 0.0
    return f"{share:.0f}% shorter" if share >= 0 else f"{-share:.0f}% longer"


def length(spreads) -> str:
    """Where the median try passes 60 s and 90 s, and the ramp after it."""
    if not spreads:
        return "No try finished."
    long = summary.first_level_over(spreads, summary.LONG_SECONDS)
    over = summary.first_level_over(spreads, summary.CASUAL_SECONDS[1])
    last = spreads[-1]
    text = (f"the median try {_level(long, summary.LONG_SECONDS)} and "
            f"{_level(over, summary.CASUAL_SECONDS[1])}")
    ramp = summary.ramp_after(spreads, over.level) if over else None
    if ramp is not None:
        text += (f", then grows about {ramp:.1f} s a level, to {last.median:.0f} s at level "
                 f"{last.level}.")
    else:
        text += f" (levels 1\u2013{last.level} played; level {last.level}: {last.median:.0f} s)."
    return text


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


def skins(rows) -> str:
    """Seconds per unit of blood of won tries by skin, against the first skin."""
    by_skin = summary.seconds_per_unit_by_skin(rows)
    if not by_skin:
        return ""
    base = by_skin.get(0)
    parts = []
    for skin, (value, wins) in by_skin.items():
        name = summary.SKIN_NAMES[skin] if 0 <= skin < len(summary.SKIN_NAMES) else str(skin)
        part = f"{name} {value:.2f} s ({wins} wins"
        if base and skin != 0:
            part += f", {_shorter(base[0], value)}"
        parts.append(part + ")")
    where = f"from level {summary.STEADY_LEVEL}"
    if len(parts) == 1:
        return (f"Won tries {where} take {value:.2f} s per unit of blood with the only skin "
                f"flown, {name}.")
    return f"Per unit of blood, won tries {where} take: " + ", ".join(parts) + "."


def speed_ups(rows) -> str:
    bought = sum(r.get("bought", 0) for r in rows)
    effect = summary.speed_up_effect(rows)
    text = f"{bought} speed-ups bought"
    if effect is None or effect[0] is None or effect[1] is None:
        return text + "; too few speed levels flown with the first skin to compare them."
    low, high, split = effect
    return (text + f"; with the first skin, won tries above speed level {split:.0f} take "
            f"{high:.2f} s per unit against {low:.2f} s at or below it: "
            f"{_shorter(low, high)}.")


def player(label: str, rows, room_names: dict) -> str:
    spreads = summary.per_level(rows)
    sentences = [length(spreads), room(rows, room_names), skins(rows), speed_ups(rows)]
    return f"{label}: " + " ".join(s for s in sentences if s)


def side_by_side(players: dict) -> str:
    """The median try of each player at the last level all of them reached with a few tries
    each (any last level in common when none has that many)."""
    spreads = {name: {s.level: s for s in summary.per_level(rows)}
               for name, rows in players.items() if rows}
    if len(spreads) < 2:
        return ""
    common = set.intersection(*(set(s) for s in spreads.values()))
    if not common:
        return ""
    enough = [lv for lv in common
              if all(s[lv].tries >= MIN_TRIES_TO_COMPARE for s in spreads.values())]
    level = max(enough or common)
    parts = [f"{spreads[name][level].median:.0f} s for the player who {name}"
             for name in spreads]
    return (f"At level {level}, the last both reached with a few tries each, the median try takes "
            + " against ".join(parts) + ".")

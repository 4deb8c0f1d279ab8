"""Figures drawn from the tries: per-level spreads, the headline table, unlock moments."""

from collections import defaultdict
from dataclasses import dataclass
from typing import Optional

from runs import OUTCOMES

# A casual player's comfortable try: between these many seconds of play.
CASUAL_SECONDS = (20.0, 90.0)


def quantile(values, q: float) -> float:
    """Linear interpolation between the closest ranks (numpy's default), q in [0, 1]."""
    ordered = sorted(values)
    if not ordered:
        raise ValueError("no values")
    position = q * (len(ordered) - 1)
    low = int(position)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


@dataclass
class LevelSpread:
    level: int
    tries: int
    median: float
    p10: float
    p90: float
    outcomes: dict  # outcome name -> count


def per_level(rows) -> list:
    """One spread per level that was tried, in level order."""
    seconds = defaultdict(list)
    outcomes = defaultdict(lambda: defaultdict(int))
    for r in rows:
        seconds[r["level"]].append(r["seconds"])
        outcomes[r["level"]][r["outcome"]] += 1
    return [
        LevelSpread(level, len(s), quantile(s, 0.5), quantile(s, 0.1), quantile(s, 0.9),
                    dict(outcomes[level]))
        for level, s in sorted(seconds.items())
    ]


@dataclass
class Headline:
    tries: int
    wins: int
    first_level_over: Optional[int]  # the first level whose median try exceeds the casual top
    first_level_over_median: Optional[float]
    longest_level: Optional[int]
    longest_median: Optional[float]
    skins_claimed: int
    give_ups: int


def headline(rows) -> Headline:
    spreads = per_level(rows)
    over = next((s for s in spreads if s.median > CASUAL_SECONDS[1]), None)
    longest = max(spreads, key=lambda s: s.median, default=None)
    return Headline(
        tries=len(rows),
        wins=sum(1 for r in rows if r["outcome"] == "won"),
        first_level_over=over.level if over else None,
        first_level_over_median=over.median if over else None,
        longest_level=longest.level if longest else None,
        longest_median=longest.median if longest else None,
        skins_claimed=sum(1 for r in rows if r["skin_claimed"]),
        give_ups=sum(1 for r in rows if r["outcome"] == "gave up"),
    )


def by_seed(rows) -> dict:
    """Each seed's rows in try order."""
    seeds = defaultdict(list)
    for r in rows:
        seeds[r["seed"]].append(r)
    for tries in seeds.values():
        tries.sort(key=lambda r: r["try"])
    return dict(sorted(seeds.items()))


@dataclass
class Unlock:
    seed: int
    try_number: int
    level: int
    kind: str  # "room" or "skin"
    what: int  # the room index, or the count of skins claimed so far


def unlocks(rows) -> list:
    """The try at which each seed first plays each room after its first, and each claimed skin."""
    events = []
    for seed, tries in by_seed(rows).items():
        seen = set()
        skins = 0
        for r in tries:
            if r["room"] not in seen:
                if seen:
                    events.append(Unlock(seed, r["try"], r["level"], "room", r["room"]))
                seen.add(r["room"])
            if r["skin_claimed"]:
                skins += 1
                events.append(Unlock(seed, r["try"], r["level"], "skin", skins))
    return events


def win_rate_per_room(rows) -> dict:
    """room -> (wins, tries)."""
    tally = defaultdict(lambda: [0, 0])
    for r in rows:
        tally[r["room"]][1] += 1
        if r["outcome"] == "won":
            tally[r["room"]][0] += 1
    return {room: tuple(t) for room, t in sorted(tally.items())}


def outcome_counts(spreads) -> dict:
    """outcome -> list of counts in the spreads' level order (every outcome, zeros included)."""
    return {name: [s.outcomes.get(name, 0) for s in spreads] for name in OUTCOMES}

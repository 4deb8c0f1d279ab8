"""Figures drawn from the tries: per-level spreads, the headline table, unlock moments."""

from collections import defaultdict
from dataclasses import dataclass
from typing import Optional

from runs import OUTCOMES

# A casual player's comfortable try: between these many seconds of play.
CASUAL_SECONDS = (20.0, 90.0)
# Where a try starts to feel long.
LONG_SECONDS = 60.0
# A level's median counts for the curve's ramp and its end when this many tries were played there,
# by at least half the players; the last levels, reached by one or two seeds, say little.
MIN_TRIES = 3
# From this level on the room's population no longer grows, so seconds per unit of blood compare
# fairly between skins and speed levels there.
STEADY_LEVEL = 5
# Strength of each skin index, as the skin screen shows it.
SKIN_NAMES = ("x1", "x1.5", "x2", "x2.5")


def quantile(values, q: float) -> float:
    """Linear interpolation between the closest ranks (numpy's default), q in [0, 1]."""
    ordered = sorted(values)
    if not ordered:
        raise ValueError("no values")
    position = q * (len(ordered) - 1)
    low = int(position)
    high = min(low + 1, len(ordered) - 1)
    return ordered[low] + (ordered[high] - ordered[low]) * (position - low)


def mean(values) -> float:
    values = list(values)
    return sum(values) / len(values) if values else 0.0


@dataclass
class LevelSpread:
    level: int
    tries: int
    median: float
    p10: float
    p90: float
    outcomes: dict  # outcome name -> count
    # What the level asks: the bar's capacity (median of its tries), humans and obstacles (means)
    capacity: float = 0.0
    humans: float = 0.0
    obstacles: float = 0.0
    # What the player brings: blood per second of its tries (median)
    blood_per_second: float = 0.0
    # The median of the won tries alone; None without a win
    won_median: Optional[float] = None
    # Players (seeds) who played the level
    seeds: int = 1

    @property
    def win_rate(self) -> float:
        return self.outcomes.get("won", 0) / self.tries if self.tries else 0.0


def per_level(rows) -> list:
    """One spread per level that was tried, in level order."""
    by_level = defaultdict(list)
    for r in rows:
        by_level[r["level"]].append(r)
    spreads = []
    for level, tries in sorted(by_level.items()):
        seconds = [r["seconds"] for r in tries]
        won = [r["seconds"] for r in tries if r["outcome"] == "won"]
        outcomes = defaultdict(int)
        for r in tries:
            outcomes[r["outcome"]] += 1
        spreads.append(LevelSpread(
            level, len(tries), quantile(seconds, 0.5), quantile(seconds, 0.1),
            quantile(seconds, 0.9), dict(outcomes),
            capacity=quantile([r.get("capacity", 0) for r in tries], 0.5),
            humans=mean(r["humans"] for r in tries),
            obstacles=mean(r["obstacles"] for r in tries),
            blood_per_second=quantile([r.get("blood_per_second", 0.0) for r in tries], 0.5),
            won_median=quantile(won, 0.5) if won else None,
            seeds=len({r["seed"] for r in tries})))
    return spreads


@dataclass
class LevelGroup:
    first: int
    last: int
    tries: int
    outcomes: dict

    @property
    def win_rate(self) -> float:
        return self.outcomes.get("won", 0) / self.tries if self.tries else 0.0


def level_groups(spreads, size: int) -> list:
    """The spreads' tries and outcomes summed over runs of `size` levels (1-5, 6-10, ...)."""
    groups = {}
    for s in spreads:
        first = (s.level - 1) // size * size + 1
        g = groups.setdefault(first, LevelGroup(first, first + size - 1, 0, defaultdict(int)))
        g.tries += s.tries
        for name, count in s.outcomes.items():
            g.outcomes[name] += count
    return [groups[k] for k in sorted(groups)]


def first_level_over(spreads, seconds: float):
    """The first spread whose median try is longer than seconds, or None."""
    return next((s for s in spreads if s.median > seconds), None)


def well_played(spreads) -> list:
    """The spreads of levels with at least MIN_TRIES tries by at least half the players."""
    players = max((s.seeds for s in spreads), default=0)
    return [s for s in spreads if s.tries >= MIN_TRIES and 2 * s.seeds >= players]


def ramp_after(spreads, level: int, won: bool = False) -> Optional[float]:
    """Seconds a level the median try (won: of the won tries) grows by from level on, over the
    well-played levels: the least-squares slope; None when fewer than two levels are there."""
    points = [(s.level, s.won_median if won else s.median) for s in well_played(spreads)
              if s.level >= level and (s.won_median is not None or not won)]
    if len(points) < 2:
        return None
    mx = mean(x for x, _ in points)
    my = mean(y for _, y in points)
    spread = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / spread


def steady(rows) -> list:
    """The tries from STEADY_LEVEL on, or all of them when none got there."""
    later = [r for r in rows if r["level"] >= STEADY_LEVEL]
    return later or list(rows)


def _won_by_level(rows) -> dict:
    """level -> its won tries, over the steady levels."""
    levels = defaultdict(list)
    for r in steady(rows):
        if r["outcome"] == "won":
            levels[r["level"]].append(r)
    return levels


def skin_ratios(rows) -> dict:
    """skin index -> (the median over levels of its won tries' median length against the first
    skin's at the same level, levels compared), for each other skin flown at a level the first
    skin was flown at too. Level by level, so a skin flown only late is not made to look slow."""
    ratios = defaultdict(list)
    for tries in _won_by_level(rows).values():
        by_skin = defaultdict(list)
        for r in tries:
            by_skin[r.get("skin", 0)].append(r["seconds"])
        if 0 not in by_skin:
            continue
        base = quantile(by_skin[0], 0.5)
        for skin, seconds in by_skin.items():
            if skin != 0 and base > 0:
                ratios[skin].append(quantile(seconds, 0.5) / base)
    return {skin: (quantile(r, 0.5), len(r)) for skin, r in sorted(ratios.items())}


def speed_up_ratio(rows):
    """Won tries with the first skin, level by level: those flown above the level's median speed
    level against those at or below it. (median over levels of the length ratio, levels compared,
    mean speed levels more); None when no level has both."""
    ratios, more = [], []
    for tries in _won_by_level(rows).values():
        tries = [r for r in tries if r.get("skin", 0) == 0]
        if not tries:
            continue
        middle = quantile([r.get("speed_level", 1) for r in tries], 0.5)
        low = [r for r in tries if r.get("speed_level", 1) <= middle]
        high = [r for r in tries if r.get("speed_level", 1) > middle]
        if not low or not high:
            continue
        base = quantile([r["seconds"] for r in low], 0.5)
        if base <= 0:
            continue
        ratios.append(quantile([r["seconds"] for r in high], 0.5) / base)
        more.append(mean(r.get("speed_level", 1) for r in high) -
                    mean(r.get("speed_level", 1) for r in low))
    if not ratios:
        return None
    return quantile(ratios, 0.5), len(ratios), mean(more)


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
    smashed: int = 0
    first_level_long: Optional[int] = None  # the first level whose median passes LONG_SECONDS
    first_level_long_median: Optional[float] = None
    ramp: Optional[float] = None  # seconds a level from the first level over the casual top
    speed_ups: int = 0


def headline(rows) -> Headline:
    spreads = per_level(rows)
    over = first_level_over(spreads, CASUAL_SECONDS[1])
    long = first_level_over(spreads, LONG_SECONDS)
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
        smashed=sum(1 for r in rows if r["outcome"] == "smashed"),
        first_level_long=long.level if long else None,
        first_level_long_median=long.median if long else None,
        ramp=ramp_after(spreads, over.level) if over else None,
        speed_ups=sum(r.get("bought", 0) for r in rows),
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


def room_losing_most(rows):
    """(room, wins, tries) of the room with the lowest share of tries won (ties: more tries), or
    None without tries."""
    tally = win_rate_per_room(rows)
    if not tally:
        return None
    room = min(tally, key=lambda k: (tally[k][0] / tally[k][1], -tally[k][1], k))
    return (room,) + tally[room]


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

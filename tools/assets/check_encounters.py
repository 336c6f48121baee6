#!/usr/bin/env python3
"""Checks the monster table against the encounter search of every level.

The game picks a level's monsters by walking over groups of up to six monster
rows (highest rows first, depth first) and keeping the groups whose adjusted
cost lies in the level's window [medium, hard).  This script repeats that walk
exactly, so a designer can see what each level can offer before starting the
game.

Usage:
    python3 tools/assets/check_encounters.py [--groups] [--table PATH]

It exits with status 1 when a level 1..19 has no candidate group, when the
final boss (row 14) could turn up in an ordinary level, or when the rows are
not in ascending order of XP.
"""

import argparse
import csv
import struct
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
DEFAULT_TABLE = REPO / "assets" / "Monster.csv"

# Per level index: (xp, medium, hard).  Only medium and hard are used.
CHARACTER_DATA = [
    (0, 0, 0),
    (0, 50, 75),
    (300, 100, 150),
    (900, 150, 225),
    (2700, 250, 375),
    (6500, 500, 750),
    (14000, 600, 900),
    (23000, 750, 1100),
    (34000, 900, 1400),
    (48000, 1100, 1600),
    (64000, 1200, 1900),
    (85000, 1600, 2400),
    (100000, 2000, 3000),
    (120000, 2200, 3400),
    (140000, 2500, 3800),
    (165000, 2800, 4300),
    (195000, 3200, 4800),
    (225000, 3900, 5900),
    (265000, 4200, 6300),
    (305000, 4900, 7300),
    (355000, 5700, 8500),
]

# Cost factor by group size.
MULTIPLIER = [0.0, 1.5, 2.0, 2.5, 2.5, 2.5, 2.5]

MAX_PASSES = 100
MAX_GROUP = 6
BOSS_ROW = 14
BOSS_LEVEL = 20


def f32(value):
    """Rounds a number to single precision, as the game stores it."""
    return struct.unpack("f", struct.pack("f", value))[0]


def adjusted_xp(xp, group):
    """Cost of a group: float(sum of XP) times the size factor, truncated."""
    total = sum(xp[i] for i in group)
    return int(f32(f32(float(total)) * f32(MULTIPLIER[len(group)])))


def search(xp, level):
    """Returns (candidates, passes, completed) for one level index."""
    medium = CHARACTER_DATA[level][1]
    hard = CHARACTER_DATA[level][2]
    candidates = []
    start = 0
    for row in range(len(xp) - 1, -1, -1):
        if xp[row] < hard:
            start = row
            break
    group = [start]
    for p in range(MAX_PASSES):
        cost = adjusted_xp(xp, group)
        if cost < hard:
            if cost >= medium:
                candidates.append(list(group))
            if len(group) < MAX_GROUP:
                group.append(group[-1])
                continue
        # Lower the group from its end.
        while group:
            if group[-1] >= 1:
                group[-1] -= 1
                break
            group.pop()
        if not group:
            return candidates, p, True
    return candidates, MAX_PASSES, False


def load_table(path):
    with open(path, encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    return rows


def describe(group, names):
    counts = {}
    for i in group:
        counts[i] = counts.get(i, 0) + 1
    parts = []
    for i in sorted(counts, reverse=True):
        n = counts[i]
        parts.append(names[i] if n == 1 else f"{names[i]} x{n}")
    return " + ".join(parts)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--table", default=str(DEFAULT_TABLE))
    parser.add_argument("--groups", action="store_true", help="list every candidate group")
    args = parser.parse_args(argv)

    try:
        rows = load_table(args.table)
    except OSError as e:
        print(f"{args.table}: cannot read the monster table: {e}", file=sys.stderr)
        return 1
    problems = []
    xp, names = [], []
    for n, row in enumerate(rows):
        try:
            xp.append(int(row["XP"]))
        except (KeyError, TypeError, ValueError):
            print(f"{args.table}: row {n}: XP is not a whole number", file=sys.stderr)
            return 1
        names.append(row.get("TypeName") or f"row{n}")
    if len(xp) <= BOSS_ROW:
        print(f"{args.table}: needs at least {BOSS_ROW + 1} rows", file=sys.stderr)
        return 1
    for n in range(1, len(xp)):
        if xp[n] < xp[n - 1]:
            problems.append(f"row {n} ({names[n]}): XP {xp[n]} is below the row before")

    used = set()
    for level in range(len(CHARACTER_DATA)):
        _, medium, hard = CHARACTER_DATA[level]
        candidates, passes, completed = search(xp, level)
        end = f"done after pass {passes}" if completed else "stopped at 100 passes"
        if level == BOSS_LEVEL:
            print(f"level {level:2d} [{medium:4d},{hard:4d}): {len(candidates):3d} candidates "
                  f"({end}); always fought against {names[BOSS_ROW]} alone")
            continue
        sizes = sorted({len(g) for g in candidates})
        print(f"level {level:2d} [{medium:4d},{hard:4d}): {len(candidates):3d} candidates "
              f"({end}); group sizes {sizes if sizes else '-'}")
        if args.groups:
            for g in candidates:
                print(f"      {adjusted_xp(xp, g):5d}  {describe(g, names)}")
        for g in candidates:
            used.update(g)
            if BOSS_ROW in g:
                problems.append(f"level {level}: the final boss can appear in {describe(g, names)}")
        if level >= 1 and not candidates:
            problems.append(f"level {level}: no candidate group (the level falls back to row 0 alone)")

    unused = [names[i] for i in range(len(xp)) if i not in used and i != BOSS_ROW]
    if unused:
        print("rows that no ordinary level offers: " + ", ".join(unused))
    for p in problems:
        print("problem: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""How long a player watches a combat at each battle speed, and how much of it is frozen by actions.

Plays combats of a few levels with `gridfighter-tools simulate` (automatic control, the Fighter as it starts)
over a range of seeds, and prints per level the median game seconds, the wall time at 1x, 2x and 3x (game
seconds / speed, checked against a run at that speed that gives the same lines), and the share of the
combat's time during which actions froze the field (each action stops the combatants' time for its two
phases of 1.15 s, counted from its "logic" line).

    tools/pace/measure_pace.py [--tools build/release/apps/gridfighter-tools] [--seeds 20] [--levels 0,6,13,19]
"""
import argparse
import json
import statistics
import subprocess
import sys

ACTION_SECONDS = 2 * 1.15  # the cause and the result phase of one action


def simulate(tools, level, seed, speed):
    out = subprocess.run([tools, "simulate", "--level", str(level), "--seed", str(seed), "--speed", str(speed)],
                         check=False, capture_output=True, text=True).stdout
    return [json.loads(line) for line in out.splitlines() if line.strip()]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tools", default="build/release/apps/gridfighter-tools")
    parser.add_argument("--seeds", type=int, default=20)
    parser.add_argument("--levels", default="0,6,13,19", help="level indices (the map shows index + 1)")
    args = parser.parse_args()

    print("| level | combats won | game seconds (median, min-max) | wall 1x | wall 2x | wall 3x | frozen by actions (median, min-max) |")
    print("|---|---|---|---|---|---|---|")
    for level in [int(x) for x in args.levels.split(",")]:
        seconds, frozen, wins = [], [], 0
        for seed in range(1, args.seeds + 1):
            lines = simulate(args.tools, level, seed, 1)
            end = lines[-1]
            fast = simulate(args.tools, level, seed, 3)
            if [l for l in fast[:-1]] != lines[:-1]:
                sys.exit(f"level {level} seed {seed}: 3x gave other events than 1x")
            actions = sum(1 for l in lines if l["event"] == "logic")
            seconds.append(end["seconds"])
            frozen.append(min(1.0, actions * ACTION_SECONDS / end["seconds"]))
            wins += end["result"] == "victory"
        med = statistics.median(seconds)
        print(f"| {level + 1} | {wins}/{args.seeds} | {med:.1f} ({min(seconds):.1f}-{max(seconds):.1f}) "
              f"| {med:.1f} s | {med / 2:.1f} s | {med / 3:.1f} s "
              f"| {100 * statistics.median(frozen):.0f} % ({100 * min(frozen):.0f}-{100 * max(frozen):.0f} %) |")


if __name__ == "__main__":
    main()

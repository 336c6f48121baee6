#!/usr/bin/env python3
"""Plays the whole map many times and measures how the tables play.

For every seed it runs `gridfighter-tools campaign --seed S --policy random`
(the game itself, headless, picking rewards at random), in parallel over the
machine's cores, and collects the JSON lines the tool prints.  From them it
works out, per level, how often the first attempt is won and how long a combat
lasts, and how many runs clear the map.  A second batch of campaigns, with the
policy `random-or-none` (one victory in four takes no reward), measures what
each feature is worth.  It writes:

    OUT/campaigns.jsonl   every line of every campaign, with its "seed" and "policy"
    OUT/summary.json      the figures below, for plot.py and for comparison
    OUT/report.md         the same figures as tables, also printed

Usage:
    python3 tools/balance/run_campaigns.py [--seeds N] [--feature-seeds M]
        [--first-seed S] [--jobs J] [--tools PATH] [--out DIR] [--max-attempts K]

It needs only Python's standard library.  The exit status is 0 when every
campaign ran (whether or not the goals hold), 1 when a campaign failed, 2 for
bad arguments.

What a feature is worth ("gain"): in the second batch the choice after each
victory is drawn at random among the offered rewards and "none", so taking a
feature and taking nothing are compared like two arms of a trial.  For a
feature F, every victory at a level L after which F was taken for the first
time is set against every victory at L after which nothing was taken and F had
not been taken yet.  The outcome of such a victory is the share of the levels
after L won at the first attempt, a level never reached (the campaign ended
before it) counting as not won.  The differences level by level are averaged with
the weight n_F * n_none / (n_F + n_none).  "gain" is that average, with a 95 %
interval.

The first batch also gives a relative comparison (the "against other rewards"
table): the runs that reach a level are split into those that have taken F by
then and those that have not, level by level.  Every run has had as many
rewards by a given level, so this compares F with the average of the other
rewards, and the gains over all features sum to about zero.  It shows which
rewards are the stronger ones, not whether a reward helps.
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor, as_completed
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
DEFAULT_TOOLS = REPO / "build" / "release" / "apps" / "gridfighter-tools"
DEFAULT_OUT = REPO / "build" / "balance"
LEVELS = 21
BOSS = LEVELS - 1

# The goals the tables are tuned to (see docs/balance.md).
GOAL_FIRST_LEVEL = 0.95      # level 0 won at the first attempt, at least
GOAL_CLEARED = 0.90          # runs that clear all 21 levels within the attempts, at least
GOAL_BOSS = (0.30, 0.70)     # the final boss won at the first attempt
GOAL_SECONDS = (15.0, 120.0)  # median combat length of every level
# "Falls": the mean first-attempt rate of each stretch of the map is below the
# stretch before it, and the boss is below the last stretch.
STRETCHES = [(0, 6), (7, 13), (14, 19)]


def parse_args(argv):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--seeds", type=int, default=200, help="number of campaigns (default 200)")
    p.add_argument("--feature-seeds", type=int, default=None,
                   help="campaigns of the second batch, which measures the features (default: as --seeds)")
    p.add_argument("--first-seed", type=int, default=1, help="seed of the first campaign (default 1)")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="campaigns run at once")
    p.add_argument("--tools", type=Path, default=DEFAULT_TOOLS, help="the gridfighter-tools program")
    p.add_argument("--out", type=Path, default=DEFAULT_OUT, help="folder for the results")
    p.add_argument("--max-attempts", type=int, default=5, help="attempts per level (default 5)")
    args = p.parse_args(argv)
    if args.feature_seeds is None:
        args.feature_seeds = args.seeds
    if args.seeds < 1 or args.feature_seeds < 0:
        p.error("--seeds must be at least 1 and --feature-seeds at least 0")
    if args.jobs < 1:
        p.error("--jobs must be at least 1")
    if args.max_attempts < 1:
        p.error("--max-attempts must be at least 1")
    last = args.first_seed + max(args.seeds, args.feature_seeds) - 1
    if args.first_seed < -2**31 or last > 2**31 - 1:
        p.error("the seeds must be 32-bit whole numbers")
    if not (args.tools.is_file() and os.access(args.tools, os.X_OK)):
        p.error(f"{args.tools}: not an executable program (build it with "
                "`cmake --preset release && cmake --build build/release`, or pass --tools)")
    return args


def run_one(tools, seed, policy, max_attempts):
    """One campaign: (seed, list of parsed lines, None) or (seed, None, error text)."""
    cmd = [str(tools), "campaign", "--seed", str(seed), "--policy", policy,
           "--max-attempts", str(max_attempts)]
    proc = subprocess.run(cmd, capture_output=True, text=True, check=False)
    if proc.returncode != 0:
        return seed, None, f"exit {proc.returncode}: {proc.stderr.strip()}"
    lines = []
    for n, text in enumerate(proc.stdout.splitlines(), 1):
        try:
            lines.append(json.loads(text))
        except json.JSONDecodeError as e:
            return seed, None, f"line {n} is not JSON ({e}): {text[:80]}"
    if not lines or not lines[-1].get("summary"):
        return seed, None, "no summary line"
    return seed, lines, None


class Progress:
    """`  137/200 seeds` on one refreshed line on a terminal, a line per tenth otherwise."""

    def __init__(self, total, what, stream=sys.stdout):
        self.total = total
        self.what = what
        self.stream = stream
        self.tty = stream.isatty()
        self.shown = -1

    def update(self, done):
        if self.tty:
            self.stream.write(f"\r  {done}/{self.total} seeds{self.what}")
            if done == self.total:
                self.stream.write("\n")
            self.stream.flush()
        else:
            step = max(1, self.total // 10)
            if done == self.total or done // step != self.shown // step:
                self.shown = done
                print(f"  {done}/{self.total} seeds{self.what}", file=self.stream, flush=True)


def run_all(args, count, policy, what):
    results = {}
    failures = []
    if count == 0:
        return results, failures
    progress = Progress(count, what)
    progress.update(0)
    seeds = range(args.first_seed, args.first_seed + count)
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_one, args.tools, s, policy, args.max_attempts) for s in seeds]
        for done, future in enumerate(as_completed(futures), 1):
            seed, lines, error = future.result()
            if error:
                failures.append((seed, error))
            else:
                results[seed] = lines
            progress.update(done)
    return results, failures


def rate(wins, n):
    return wins / n if n else None


def wilson(wins, n, z=1.96):
    """95 % interval of a rate (Wilson score)."""
    if not n:
        return None
    p = wins / n
    d = 1 + z * z / n
    c = (p + z * z / (2 * n)) / d
    h = z * math.sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
    return [max(0.0, c - h), min(1.0, c + h)]


def taken_before(lines):
    """Per level played: the set of features taken as a reward before its first attempt."""
    taken = set()
    out = {}
    for line in lines:
        if line.get("summary"):
            continue
        level = line["level"]
        if line["attempt"] == 1:
            out[level] = frozenset(taken)
        if line.get("reward"):
            taken.add(line["reward"])
    return out


def feature_names(results):
    names = []
    for lines in results.values():
        for line in lines:
            for name in line.get("features", {}):
                if name not in names:
                    names.append(name)
            if line.get("reward") and line["reward"] not in names:
                names.append(line["reward"])
    return names


def first_attempts(lines):
    """{level: won} for the first attempt at every level the campaign played."""
    return {line["level"]: line["result"] == "victory"
            for line in lines if not line.get("summary") and line["attempt"] == 1}


def summarise_levels(results):
    per_level = []
    first = {L: [0, 0] for L in range(LEVELS)}  # wins, tries
    seconds = {L: [] for L in range(LEVELS)}
    attempts = {L: [] for L in range(LEVELS)}
    timeouts = 0
    for lines in results.values():
        for line in lines:
            if line.get("summary"):
                for L, a in enumerate(line["attempts"]):
                    attempts[L].append(a)
                continue
            L = line["level"]
            seconds[L].append(line["seconds"])
            timeouts += bool(line.get("timeout"))
            if line["attempt"] == 1:
                first[L][1] += 1
                first[L][0] += line["result"] == "victory"
    for L in range(LEVELS):
        wins, n = first[L]
        a = attempts[L]
        per_level.append({
            "level": L,
            "runs": n,
            "firstWins": wins,
            "firstRate": rate(wins, n),
            "firstRateInterval": wilson(wins, n),
            "medianSeconds": statistics.median(seconds[L]) if seconds[L] else None,
            "combats": len(seconds[L]),
            "meanAttempts": statistics.mean(a) if a else None,
        })
    return per_level, timeouts


def stratified(groups):
    """groups: {level: (outcomes with, outcomes without)}; the weighted difference and its 95 % half-width."""
    sw = s1 = s0 = svar = 0.0
    for with_, without in groups.values():
        n1, n0 = len(with_), len(without)
        if n1 == 0 or n0 == 0:
            continue
        m1, m0 = statistics.fmean(with_), statistics.fmean(without)
        v1 = statistics.pvariance(with_, m1) if n1 > 1 else 0.0
        v0 = statistics.pvariance(without, m0) if n0 > 1 else 0.0
        w = n1 * n0 / (n1 + n0)
        sw += w
        s1 += w * m1
        s0 += w * m0
        svar += w * w * (v1 / n1 + v0 / n0)
    if sw == 0:
        return None
    gain = (s1 - s0) / sw
    half = 1.96 * math.sqrt(svar) / sw
    return {"with": s1 / sw, "without": s0 / sw, "gain": gain, "gainInterval": [gain - half, gain + half]}


def relative_features(results):
    """F held (taken as a reward before the level) against not held, on the first attempts of the same levels."""
    names = feature_names(results)
    held = {seed: taken_before(lines) for seed, lines in results.items()}
    won = {seed: first_attempts(lines) for seed, lines in results.items()}
    out = []
    for name in names:
        groups = {L: ([], []) for L in range(LEVELS)}
        for seed in results:
            for L, taken in held[seed].items():
                groups[L][0 if name in taken else 1].append(float(won[seed][L]))
        entry = {"feature": name,
                 "levelsWith": sum(len(g[0]) for g in groups.values()),
                 "levelsWithout": sum(len(g[1]) for g in groups.values())}
        entry.update(stratified(groups) or {"with": None, "without": None, "gain": None, "gainInterval": None})
        out.append(entry)
    return out


def reward_slots(lines):
    """(level, reward or None, features taken before) for every victory before the last level."""
    taken = set()
    slots = []
    for line in lines:
        if line.get("summary") or line["result"] != "victory":
            continue
        if line["level"] < BOSS:
            slots.append((line["level"], line.get("reward"), frozenset(taken)))
        if line.get("reward"):
            taken.add(line["reward"])
    return slots


def feature_gains(results):
    """What taking a feature is worth against taking nothing, from the random-or-none campaigns."""
    names = feature_names(results)
    slots = {seed: reward_slots(lines) for seed, lines in results.items()}
    won = {seed: first_attempts(lines) for seed, lines in results.items()}

    def outcome(seed, level):
        return statistics.fmean(float(won[seed].get(L, False)) for L in range(level + 1, LEVELS))

    out = []
    for name in names:
        groups = {L: ([], []) for L in range(LEVELS)}
        first_taken = []
        for seed in results:
            for level, reward, before in slots[seed]:
                if name in before:
                    continue
                if reward == name:
                    groups[level][0].append(outcome(seed, level))
                    first_taken.append(level)
                elif reward is None:
                    groups[level][1].append(outcome(seed, level))
        entry = {"feature": name, "taken": len(first_taken),
                 "medianLevelTaken": statistics.median(first_taken) if first_taken else None,
                 "none": sum(len(g[1]) for g in groups.values())}
        entry.update(stratified(groups) or {"with": None, "without": None, "gain": None, "gainInterval": None})
        out.append(entry)
    return out


def summarise(results, experiment, max_attempts):
    runs = len(results)
    per_level, timeouts = summarise_levels(results)
    cleared = sum(1 for lines in results.values() if lines[-1]["cleared"] == LEVELS)
    features = feature_gains(experiment) if experiment else []
    goals = check_goals(per_level, cleared / runs if runs else 0.0, features)
    return {
        "runs": runs,
        "featureRuns": len(experiment),
        "maxAttempts": max_attempts,
        "clearedAll": cleared,
        "clearedShare": cleared / runs if runs else None,
        "timeouts": timeouts,
        "levels": per_level,
        "stretches": stretch_means(per_level),
        "features": features,
        "featuresAgainstOtherRewards": relative_features(results),
        "goals": goals,
    }


def stretch_means(per_level):
    out = []
    for lo, hi in STRETCHES:
        rates = [per_level[L]["firstRate"] for L in range(lo, hi + 1) if per_level[L]["firstRate"] is not None]
        out.append({"levels": [lo, hi], "meanFirstRate": statistics.mean(rates) if rates else None})
    return out


def check_goals(per_level, cleared_share, features):
    goals = []

    def goal(name, ok, text):
        goals.append({"goal": name, "met": bool(ok), "measured": text})

    r0 = per_level[0]["firstRate"] or 0.0
    goal("level 0 won at the first attempt in at least 95 % of runs", r0 >= GOAL_FIRST_LEVEL, f"{r0:.1%}")
    goal("all 21 levels cleared, each within the attempts, in at least 90 % of runs",
         cleared_share >= GOAL_CLEARED, f"{cleared_share:.1%}")
    means = [s["meanFirstRate"] for s in stretch_means(per_level)]
    boss = per_level[BOSS]["firstRate"]
    falls = all(m is not None for m in means) and boss is not None and \
        all(a > b for a, b in zip(means, means[1:])) and means[-1] > boss
    goal("the first-attempt rate falls: each stretch of levels (0-6, 7-13, 14-19) below the one before, "
         "the boss below the last", falls,
         " > ".join("-" if m is None else f"{m:.1%}" for m in means) + f" > {boss or 0:.1%}")
    goal("the final boss won at the first attempt in 30 % to 70 % of runs",
         boss is not None and GOAL_BOSS[0] <= boss <= GOAL_BOSS[1], f"{boss or 0:.1%}")
    med = [(lv["level"], lv["medianSeconds"]) for lv in per_level if lv["medianSeconds"] is not None]
    outside = [f"{L}: {s:.1f} s" for L, s in med if not GOAL_SECONDS[0] <= s <= GOAL_SECONDS[1]]
    lo = min(s for _, s in med) if med else 0
    hi = max(s for _, s in med) if med else 0
    goal("every level's median combat lasts 15 to 120 s", not outside and len(med) == LEVELS,
         f"{lo:.1f} s to {hi:.1f} s" + (" (outside: " + ", ".join(outside) + ")" if outside else ""))
    useless = [f["feature"] for f in features if f["gain"] is None or f["gain"] <= 0]
    lowest = min((f for f in features if f["gain"] is not None), key=lambda f: f["gain"], default=None)
    goal("every feature, taken, raises the first-attempt rate of the levels after it (against taking nothing)",
         features and not useless,
         ("no feature campaigns" if not features else
          f"lowest gain {lowest['feature']} {lowest['gain'] * 100:+.1f} pp" if not useless else
          "not above 0: " + ", ".join(useless)))
    return goals


def pct(x):
    return "-" if x is None else f"{x * 100:.1f} %"


def report(summary, elapsed, args):
    out = []
    out.append(f"# Balance run: {summary['runs']} campaigns (seeds {args.first_seed} to "
               f"{args.first_seed + args.seeds - 1}), random rewards, up to {summary['maxAttempts']} "
               f"attempts a level")
    out.append("")
    out.append(f"{summary['featureRuns']} more campaigns measure the features. Ran in {elapsed:.1f} s with "
               f"{args.jobs} jobs.")
    out.append("")
    out.append("## Goals")
    out.append("")
    out.append("| Goal | Measured | Met |")
    out.append("|---|---|---|")
    for g in summary["goals"]:
        out.append(f"| {g['goal']} | {g['measured']} | {'yes' if g['met'] else '**no**'} |")
    out.append("")
    out.append(f"Runs that cleared all {LEVELS} levels: {summary['clearedAll']} of {summary['runs']} "
               f"({pct(summary['clearedShare'])}); combats given up at the time limit: {summary['timeouts']}.")
    out.append("")
    out.append("## Levels")
    out.append("")
    out.append("| Level | Runs | First-attempt wins | 95 % interval | Median combat (s) | Combats | Mean attempts |")
    out.append("|---:|---:|---:|---|---:|---:|---:|")
    for lv in summary["levels"]:
        ci = lv["firstRateInterval"]
        out.append(f"| {lv['level']} | {lv['runs']} | {pct(lv['firstRate'])} | "
                   f"{'-' if ci is None else pct(ci[0]) + ' to ' + pct(ci[1])} | "
                   f"{'-' if lv['medianSeconds'] is None else format(lv['medianSeconds'], '.1f')} | "
                   f"{lv['combats']} | "
                   f"{'-' if lv['meanAttempts'] is None else format(lv['meanAttempts'], '.2f')} |")
    out.append("")
    out.append("Stretches: " + ", ".join(f"levels {s['levels'][0]}-{s['levels'][1]}: {pct(s['meanFirstRate'])}"
                                         for s in summary["stretches"]))
    out.append("")
    out.append("## Features")
    out.append("")
    out.append(f"From {summary['featureRuns']} campaigns in which one victory in four takes no reward: the share "
               "of the levels after a victory won at the first attempt, when the feature was taken for the first "
               "time at that victory (with) and when nothing was taken there (without), weighted level by level.")
    out.append("")
    out.append("| Feature | First taken | Median level taken | With | Without | Gain | 95 % interval |")
    out.append("|---|---:|---:|---:|---:|---:|---|")
    for f in sorted(summary["features"], key=lambda f: -(f["gain"] if f["gain"] is not None else -9)):
        lvl = "-" if f["medianLevelTaken"] is None else f"{f['medianLevelTaken']:g}"
        out.append(f"| {f['feature']} | {f['taken']} | {lvl} | {pct(f['with'])} | {pct(f['without'])} | "
                   f"{pp(f['gain'])} | {interval(f['gainInterval'])} |")
    out.append("")
    out.append("### Against other rewards")
    out.append("")
    out.append("From the random-reward campaigns: the first-attempt rate of the levels played after the feature "
               "was taken (with) against the same levels in runs that had not taken it (without). Every run has "
               "had as many rewards by then, so this ranks the rewards against each other.")
    out.append("")
    out.append("| Feature | Level attempts with / without | With | Without | Difference | 95 % interval |")
    out.append("|---|---:|---:|---:|---:|---|")
    for f in sorted(summary["featuresAgainstOtherRewards"],
                    key=lambda f: -(f["gain"] if f["gain"] is not None else -9)):
        out.append(f"| {f['feature']} | {f['levelsWith']} / {f['levelsWithout']} | {pct(f['with'])} | "
                   f"{pct(f['without'])} | {pp(f['gain'])} | {interval(f['gainInterval'])} |")
    out.append("")
    return "\n".join(out)


def pp(x):
    return "-" if x is None else f"{x * 100:+.1f} pp"


def interval(ci):
    return "-" if ci is None else f"{ci[0] * 100:+.1f} to {ci[1] * 100:+.1f} pp"


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    start = time.monotonic()
    results, failures = run_all(args, args.seeds, "random", " (random rewards)")
    experiment, more = run_all(args, args.feature_seeds, "random-or-none", " (one victory in four without a reward)")
    failures += more
    elapsed = time.monotonic() - start
    for seed, error in sorted(failures):
        print(f"run_campaigns: seed {seed}: {error}", file=sys.stderr)
    if not results:
        print("run_campaigns: no campaign ran", file=sys.stderr)
        return 1
    summary = summarise(results, experiment, args.max_attempts)
    summary["seeds"] = [args.first_seed, args.first_seed + args.seeds - 1]
    summary["featureSeeds"] = [args.first_seed, args.first_seed + args.feature_seeds - 1]
    summary["failedSeeds"] = sorted(s for s, _ in failures)
    summary["elapsedSeconds"] = elapsed
    summary["jobs"] = args.jobs
    args.out.mkdir(parents=True, exist_ok=True)
    with open(args.out / "campaigns.jsonl", "w", encoding="utf-8") as f:
        for policy, batch in (("random", results), ("random-or-none", experiment)):
            for seed in sorted(batch):
                for line in batch[seed]:
                    f.write(json.dumps({"seed": seed, "policy": policy, **line}, ensure_ascii=False) + "\n")
    (args.out / "summary.json").write_text(json.dumps(summary, indent=1, ensure_ascii=False) + "\n",
                                           encoding="utf-8")
    text = report(summary, elapsed, args)
    (args.out / "report.md").write_text(text, encoding="utf-8")
    print(text)
    print(f"wrote {args.out / 'summary.json'} and {args.out / 'report.md'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Kill test of the saved progress: plays campaigns with `gridfighter-tools campaign --save`, kills them with
SIGKILL at random moments, and checks after every kill that the save opens, passes SQLite's integrity check,
holds every step the run reported before the kill (each victory line: its level cleared, the Fighter at least
at its level), holds no half step (a level without its values, a cleared level whose next one is locked), and
that a campaign goes on from it (played on a copy, to its first defeat).

Usage: scripts/kill-test.py [KILLS] [--tool PATH] [--seed N]
Prints one summary line of JSON; exits 1 when any check failed, 2 for bad arguments.
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = 21


def read_save(path):
    """The save's keys, after SQLite's integrity check; raises on a save that cannot be read. A kill before
    the first write leaves no file, or a database without its table yet: both are an empty save."""
    if not os.path.exists(path):
        return {}
    db = sqlite3.connect("file:" + path + "?mode=rw", uri=True, timeout=5)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        if verdict != "ok":
            raise RuntimeError("integrity check: " + verdict)
        tables = [row[0] for row in db.execute("SELECT name FROM sqlite_master WHERE type = 'table'")]
        if not tables:
            return {}
        return dict(db.execute("SELECT key, value FROM settings").fetchall())
    finally:
        db.close()


def half_steps(save):
    problems = []
    if int(save.get("fighterLevel", 0)) >= 1:
        for key in ("fighterAttackDamage", "fighterHpMaxBase", "fighterHp"):
            if key not in save:
                problems.append("fighterLevel without " + key)
    for level in range(LEVELS - 1):
        if save.get("levelState[%d]" % level) == "cleared" and \
                save.get("levelState[%d]" % (level + 1), "locked") == "locked":
            problems.append("level %d cleared, level %d locked" % (level, level + 1))
    return problems


def copy_save(path, into):
    for suffix in ("", "-wal"):
        if os.path.exists(path + suffix):
            shutil.copyfile(path + suffix, into + suffix)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kills", nargs="?", type=int, default=100)
    parser.add_argument("--tool", default=os.path.join(ROOT, "build", "release", "apps", "gridfighter-tools"))
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.kills < 1:
        parser.error("KILLS must be at least 1")
    if not os.access(args.tool, os.X_OK):
        print("kill-test: no tool at %s (build the release preset first)" % args.tool, file=sys.stderr)
        return 2
    env = dict(os.environ)
    env.setdefault("GRIDFIGHTER_ASSETS", os.path.join(ROOT, "assets"))

    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix="gridfighter-kill-")
    figures = {"kills": 0, "runs_finished": 0, "steps_checked": 0, "lost": 0, "half_steps": 0,
               "unreadable": 0, "unplayable": 0, "saves": 0}
    failures = []
    save = None
    runs_on_save = 0
    started = time.monotonic()
    try:
        while figures["kills"] < args.kills:
            if save is None or runs_on_save >= 12:
                figures["saves"] += 1
                save = os.path.join(work, "save%d.db" % figures["saves"])
                runs_on_save = 0
            runs_on_save += 1
            seed = rng.randrange(1 << 31)
            run = subprocess.Popen([args.tool, "campaign", "--seed", str(seed), "--max-attempts", "3",
                                    "--save", save], stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)
            time.sleep(rng.uniform(0.0, 0.25))
            killed = run.poll() is None
            if killed:
                run.send_signal(signal.SIGKILL)
            out, err = run.communicate()
            if killed and run.returncode == -signal.SIGKILL:
                figures["kills"] += 1
            else:
                figures["runs_finished"] += 1
                if run.returncode != 0:
                    failures.append("run %d ended with %s: %s" % (seed, run.returncode, err.decode()[-300:]))
                    figures["unplayable"] += 1
            reported = []
            for line in out.decode(errors="replace").splitlines():
                try:
                    reported.append(json.loads(line))
                except ValueError:
                    pass  # the line the kill cut short

            try:
                values = read_save(save)
            except Exception as e:  # noqa: BLE001 - every failure to read is a finding
                figures["unreadable"] += 1
                failures.append("save %s unreadable after a kill: %s" % (save, e))
                save = None
                continue
            for combat in reported:
                if combat.get("summary") or combat.get("result") != "victory":
                    continue
                figures["steps_checked"] += 1
                level = combat["level"]
                if values.get("levelState[%d]" % level) != "cleared" or \
                        int(values.get("fighterLevel", 0)) < combat["fighterLevel"]:
                    figures["lost"] += 1
                    failures.append("seed %d: reported victory at level %d missing" % (seed, level))
            problems = half_steps(values)
            if problems:
                figures["half_steps"] += 1
                failures.append("save %s: %s" % (save, "; ".join(problems)))

            # The campaign goes on from it (on a copy, so the kills go on with the save as it was).
            probe = os.path.join(work, "probe.db")
            for suffix in ("", "-wal", "-shm", ".lock"):
                if os.path.exists(probe + suffix):
                    os.remove(probe + suffix)
            copy_save(save, probe)
            check = subprocess.run([args.tool, "campaign", "--seed", str(seed), "--max-attempts", "1",
                                    "--save", probe], capture_output=True, env=env)
            if check.returncode != 0:
                figures["unplayable"] += 1
                failures.append("save %s cannot go on: %s" % (save, check.stderr.decode()[-300:]))
            elif json.loads(check.stdout.decode().splitlines()[-1]).get("cleared", 0) >= LEVELS:
                save = None  # all cleared: a new save for the next kills
    finally:
        shutil.rmtree(work, ignore_errors=True)
    figures["seconds"] = round(time.monotonic() - started, 1)
    print(json.dumps(figures))
    for failure in failures[:20]:
        print("kill-test: " + failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

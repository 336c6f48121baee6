#!/usr/bin/env python3
"""Bit-flip campaign on a real save: plays a campaign to make a save, then flips one bit at a time in the live
bytes of its settings records (the record headers, the keys and the values, found by walking the settings
table's pages), starts the desktop game on each flipped copy (SDL's dummy drivers, a fraction of a second)
and sorts what became of the flip:

  noticed      the game said the save was changed outside it (its digest did not match)
  set_aside    the game found the file unreadable and moved it aside
  no_change    the values read are the same as before the flip
  digest_only  only the digest's own key was hit (renamed), no progress changed: the save reads as one from
               before the game wrote digests, and the next game step writes the digest again
  silent       the progress changed and nothing was said

Usage: scripts/bit-flip-test.py [FLIPS] [--game PATH] [--tool PATH] [--seed N]
Prints one line of JSON; exits 1 when any flip changed the progress silently or the game failed to start.
"""
import argparse
import json
import os
import random
import shutil
import sqlite3
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, "build", "release", "apps")


def varint(data, at):
    """An SQLite varint at `at`: (value, position after it)."""
    value = 0
    for k in range(9):
        byte = data[at + k]
        if k == 8:
            return (value << 8) | byte, at + 9
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, at + k + 1
    raise ValueError("bad varint")


def live_ranges(path):
    """(start, end) byte ranges of every record of the settings table: header and body."""
    db = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
    root = db.execute("SELECT rootpage FROM sqlite_master WHERE name = 'settings'").fetchone()[0]
    db.close()
    data = open(path, "rb").read()
    page_size = int.from_bytes(data[16:18], "big")
    page_size = 65536 if page_size == 1 else page_size
    ranges = []
    pages = [root]
    while pages:
        number = pages.pop()
        base = (number - 1) * page_size
        head = base + (100 if number == 1 else 0)
        kind = data[head]
        cells = int.from_bytes(data[head + 3:head + 5], "big")
        interior = kind == 0x02
        pointers = head + (12 if interior else 8)
        if interior:
            pages.append(int.from_bytes(data[head + 8:head + 12], "big"))
        for c in range(cells):
            at = base + int.from_bytes(data[pointers + 2 * c:pointers + 2 * c + 2], "big")
            if interior:
                pages.append(int.from_bytes(data[at:at + 4], "big"))
                at += 4
            size, at = varint(data, at)
            ranges.append((at, at + size))
    return ranges


def values(path):
    try:
        db = sqlite3.connect("file:" + path + "?mode=ro", uri=True)
        # Texts as they are, a byte that is not UTF-8 included.
        db.text_factory = lambda raw: raw.decode("utf-8", "surrogateescape")
        try:
            return dict(db.execute("SELECT key, value FROM settings").fetchall())
        finally:
            db.close()
    except sqlite3.Error as e:
        return "unreadable: %s" % e


def progress(saved):
    """The saved values without the digest."""
    def digest_key(key):
        raw = key.encode("utf-8", "surrogateescape") if isinstance(key, str) else bytes(key)
        return len(raw) == 14 and sum(bin(a ^ b).count("1") for a, b in zip(raw, b"progressDigest")) <= 1
    return {k: v for k, v in saved.items() if not digest_key(k)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("flips", nargs="?", type=int, default=40)
    parser.add_argument("--game", default=os.path.join(BUILD, "gridfighter"))
    parser.add_argument("--tool", default=os.path.join(BUILD, "gridfighter-tools"))
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if args.flips < 1:
        parser.error("FLIPS must be at least 1")
    for program in (args.game, args.tool):
        if not os.access(program, os.X_OK):
            print("bit-flip-test: no program at %s (build the release preset first)" % program, file=sys.stderr)
            return 2
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    env.setdefault("GRIDFIGHTER_ASSETS", os.path.join(ROOT, "assets"))
    work = tempfile.mkdtemp(prefix="gridfighter-flip-")
    try:
        base = os.path.join(work, "base.db")
        subprocess.run([args.tool, "campaign", "--seed", str(args.seed), "--max-attempts", "1", "--save", base],
                       env=env, stdout=subprocess.DEVNULL, check=True)
        before = values(base)
        ranges = live_ranges(base)
        live = [at for start, end in ranges for at in range(start, end)]
        rng = random.Random(args.seed)
        figures = {"flips": args.flips, "records": len(ranges), "live_bytes": len(live), "noticed": 0,
                   "set_aside": 0, "no_change": 0, "digest_only": 0, "silent": 0, "game_failed": 0}
        silent = []
        for n in range(args.flips):
            at, bit = rng.choice(live), rng.randrange(8)
            folder = os.path.join(work, "flip%d" % n)
            os.mkdir(folder)
            save = os.path.join(folder, "progress.db")
            shutil.copyfile(base, save)
            with open(save, "r+b") as f:
                f.seek(at)
                byte = f.read(1)[0]
                f.seek(at)
                f.write(bytes([byte ^ (1 << bit)]))
            after = values(save)
            run = subprocess.run([args.game, "--save", save, "--quit-after", "0.1"], env=env,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
            if run.returncode != 0:
                figures["game_failed"] += 1
            if "changed outside the game" in run.stderr:
                figures["noticed"] += 1
            elif any(name.startswith("progress.db.unreadable-") for name in os.listdir(folder)):
                figures["set_aside"] += 1
            elif after == before:
                figures["no_change"] += 1
            elif isinstance(after, dict) and progress(after) == progress(before):
                figures["digest_only"] += 1
            else:
                figures["silent"] += 1
                changed = sorted(set(before.items()) ^ set(after.items()), key=repr) if isinstance(after, dict) else after
                silent.append({"byte": at, "bit": bit, "changed": str(changed)})
        figures["silent_flips"] = silent
        print(json.dumps(figures))
        return 1 if figures["silent"] or figures["game_failed"] else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())

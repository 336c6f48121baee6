#!/usr/bin/env python3
"""Completes the web build's site folder after the module is linked.

Copies the page and the manifest from web/site/ and the 2x pictures from assets/Image2x/, makes the font subset
and the icons, and writes the offline worker sw.js with the list of every file of the site and a version made
from their contents, so that a new build replaces the cache of the last one. The 2x pictures are not in that
list: only screens of high density fetch them, one by one as they are first drawn, and the worker keeps each
one it has seen.

Usage: make_site.py --source REPO --site SITE
"""
import argparse
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent


def run_tool(script, *args):
    subprocess.run([sys.executable, str(HERE / script), *args], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", type=pathlib.Path, required=True)
    ap.add_argument("--site", type=pathlib.Path, required=True)
    args = ap.parse_args()
    source, site = args.source.resolve(), args.site.resolve()
    static = source / "web" / "site"

    for path in sorted(static.iterdir()):
        if path.is_file() and path.name != "sw.js.in":
            shutil.copyfile(path, site / path.name)
    run_tool("make_font_subset.py", "--source", str(source), "--out", str(site / "fonts"), "--cache", str(site.parent))
    run_tool("make_icons.py", "--source", str(source), "--out", str(site / "icons"))
    pictures_2x = site / "Image2x"
    if pictures_2x.exists():
        shutil.rmtree(pictures_2x)
    if (source / "assets" / "Image2x").is_dir():
        shutil.copytree(source / "assets" / "Image2x", pictures_2x)
    if not (site / "fonts" / "gridfighter-hangul.woff2").is_file():
        # No brotli: the font is a woff, and the page must not ask for a woff2 that is not there.
        page = site / "index.html"
        page.write_text(page.read_text(encoding="utf-8").replace("gridfighter-hangul.woff2", "gridfighter-hangul.woff")
                        .replace('type="font/woff2"', 'type="font/woff"'), encoding="utf-8")

    # Every file the game needs, relative to the site, the page first ("./" is how it is asked for).
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*")
                   if p.is_file() and not p.name.startswith(".") and p.name != "sw.js"
                   and not p.relative_to(site).as_posix().startswith("Image2x/"))
    # The version changes with the 2x pictures too, though the worker does not fetch them ahead.
    lazy = sorted(p.relative_to(site).as_posix() for p in pictures_2x.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files + lazy:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    version = digest.hexdigest()[:16]
    worker = (static / "sw.js.in").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files, indent=2))
    (site / "sw.js").write_text(worker, encoding="utf-8")
    total = sum((site / name).stat().st_size for name in files)
    print(f"make_site: {len(files) + 1} files, {total} bytes, offline cache version {version}")


if __name__ == "__main__":
    main()

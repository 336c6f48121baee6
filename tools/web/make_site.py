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
import fnmatch
import gzip
import hashlib
import json
import pathlib
import shutil
import subprocess
import sys

try:
    import brotli  # Debian's python3-brotli
except ImportError:
    brotli = None

HERE = pathlib.Path(__file__).resolve().parent

# The files a web host sends compressed (text, the module and the asset package). Pictures, sounds and the
# font hold compressed data already and go out as they are.
COMPRESSED_TYPES = {".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".txt", ".svg"}
PRECOMPRESSED = (".gz", ".br")


def precompress(site):
    """Writes FILE.gz (and FILE.br with brotli) beside every file a host sends compressed, for hosts that
    send such copies as they are (and for tools/web/serve.py and the browser tests' server); returns the
    bytes of the copies a browser accepting brotli gets."""
    sent = 0
    for path in sorted(site.rglob("*")):
        if not path.is_file() or path.suffix in PRECOMPRESSED or path.suffix not in COMPRESSED_TYPES:
            continue
        data = path.read_bytes()
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        path.with_name(path.name + ".gz").write_bytes(packed)
        if brotli is not None:
            packed = brotli.compress(data, quality=11)
            path.with_name(path.name + ".br").write_bytes(packed)
        sent += len(packed)
    return sent


def run_tool(script, *args):
    subprocess.run([sys.executable, str(HERE / script), *args], check=True)


def page_texts(source):
    """The page's own texts (its Korean, keyed as the game keys its texts) in every other language:
    {"en": {korean: english}}. The page shows them before the game has started."""
    sys.path.insert(0, str(source / "tools" / "locale"))
    import texts  # the game's reader of its catalogues

    keys = set()
    for rel in texts.PAGE_FILES:
        keys.update(t for t in texts.page_texts(rel, (source / rel).read_text(encoding="utf-8")) if texts.HANGUL.search(t))
    # The runtime's own words to the page (a game that stopped).
    runtime = (source / "src" / "frontends" / "web" / "web_runtime.js").read_text(encoding="utf-8")
    keys.update(t for t in texts.literals(runtime, js=True) if texts.HANGUL.search(t))
    out = {}
    for po in sorted((source / "assets" / "locale").glob("*.po")):
        entries = texts.read_po(str(po))
        out[po.stem] = {k: entries[k][0] for k in sorted(keys) if k in entries}
    return out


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

    # The assets the title does not need: plain files under site/assets/, listed in the page in the order
    # they are fetched.
    patterns = [line.strip() for line in (HERE / "later_assets.txt").read_text(encoding="utf-8").splitlines()
                if line.strip() and not line.startswith("#")]
    assets = source / "assets"
    later_dir = site / "assets"
    if later_dir.exists():
        shutil.rmtree(later_dir)
    later = []
    for pattern in patterns:
        for path in sorted(assets.rglob("*")):
            rel = path.relative_to(assets).as_posix()
            if path.is_file() and fnmatch.fnmatch(rel, pattern) and rel not in (r for r, _ in later):
                later.append((rel, path.stat().st_size))
                (later_dir / rel).parent.mkdir(parents=True, exist_ok=True)
                shutil.copyfile(path, later_dir / rel)
    page = site / "index.html"
    # What the title waits for, for the page's loading line.
    title = {name: (site / f"gridfighter.{name.replace('module', 'wasm')}").stat().st_size
             if (site / f"gridfighter.{name.replace('module', 'wasm')}").is_file() else 0 for name in ("module", "data")}
    page.write_text(page.read_text(encoding="utf-8").replace("@LATER_ASSETS@", json.dumps(later))
                    .replace("@TITLE_SIZES@", json.dumps(title))
                    .replace("@PAGE_TEXTS@", json.dumps(page_texts(source), ensure_ascii=False)), encoding="utf-8")

    # Every file the game needs, relative to the site; the page once, as "./" (how it is asked for).
    for old in site.rglob("*"):
        if old.is_file() and old.suffix in PRECOMPRESSED:
            old.unlink()
    files = sorted(p.relative_to(site).as_posix() for p in site.rglob("*")
                   if p.is_file() and not p.name.startswith(".") and p.name not in ("sw.js", "index.html")
                   and not p.relative_to(site).as_posix().startswith("Image2x/"))
    # The version changes with the 2x pictures too, though the worker does not fetch them ahead.
    lazy = sorted(p.relative_to(site).as_posix() for p in pictures_2x.rglob("*") if p.is_file())
    digest = hashlib.sha256()
    for name in files + ["index.html"] + lazy:
        digest.update(name.encode() + b"\0" + (site / name).read_bytes())
    version = digest.hexdigest()[:16]
    # The page names its build, so that a test (or a person) can tell which one runs.
    page.write_text(page.read_text(encoding="utf-8").replace("@VERSION@", version), encoding="utf-8")
    worker = (static / "sw.js.in").read_text(encoding="utf-8")
    worker = worker.replace("@VERSION@", version).replace("@FILES@", json.dumps(["./"] + files, indent=2))
    (site / "sw.js").write_text(worker, encoding="utf-8")
    total = sum((site / name).stat().st_size for name in files + ["index.html"])
    squeezed = precompress(site)
    print(f"make_site: {len(files) + 1} files, {total} bytes, offline cache version {version}; "
          f"{'brotli' if brotli else 'gzip'} copies of the text, the module and the package: {squeezed} bytes")


if __name__ == "__main__":
    main()

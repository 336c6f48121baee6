#!/usr/bin/env python3
"""Makes all of the game's content again: tables, pictures and sounds.

Usage:
    python3 tools/assets/make_all.py

Runs, in order: make_tables.py (assets/Monster.csv, assets/Feature.csv),
check_encounters.py (every level must offer a group), make_pictures.py
(assets/Image/), make_sounds.py (assets/Sound/) and the desktop window's
icon (tools/desktop/make_icons.py, assets/Desktop/Icon.png).  Stops at the first
failure.  The output is the same from one run to the next, so a clean
`git status` afterwards means the committed files match their scripts.
"""

import shutil
import subprocess
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO = HERE.parents[1]
STEPS = ["make_tables.py", "check_encounters.py", "make_pictures.py", "make_sounds.py"]
TOOLS = {"rsvg-convert": "librsvg2-bin", "oggenc": "vorbis-tools"}


def main():
    missing = [f"{tool} (apt-get install {pkg})" for tool, pkg in TOOLS.items() if shutil.which(tool) is None]
    try:
        import PIL  # noqa: F401
    except ImportError:
        missing.append("Pillow for this python3 (apt-get install python3-pil)")
    if missing:
        print("missing: " + "; ".join(missing), file=sys.stderr)
        return 1
    for step in STEPS:
        print(f"== {step}")
        result = subprocess.run([sys.executable, str(HERE / step)], cwd=REPO)
        if result.returncode != 0:
            print(f"{step} failed (exit status {result.returncode})", file=sys.stderr)
            return result.returncode
    # The desktop window's icon: the same picture as the menu entry's, drawn from the Fighter.
    print("== make_icons.py (the window's icon)")
    icon = [sys.executable, str(REPO / "tools" / "desktop" / "make_icons.py"), "--source", str(REPO),
            "--window-icon", str(REPO / "assets" / "Desktop" / "Icon.png")]
    if subprocess.run(icon, cwd=REPO).returncode != 0:
        print("make_icons.py failed", file=sys.stderr)
        return 1
    images = sum(p.stat().st_size for p in (REPO / "assets" / "Image").rglob("*.png"))
    sounds = sum(p.stat().st_size for p in (REPO / "assets" / "Sound").rglob("*.ogg"))
    print(f"== done: pictures {images / 1024:.0f} KiB, sounds {sounds / 1024:.0f} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Makes the desktop icons of the game (the menu entry, the window list) from the game's own pictures.

The same picture as the web build's icons (tools/web/make_icons.py: the Fighter standing on the 5 x 3 grid),
as a rounded square with clear corners, in the sizes of the freedesktop "hicolor" icon theme. Writes
OUT/NxN/apps/NAME.png for every size.

With --window-icon FILE it also writes the picture the game's window carries (WINDOW_SIZE pixels; the
desktop game loads it from its assets, as assets/Desktop/Icon.png).

Usage: make_icons.py --source REPO [--out DIR --name NAME] [--window-icon FILE]
Needs PIL (Debian's python3-pil).
"""
import argparse
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "web"))
import make_icons as web_icons  # noqa: E402

SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
WINDOW_SIZE = 128


def desktop_icon(Image, ImageDraw, size, fighter):
    big = 1024
    picture = web_icons.draw_icon(Image, ImageDraw, big, fighter, 0.92)
    mask = Image.new("L", (big, big), 0)
    ImageDraw.Draw(mask).rounded_rectangle([0, 0, big - 1, big - 1], radius=big * 0.18, fill=255)
    picture.putalpha(mask)
    return picture.resize((size, size), Image.LANCZOS)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", type=pathlib.Path, required=True)
    ap.add_argument("--out", type=pathlib.Path)
    ap.add_argument("--name")
    ap.add_argument("--window-icon", type=pathlib.Path)
    args = ap.parse_args()
    if (args.out is None) != (args.name is None) or (args.out is None and args.window_icon is None):
        ap.error("give --out and --name (the icon theme's sizes), --window-icon FILE, or both")
    try:
        from PIL import Image, ImageDraw
    except ImportError:
        sys.exit("make_icons: PIL is missing; install Debian's python3-pil (scripts/deps.sh package)")
    fighter = web_icons.fighter_picture(args.source)
    if args.window_icon:
        args.window_icon.parent.mkdir(parents=True, exist_ok=True)
        desktop_icon(Image, ImageDraw, WINDOW_SIZE, fighter).save(args.window_icon, optimize=True)
        print(f"make_icons: the window's icon, {WINDOW_SIZE} x {WINDOW_SIZE}, in {args.window_icon}")
    if args.out:
        for size in SIZES:
            folder = args.out / f"{size}x{size}" / "apps"
            folder.mkdir(parents=True, exist_ok=True)
            desktop_icon(Image, ImageDraw, size, fighter).save(folder / f"{args.name}.png", optimize=True)
        print(f"make_icons: {len(SIZES)} icon sizes from {fighter.name if fighter else 'the grid alone'}")


if __name__ == "__main__":
    main()

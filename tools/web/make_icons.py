#!/usr/bin/env python3
"""Makes the web build's icons (home screen, install prompt, tab) from the game's own pictures.

The icon shows the Fighter's picture (the first assets/Image/**/Fighter.png) standing on the 5 x 3 grid of
the game; without that picture, the grid alone with a plain figure. Sizes: 512 and 192 (any), 512 maskable
(the picture kept inside the safe circle), 180 (Apple touch icon) and 32 (tab).

Usage: make_icons.py --source REPO --out DIR     Needs PIL (Debian's python3-pil).
"""
import argparse
import pathlib
import sys

BACK = (21, 23, 29, 255)
SQUARE = (58, 66, 84, 255)
EDGE = (96, 108, 136, 255)
ACCENT = (230, 150, 40, 255)


def fighter_picture(source):
    for path in sorted((source / "assets" / "Image").rglob("Fighter.png")):
        return path
    return None


def draw_icon(Image, ImageDraw, size, fighter, safe):
    """One icon of `size` pixels; `safe` is the share of the side the content may use (maskable icons)."""
    big = 1024
    img = Image.new("RGBA", (big, big), BACK)
    d = ImageDraw.Draw(img)
    inner = big * safe
    margin = (big - inner) / 2
    cols, rows = 5, 3
    cell = inner / cols
    top = margin + inner - rows * cell - inner * 0.06
    for y in range(rows):
        for x in range(cols):
            x0, y0 = margin + x * cell, top + y * cell
            d.rounded_rectangle([x0 + cell * 0.06, y0 + cell * 0.06, x0 + cell * 0.94, y0 + cell * 0.94],
                                radius=cell * 0.12, fill=SQUARE, outline=EDGE, width=max(2, int(cell * 0.03)))
    side = inner * 0.78
    box = (int(big / 2 - side / 2), int(margin + inner * 0.02), int(big / 2 + side / 2), int(margin + inner * 0.02 + side))
    if fighter:
        pic = Image.open(fighter).convert("RGBA")
        pic = pic.crop(pic.split()[-1].getbbox() or (0, 0, pic.width, pic.height))
        # Scaled up or down to fill the box, keeping its proportions.
        k = min((box[2] - box[0]) / pic.width, (box[3] - box[1]) / pic.height)
        pic = pic.resize((max(1, round(pic.width * k)), max(1, round(pic.height * k))), Image.LANCZOS)
        ox = box[0] + (box[2] - box[0] - pic.width) // 2
        oy = box[1] + (box[3] - box[1] - pic.height) // 2
        img.alpha_composite(pic, (ox, oy))
    else:
        cx, w, h = big / 2, side, side
        d.ellipse([cx - w * 0.14, box[1] + h * 0.05, cx + w * 0.14, box[1] + h * 0.33], fill=ACCENT)
        d.rounded_rectangle([cx - w * 0.22, box[1] + h * 0.36, cx + w * 0.22, box[1] + h * 0.95], radius=w * 0.08,
                            fill=ACCENT)
        d.polygon([(cx + w * 0.3, box[1] + h * 0.1), (cx + w * 0.38, box[1] + h * 0.1),
                   (cx + w * 0.38, box[1] + h * 0.8), (cx + w * 0.3, box[1] + h * 0.8)], fill=(220, 226, 240, 255))
    return img.resize((size, size), Image.LANCZOS)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", type=pathlib.Path, required=True)
    ap.add_argument("--out", type=pathlib.Path, required=True)
    args = ap.parse_args()
    try:
        from PIL import Image, ImageDraw
    except ImportError:
        sys.exit("make_icons: PIL is missing; install Debian's python3-pil (scripts/deps.sh web)")
    fighter = fighter_picture(args.source)
    args.out.mkdir(parents=True, exist_ok=True)
    for name, size, safe in (("icon-512.png", 512, 0.9), ("icon-192.png", 192, 0.9),
                             ("icon-maskable-512.png", 512, 0.72), ("icon-180.png", 180, 0.86),
                             ("icon-32.png", 32, 1.0)):
        # The icons are opaque: 256 colours keep them small with no visible loss.
        icon = draw_icon(Image, ImageDraw, size, fighter, safe).convert("RGB").quantize(256)
        icon.save(args.out / name, optimize=True)
    print(f"make_icons: icons in {args.out.name}/ from {fighter.name if fighter else 'the grid alone'}")


if __name__ == "__main__":
    main()

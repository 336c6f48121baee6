#!/usr/bin/env python3
"""Draws every picture of the game into assets/Image/ and, at twice the size, into assets/Image2x/.

Each picture is written as SVG text here, rendered by rsvg-convert and stored as
a PNG with alpha.  One style throughout: flat colours, a dark rounded outline,
one lighter highlight and one darker shade per shape, readable at phone size.
Monsters face left, the Fighter faces right.

The 2x pictures are the same drawings rendered at twice the pixels, for screens
of high density (phones).  Every file is stored with a palette of 256 colours
(libimagequant, dithered), which keeps it small and shows no banding.  Backgrounds are 1280 x 540: the middle 960 is the reference screen,
the rest shows on screens wider than 16:9.  Panels and buttons are drawn so
that they can be stretched in nine parts: their middle row and column are flat.

Usage:
    python3 tools/assets/make_pictures.py [--only NAME ...] [--keep-svg DIR]

NAME is a resource path such as Monster/Slime (without "Image/" and ".png").
Needs rsvg-convert (Debian package librsvg2-bin) and Pillow (python3-pil).
"""

import argparse
import math
import random
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

REPO = Path(__file__).resolve().parents[2]
OUT_DIR = REPO / "assets" / "Image"
OUT_DIR_2X = REPO / "assets" / "Image2x"

INK = "#2b2135"  # outline colour used everywhere
SW = 3.5  # outline width at 128 px


# --------------------------------------------------------------------------
# Small SVG vocabulary
# --------------------------------------------------------------------------

def _attrs(d):
    out = []
    for k, v in d.items():
        if v is None:
            continue
        out.append(f'{k.rstrip("_").replace("_", "-")}="{v}"')
    return " ".join(out)


def style(fill, stroke=INK, sw=SW, opacity=None, extra=None):
    d = {"fill": fill, "stroke": stroke if stroke else "none",
         "stroke_width": sw if stroke else None,
         "stroke_linejoin": "round" if stroke else None,
         "stroke_linecap": "round" if stroke else None,
         "opacity": opacity}
    if extra:
        d.update(extra)
    return d


def path(d, fill, stroke=INK, sw=SW, opacity=None, **extra):
    return f'<path d="{d}" {_attrs(style(fill, stroke, sw, opacity, extra))}/>'


def circle(cx, cy, r, fill, stroke=INK, sw=SW, opacity=None, **extra):
    return (f'<circle cx="{cx:.2f}" cy="{cy:.2f}" r="{r:.2f}" '
            f'{_attrs(style(fill, stroke, sw, opacity, extra))}/>')


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=SW, opacity=None, **extra):
    return (f'<ellipse cx="{cx:.2f}" cy="{cy:.2f}" rx="{rx:.2f}" ry="{ry:.2f}" '
            f'{_attrs(style(fill, stroke, sw, opacity, extra))}/>')


def rect(x, y, w, h, fill, rx=0, stroke=INK, sw=SW, opacity=None, **extra):
    return (f'<rect x="{x:.2f}" y="{y:.2f}" width="{w:.2f}" height="{h:.2f}" rx="{rx:.2f}" '
            f'{_attrs(style(fill, stroke, sw, opacity, extra))}/>')


def poly(points, fill, stroke=INK, sw=SW, opacity=None, **extra):
    pts = " ".join(f"{x:.2f},{y:.2f}" for x, y in points)
    return f'<polygon points="{pts}" {_attrs(style(fill, stroke, sw, opacity, extra))}/>'


def line(x1, y1, x2, y2, stroke=INK, sw=SW, opacity=None):
    return (f'<line x1="{x1:.2f}" y1="{y1:.2f}" x2="{x2:.2f}" y2="{y2:.2f}" '
            f'stroke="{stroke}" stroke-width="{sw}" stroke-linecap="round"'
            + (f' opacity="{opacity}"' if opacity is not None else "") + "/>")


def group(items, transform=None, opacity=None, **extra):
    a = {"transform": transform, "opacity": opacity}
    a.update(extra)
    return f"<g {_attrs(a)}>" + "".join(items) + "</g>"


def mirror(items, width):
    """The items flipped left to right inside a picture of the given width."""
    return group(items, transform=f"translate({width},0) scale(-1,1)")


def star_points(cx, cy, r_out, r_in, n, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def shadow(cx=64, cy=118, rx=38, ry=7):
    return ellipse(cx, cy, rx, ry, "#000000", stroke=None, opacity=0.22)


def eye(cx, cy, r=5.0, look=-1.5, white="#ffffff", pupil=INK):
    """A round eye; look shifts the pupil (negative looks left)."""
    return (circle(cx, cy, r, white, sw=2.2)
            + circle(cx + look, cy + 0.5, r * 0.5, pupil, stroke=None)
            + circle(cx + look - r * 0.2, cy - r * 0.15, r * 0.16, "#ffffff", stroke=None))


def glow_eye(cx, cy, r, colour):
    return (circle(cx, cy, r * 1.9, colour, stroke=None, opacity=0.35)
            + circle(cx, cy, r, colour, stroke=None)
            + circle(cx - r * 0.3, cy - r * 0.3, r * 0.35, "#ffffff", stroke=None))


def gradient(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"'
                + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return (f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">'
            f"{s}</linearGradient>")


def radial(gid, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join(f'<stop offset="{o}" stop-color="{c}"'
                + (f' stop-opacity="{a}"' if a is not None else "") + "/>"
                for o, c, a in [(st + (None,))[:3] for st in stops])
    return f'<radialGradient id="{gid}" cx="{cx}" cy="{cy}" r="{r}">{s}</radialGradient>'


def svg_doc(w, h, body, defs="", view=None):
    vx, vy, vw, vh = view or (0, 0, w, h)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{vw}" height="{vh}" '
            f'viewBox="{vx} {vy} {vw} {vh}"><defs>{defs}</defs>{body}</svg>')


# --------------------------------------------------------------------------
# Rendering
# --------------------------------------------------------------------------

class Renderer:
    def __init__(self, keep_svg=None):
        self.tmp = Path(tempfile.mkdtemp(prefix="gf-pictures-"))
        self.keep = Path(keep_svg) if keep_svg else None
        self.written = []

    def close(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def render(self, name, w, h, body, defs="", colours=None, view=None, scale=1):
        """Renders one picture to assets/Image/<name>.png and assets/Image2x/<name>.png.

        w, h: the drawing's own coordinates (its viewBox is 0 0 w h unless `view`
        gives x, y, w, h); the 1x file is that size times `scale`, the 2x file
        twice that.
        Both are stored with a palette (with alpha) of `colours` colours, 256
        unless told, chosen by libimagequant and dithered: a quarter of the
        bytes of full colour, with no banding to see.
        """
        doc = svg_doc(w, h, body, defs, view)
        vw, vh = (view[2], view[3]) if view else (w, h)
        src = self.tmp / (name.replace("/", "_") + ".svg")
        src.write_text(doc, encoding="utf-8")
        if self.keep:
            self.keep.mkdir(parents=True, exist_ok=True)
            shutil.copy(src, self.keep / src.name)
        for density, out_dir in ((1, OUT_DIR), (2, OUT_DIR_2X)):
            pw, ph = round(vw * scale * density), round(vh * scale * density)
            raw = self.tmp / (name.replace("/", "_") + f"-{density}.png")
            subprocess.run(["rsvg-convert", "-w", str(pw), "-h", str(ph), "-f", "png",
                            "-o", str(raw), str(src)], check=True)
            img = Image.open(raw).convert("RGBA")
            if img.size != (pw, ph):
                raise RuntimeError(f"{name}: rendered at {img.size}, expected {(pw, ph)}")
            dest = out_dir / (name + ".png")
            dest.parent.mkdir(parents=True, exist_ok=True)
            img = img.quantize(colors=colours or 256, method=Image.Quantize.LIBIMAGEQUANT,
                               dither=Image.Dither.FLOYDSTEINBERG)
            img.save(dest, optimize=True)
            self.written.append(dest)


def limb(points, width, colour, ink=INK):
    """A thick rounded stroke with an outline: arms, legs, tails, necks."""
    d = "M " + " L ".join(f"{x:.2f} {y:.2f}" for x, y in points)
    return limb_path(d, width, colour, ink)


def limb_path(d, width, colour, ink=INK):
    outline = (f'<path d="{d}" fill="none" stroke="{ink}" stroke-width="{width + 2 * SW:.2f}" '
               f'stroke-linecap="round" stroke-linejoin="round"/>')
    inner = (f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width:.2f}" '
             f'stroke-linecap="round" stroke-linejoin="round"/>')
    return outline + inner


def shine(cx, cy, rx, ry, rot=-25, opacity=0.45):
    return ellipse(cx, cy, rx, ry, "#ffffff", stroke=None, opacity=opacity,
                   transform=f"rotate({rot} {cx} {cy})")


# --------------------------------------------------------------------------
# Monsters (128 x 128, facing left)
# --------------------------------------------------------------------------

def m_slime():
    body, shade = "#72d05c", "#3f9a3e"
    return [
        shadow(rx=40),
        path("M 20 112 C 10 112 12 94 20 84 C 30 66 42 46 62 40 C 70 32 72 24 70 18 "
             "C 80 24 80 34 74 42 C 92 48 102 68 108 84 C 114 98 114 112 104 112 Z", body),
        path("M 22 108 C 40 112 88 112 104 108 C 108 100 108 94 106 88 C 96 100 40 102 18 92 "
             "C 16 98 18 104 22 108 Z", shade, stroke=None, opacity=0.55),
        shine(46, 60, 10, 6), circle(38, 72, 3, "#ffffff", stroke=None, opacity=0.6),
        eye(46, 80, 7, -2.5), eye(70, 80, 7, -2.5),
        path("M 52 96 Q 58 102 64 96", "none", sw=3),
    ]


def m_rat():
    body, belly, pink = "#9b8b7e", "#d3c5b6", "#e8a0a8"
    return [
        shadow(cx=66, rx=42),
        limb_path("M 98 100 C 118 100 124 84 116 72 C 110 64 118 56 124 58", 5, pink),
        ellipse(74, 90, 34, 22, body),
        path("M 52 100 C 64 106 90 108 100 100 C 96 108 70 114 52 108 Z", belly, stroke=None),
        path("M 62 64 C 44 60 28 70 12 88 C 26 98 46 102 64 96 Z", body),
        path("M 14 88 C 26 94 40 96 56 94", "none", sw=2.2, opacity=0.6),
        circle(56, 62, 11, body), circle(56, 62, 6, pink, stroke=None),
        circle(34, 78, 3.8, INK, stroke=None), circle(33, 77, 1.3, "#ffffff", stroke=None),
        circle(12, 87, 4, pink, sw=2.2),
        rect(20, 92, 5, 6, "#ffffff", rx=1, sw=1.8),
        line(22, 84, 4, 78, sw=1.6), line(22, 86, 2, 88, sw=1.6),
        ellipse(52, 110, 8, 4, pink, sw=2.5), ellipse(90, 110, 8, 4, pink, sw=2.5),
        shine(70, 78, 12, 5),
    ]


def m_bat():
    body, wing, dark = "#7b5ea7", "#5d4189", "#3e2a63"
    left = ("M 56 58 C 42 36 22 30 4 38 C 12 50 12 62 8 74 C 16 68 26 70 30 80 "
            "C 36 72 44 72 50 80 Z")
    right = ("M 72 58 C 86 36 106 30 124 38 C 116 50 116 62 120 74 C 112 68 102 70 98 80 "
             "C 92 72 84 72 78 80 Z")
    return [
        shadow(rx=22, ry=5),
        path(left, wing), path(right, wing),
        line(54, 60, 14, 42, stroke=dark, sw=2), line(54, 62, 26, 70, stroke=dark, sw=2),
        line(74, 60, 114, 42, stroke=dark, sw=2), line(74, 62, 102, 70, stroke=dark, sw=2),
        poly([(50, 52), (48, 30), (60, 46)], body), poly([(78, 52), (80, 30), (68, 46)], body),
        ellipse(64, 68, 18, 22, body),
        ellipse(66, 78, 10, 10, "#9f86c7", stroke=None, opacity=0.8),
        glow_eye(56, 60, 3.6, "#ffd84a"), glow_eye(70, 60, 3.6, "#ffd84a"),
        path("M 56 72 Q 63 78 70 72", "none", sw=2.5),
        poly([(58, 73), (60, 79), (62, 74)], "#ffffff", sw=1.5),
        poly([(65, 74), (67, 79), (69, 73)], "#ffffff", sw=1.5),
        limb([(58, 88), (56, 96)], 3, body), limb([(70, 88), (72, 96)], 3, body),
        shine(58, 54, 6, 3),
    ]


def m_snake():
    body, belly, dark = "#9ccc3c", "#ece58e", "#5d8a22"
    return [
        shadow(cx=70, rx=44),
        ellipse(72, 104, 42, 12, body),
        ellipse(72, 101, 30, 6, dark, stroke=None, opacity=0.35),
        ellipse(76, 88, 30, 11, body),
        ellipse(76, 86, 20, 5, dark, stroke=None, opacity=0.35),
        limb_path("M 88 84 C 102 72 92 54 62 52 C 52 52 46 54 42 56", 15, body),
        path("M 86 80 C 94 70 84 60 64 58", "none", stroke=belly, sw=5),
        circle(60, 104, 3, dark, stroke=None), circle(92, 106, 3, dark, stroke=None),
        circle(84, 90, 3, dark, stroke=None), circle(100, 102, 3, dark, stroke=None),
        path("M 26 58 L 14 60 L 8 56 M 14 60 L 8 64", "none", stroke="#e0413a", sw=2.5),
        ellipse(38, 54, 16, 12, body, transform="rotate(-12 38 54)"),
        path("M 26 60 C 32 64 44 64 50 60", "none", sw=2.2),
        eye(36, 49, 4.6, -1.5, white="#ffe14a"),
        circle(25, 53, 1.6, INK, stroke=None),
        shine(44, 48, 6, 3),
    ]


def m_goblin():
    skin, dark, tunic = "#7cc45a", "#4f8f3a", "#8a5a3b"
    return [
        shadow(rx=34),
        limb([(54, 104), (52, 114)], 7, skin), limb([(74, 104), (78, 114)], 7, skin),
        ellipse(50, 115, 7, 3.5, "#5b3a24", sw=2.5), ellipse(80, 115, 7, 3.5, "#5b3a24", sw=2.5),
        poly([(46, 80), (82, 80), (90, 108), (38, 108)], tunic),
        rect(42, 92, 44, 6, "#5b3a24", rx=2, sw=2.5),
        limb([(80, 86), (90, 98)], 7, skin),
        # Dagger held forward.
        poly([(34, 88), (10, 70), (14, 66), (38, 84)], "#d5dde6", sw=2.5),
        rect(32, 84, 10, 6, "#5b3a24", rx=2, sw=2.5, transform="rotate(38 37 87)"),
        limb([(50, 86), (38, 90)], 7, skin),
        poly([(42, 50), (12, 38), (40, 66)], skin), poly([(84, 50), (112, 40), (86, 66)], skin),
        poly([(38, 52), (20, 44), (38, 60)], "#e59a9a", stroke=None, opacity=0.7),
        ellipse(62, 56, 25, 23, skin),
        path("M 40 66 C 50 78 76 78 86 66 C 80 76 46 80 40 66 Z", dark, stroke=None, opacity=0.5),
        eye(52, 52, 6, -2.2, white="#fff2a8"), eye(70, 52, 6, -2.2, white="#fff2a8"),
        path("M 44 44 L 58 47 M 66 47 L 78 44", "none", sw=3),
        poly([(58, 58), (46, 64), (58, 66)], skin, sw=2.5),
        path("M 50 70 Q 62 76 74 70", "#ffffff", sw=2.5),
        shine(56, 40, 8, 4),
    ]


def m_wolf():
    fur, light, dark = "#8d99a8", "#cfd6de", "#5e6a79"
    return [
        shadow(cx=70, rx=44),
        path("M 98 82 C 116 74 124 58 118 44 C 112 58 104 64 92 70 Z", fur),
        limb([(94, 96), (98, 112)], 8, dark), limb([(64, 96), (62, 112)], 8, dark),
        ellipse(80, 84, 30, 18, fur),
        limb([(104, 94), (110, 112)], 8, fur), limb([(74, 96), (74, 112)], 8, fur),
        path("M 56 74 C 64 90 80 96 92 92", "none", stroke=light, sw=6, opacity=0.8),
        poly([(40, 52), (44, 30), (56, 48)], fur), poly([(54, 48), (64, 30), (68, 54)], fur),
        poly([(44, 48), (45, 38), (51, 46)], "#e6a9b0", stroke=None),
        circle(54, 64, 18, fur),
        path("M 42 58 L 14 68 L 16 78 L 46 80 Z", fur),
        path("M 16 78 L 44 80 L 40 86 L 22 84 Z", light, sw=2.5),
        circle(15, 70, 4, INK, stroke=None),
        path("M 38 58 L 48 56", "none", sw=3),
        ellipse(42, 62, 4, 3, "#ffd84a", sw=2), circle(41, 62, 1.6, INK, stroke=None),
        path("M 60 70 C 66 80 64 88 56 90", "none", stroke=light, sw=5),
        shine(64, 52, 8, 4),
    ]


def m_spider():
    body, dark, mark = "#5b4a72", "#3a2d50", "#d04a3f"
    legs = []
    for i, (kx, ky, fx) in enumerate([(30, 56, 14), (40, 50, 30), (84, 50, 96), (96, 56, 116)]):
        legs.append(limb([(60 + i * 4, 80), (kx, ky), (fx, 112)], 5, dark))
    for i, (kx, ky, fx) in enumerate([(22, 70, 6), (50, 62, 40), (78, 62, 86), (106, 70, 122)]):
        legs.append(limb([(60 + i * 4, 84), (kx, ky), (fx, 114)], 5, body))
    return [shadow(rx=48)] + legs[:4] + [
        ellipse(80, 74, 30, 24, body),
        path("M 80 58 L 72 68 L 80 76 L 88 68 Z M 80 78 L 74 86 L 86 86 Z", mark, sw=2.2),
        shine(88, 62, 9, 5),
    ] + legs[4:] + [
        circle(46, 82, 16, body),
        glow_eye(40, 78, 3, "#ff5a4a"), glow_eye(50, 77, 3, "#ff5a4a"),
        glow_eye(36, 84, 2, "#ff5a4a"), glow_eye(46, 85, 2, "#ff5a4a"),
        path("M 34 92 L 30 102 L 36 96", "#f2ead8", sw=2), path("M 44 94 L 42 104 L 48 97", "#f2ead8", sw=2),
    ]


def bone(x1, y1, x2, y2, w=6, colour="#ece6d6"):
    return limb([(x1, y1), (x2, y2)], w, colour) + circle(x1, y1, w * 0.55, colour, sw=2.2) \
        + circle(x2, y2, w * 0.55, colour, sw=2.2)


def m_skeleton():
    b, shade = "#ece6d6", "#b9af96"
    return [
        shadow(rx=30),
        bone(56, 84, 52, 112), bone(72, 84, 76, 112),
        ellipse(48, 114, 7, 3.5, b, sw=2.5), ellipse(80, 114, 7, 3.5, b, sw=2.5),
        path("M 52 80 L 76 80 L 72 90 L 56 90 Z", b, sw=2.8),
        limb([(64, 52), (64, 82)], 5, b),
        path("M 48 58 C 54 56 74 56 80 58 M 48 66 C 54 64 74 64 80 66 M 50 74 C 56 72 72 72 78 74",
             "none", stroke=INK, sw=7),
        path("M 48 58 C 54 56 74 56 80 58 M 48 66 C 54 64 74 64 80 66 M 50 74 C 56 72 72 72 78 74",
             "none", stroke=b, sw=3.5),
        bone(80, 56, 90, 76), bone(90, 76, 86, 92),
        # Sword forward.
        poly([(36, 70), (12, 24), (10, 16), (18, 22), (42, 68)], "#c8d2dc", sw=2.5),
        line(14, 22, 38, 68, stroke="#ffffff", sw=1.2, opacity=0.7),
        rect(30, 68, 18, 5, "#7a5a3a", rx=2, sw=2.5, transform="rotate(-28 39 70)"),
        bone(48, 56, 40, 72),
        path("M 46 30 C 46 14 82 14 82 30 C 82 40 78 44 76 48 L 52 48 C 50 44 46 40 46 30 Z", b),
        rect(52, 46, 22, 8, b, rx=2, sw=2.8),
        line(58, 47, 58, 53, sw=1.8), line(63, 47, 63, 53, sw=1.8), line(68, 47, 68, 53, sw=1.8),
        ellipse(55, 32, 6, 7, INK, stroke=None), ellipse(70, 32, 5, 6.5, INK, stroke=None),
        circle(54, 33, 2, "#ff7a4a", stroke=None), circle(69, 33, 2, "#ff7a4a", stroke=None),
        poly([(62, 38), (59, 43), (64, 43)], INK, stroke=None),
        path("M 76 24 C 80 30 80 38 76 44", "none", stroke=shade, sw=3),
    ]


def m_orc():
    skin, dark, armour, metal = "#5f8f4e", "#3f6634", "#7a6652", "#aab3bd"
    return [
        shadow(rx=42),
        limb([(54, 100), (50, 114)], 12, "#4b3b2d"), limb([(78, 100), (82, 114)], 12, "#4b3b2d"),
        limb([(94, 66), (104, 88), (98, 100)], 12, skin),
        rect(36, 58, 60, 46, armour, rx=14),
        path("M 40 74 L 92 74", "none", stroke=INK, sw=2.5),
        rect(36, 90, 60, 8, "#4b3b2d", rx=3, sw=2.5), rect(60, 88, 12, 12, "#d8b44a", rx=2, sw=2.5),
        circle(44, 66, 4, metal, sw=2), circle(88, 66, 4, metal, sw=2),
        # Axe.
        limb([(38, 104), (26, 30)], 5, "#7a5a3a"),
        path("M 28 34 C 10 30 4 44 8 58 C 16 52 24 52 32 54 Z", metal),
        path("M 10 52 C 14 48 20 48 26 50", "none", stroke="#ffffff", sw=1.5, opacity=0.7),
        limb([(50, 66), (36, 80), (34, 70)], 12, skin),
        ellipse(62, 42, 22, 20, skin),
        path("M 42 48 C 44 62 80 62 82 48 C 80 58 44 58 42 48 Z", dark, stroke=None, opacity=0.6),
        path("M 46 34 L 58 40 M 68 40 L 78 34", "none", sw=3.5),
        circle(52, 40, 3.2, "#ff4a3a", sw=1.6), circle(72, 40, 3.2, "#ff4a3a", sw=1.6),
        poly([(50, 54), (48, 44), (54, 52)], "#fffbe8", sw=2), poly([(72, 54), (76, 44), (76, 53)], "#fffbe8", sw=2),
        path("M 52 54 Q 62 58 74 54", "none", sw=2.5),
        ellipse(58, 46, 4, 3, dark, stroke=None),
        shine(54, 30, 8, 4),
    ]


def m_ghost():
    body, shade = "#d8ecff", "#9cc4ee"
    sheet = ("M 66 14 C 94 14 106 40 104 66 L 106 100 C 100 94 96 106 88 100 C 82 94 78 108 70 100 "
             "C 64 94 58 108 50 100 C 44 94 38 104 34 96 C 30 86 30 76 28 70 C 20 70 12 66 10 60 "
             "C 18 62 26 60 30 56 C 32 32 42 14 66 14 Z")
    return [
        shadow(rx=26, ry=5),
        group([path(sheet, body),
               path("M 96 40 C 104 60 102 84 104 98 C 98 92 94 100 90 98 C 94 80 96 60 96 40 Z",
                    shade, stroke=None, opacity=0.8)], opacity=0.92),
        ellipse(54, 46, 7, 10, INK, stroke=None), ellipse(76, 46, 6, 9, INK, stroke=None),
        circle(52, 42, 2, "#ffffff", stroke=None), circle(74, 42, 2, "#ffffff", stroke=None),
        ellipse(62, 68, 6, 8, INK, stroke=None),
        shine(50, 28, 10, 5),
    ]


def m_lizardman():
    scale, belly, dark, crest = "#3aa58f", "#e6d993", "#257565", "#f08a3a"
    return [
        shadow(rx=40),
        limb_path("M 80 100 C 100 104 114 96 122 80", 10, scale),
        limb([(58, 94), (52, 114)], 9, scale), limb([(74, 94), (80, 114)], 9, scale),
        path("M 46 114 L 58 114 M 76 114 L 88 114", "none", sw=4),
        ellipse(66, 76, 20, 26, scale),
        ellipse(60, 80, 10, 18, belly, stroke=None),
        path("M 52 70 L 66 70 M 52 78 L 66 78 M 52 86 L 66 86", "none", stroke=dark, sw=1.6, opacity=0.7),
        limb([(80, 64), (90, 82)], 7, scale),
        # Spear.
        limb([(44, 112), (22, 14)], 4, "#8a6440"),
        poly([(22, 8), (16, 24), (22, 22), (28, 24)], "#d5dde6", sw=2.5),
        limb([(54, 62), (40, 76), (32, 66)], 7, scale),
        poly([(70, 30), (78, 22), (80, 34), (88, 30), (86, 42)], crest, sw=2.5),
        path("M 76 36 C 68 28 52 28 44 34 L 24 40 C 22 48 30 52 44 52 C 56 54 74 52 78 44 Z", scale),
        path("M 26 46 C 34 48 42 48 50 46", "none", sw=2),
        ellipse(58, 38, 4.5, 4, "#ffe14a", sw=2), rect(57.2, 35, 1.8, 6, INK, rx=0.9, stroke=None),
        circle(28, 40, 1.5, INK, stroke=None),
        shine(62, 64, 6, 10, rot=10),
    ]


def m_ogre():
    skin, dark, cloth = "#c99c6d", "#9a7049", "#6b4f3a"
    return [
        shadow(rx=46),
        limb([(52, 100), (48, 114)], 14, skin), limb([(82, 100), (86, 114)], 14, skin),
        limb([(98, 60), (110, 84), (104, 98)], 15, skin),
        ellipse(66, 78, 36, 30, skin),
        path("M 34 92 L 98 92 L 94 104 L 80 100 L 68 106 L 56 100 L 40 104 Z", cloth),
        path("M 44 70 C 56 80 80 80 92 70", "none", stroke=dark, sw=3, opacity=0.6),
        # Club.
        path("M 30 100 L 16 40 C 12 22 34 16 38 34 L 42 98 Z", "#8a6440"),
        poly([(14, 38), (6, 36), (14, 32)], "#e8e0cc", sw=2), poly([(24, 24), (22, 14), (30, 22)], "#e8e0cc", sw=2),
        poly([(36, 40), (44, 38), (38, 46)], "#e8e0cc", sw=2),
        limb([(48, 60), (32, 78), (34, 90)], 15, skin),
        circle(32, 92, 9, skin),
        ellipse(62, 40, 18, 17, skin),
        path("M 48 34 L 76 34", "none", sw=4),
        circle(55, 40, 3, INK, stroke=None), circle(69, 40, 3, INK, stroke=None),
        ellipse(60, 46, 5, 4, dark, stroke=None),
        path("M 50 52 Q 62 48 74 52", "none", sw=2.5),
        poly([(52, 51), (54, 45), (57, 50)], "#ffffff", sw=1.6), poly([(67, 50), (70, 45), (72, 51)], "#ffffff", sw=1.6),
        circle(80, 40, 5, skin, sw=2.5),
        shine(56, 28, 7, 3),
    ]


def m_golem():
    stone, dark, light, rune = "#8f8b85", "#66625d", "#b5b1aa", "#58e0ff"
    return [
        shadow(rx=46),
        rect(42, 92, 18, 22, dark, rx=4), rect(70, 92, 18, 22, dark, rx=4),
        poly([(32, 48), (96, 44), (102, 96), (28, 98)], stone),
        path("M 40 60 L 56 66 L 52 80 M 82 56 L 76 70 L 90 78", "none", stroke=dark, sw=2.5),
        poly([(38, 52), (60, 50), (56, 58), (36, 62)], light, stroke=None, opacity=0.6),
        path("M 58 72 L 66 64 L 74 72 L 66 82 Z", "none", stroke=rune, sw=3),
        circle(66, 72, 10, rune, stroke=None, opacity=0.18),
        rect(92, 52, 22, 44, stone, rx=6, transform="rotate(-6 103 74)"),
        rect(96, 86, 20, 18, dark, rx=5),
        rect(12, 56, 22, 40, stone, rx=6, transform="rotate(8 23 76)"),
        rect(8, 88, 22, 18, dark, rx=5),
        rect(46, 20, 36, 28, stone, rx=6),
        rect(46, 38, 36, 10, dark, rx=3, stroke=None, opacity=0.6),
        glow_eye(56, 32, 3.4, rune), glow_eye(72, 32, 3.4, rune),
        line(50, 24, 60, 26, sw=2), line(68, 26, 78, 24, sw=2),
        poly([(50, 20), (58, 20), (54, 24)], light, stroke=None),
    ]


def m_troll():
    skin, dark, hair, cloth = "#6f9c7a", "#4d7458", "#4d6b3c", "#7a5a3a"
    return [
        shadow(rx=46),
        limb([(58, 98), (52, 114)], 13, skin), limb([(84, 98), (90, 114)], 13, skin),
        limb([(96, 56), (112, 84), (110, 108)], 13, skin),
        circle(110, 110, 8, skin),
        path("M 40 56 C 44 36 96 34 102 58 C 106 80 100 100 70 102 C 44 102 36 80 40 56 Z", skin),
        path("M 46 88 L 98 88 L 96 104 L 84 98 L 72 106 L 60 98 L 46 104 Z", cloth),
        path("M 50 62 C 60 70 86 70 96 60", "none", stroke=dark, sw=3, opacity=0.7),
        limb([(48, 56), (26, 80), (22, 104)], 13, skin),
        circle(22, 106, 8, skin),
        path("M 36 36 C 34 22 48 14 62 18 C 72 10 88 16 84 30", hair),
        ellipse(56, 40, 18, 16, skin),
        path("M 44 40 C 30 42 18 50 20 56 C 26 60 38 54 46 50 Z", skin),
        circle(48, 36, 3.4, "#f6e85a", sw=1.6), circle(60, 35, 3.4, "#f6e85a", sw=1.6),
        circle(47, 36, 1.4, INK, stroke=None), circle(59, 35, 1.4, INK, stroke=None),
        path("M 42 30 L 52 33 M 56 32 L 66 30", "none", sw=3),
        path("M 48 52 Q 58 56 66 50", "none", sw=2.5),
        poly([(50, 53), (50, 46), (54, 53)], "#fffbe8", sw=1.6),
        path("M 60 16 C 66 8 74 10 76 16", "none", stroke=hair, sw=4),
        shine(64, 48, 10, 4),
    ]


def m_dragon():
    scale, dark, belly, wing, horn = "#3b2a4f", "#24182f", "#c8573a", "#6a2746", "#efe3c6"
    fire = "#ffb43a"
    return [
        "<defs>" + radial("dragonAura", [(0, "#ff4a2a", 0.45), (1, "#ff4a2a", 0)]) + "</defs>",
        circle(70, 62, 62, "url(#dragonAura)", stroke=None),
        shadow(cx=66, cy=120, rx=56, ry=7),
        # Wings behind.
        path("M 76 50 C 80 22 100 6 126 2 C 120 16 124 28 124 40 C 116 34 110 40 108 48 "
             "C 102 44 94 48 92 56 Z", wing),
        path("M 70 52 C 62 28 48 12 30 6 C 38 18 36 30 40 42 C 48 38 54 44 56 52 Z", wing),
        line(80, 46, 122, 6, stroke=dark, sw=2.2), line(84, 52, 110, 44, stroke=dark, sw=2.2),
        line(66, 48, 34, 10, stroke=dark, sw=2.2),
        # Tail.
        limb_path("M 96 100 C 116 104 124 92 120 78", 12, scale),
        poly([(118, 80), (126, 64), (114, 72)], horn, sw=2.5),
        # Legs and body.
        limb([(92, 96), (100, 116)], 14, dark), ellipse(104, 117, 9, 4, horn, sw=2.5),
        ellipse(78, 84, 34, 28, scale),
        path("M 52 74 C 52 96 70 110 92 106 C 78 102 64 90 60 72 Z", belly),
        path("M 56 82 L 64 80 M 58 90 L 68 88 M 64 98 L 74 96", "none", stroke="#8e3a26", sw=2),
        limb([(72, 100), (66, 116)], 14, scale), ellipse(62, 117, 10, 4, horn, sw=2.5),
        poly([(84, 58), (90, 48), (94, 60), (100, 52), (102, 64), (108, 58), (108, 70)], dark, sw=2.5),
        # Neck and head with fire.
        limb_path("M 70 66 C 60 50 50 44 40 44", 20, scale),
        circle(14, 62, 12, fire, stroke=None, opacity=0.35),
        path("M 20 56 C 10 52 4 58 2 64 C 8 62 12 66 10 72 C 16 68 22 68 24 64 Z", fire, sw=2.2),
        path("M 14 60 C 10 60 8 64 8 66 C 12 64 16 66 16 68 Z", "#fff1a8", stroke=None),
        path("M 56 36 C 48 28 30 28 22 36 L 10 44 C 8 52 14 56 22 54 L 18 62 C 28 66 44 62 52 54 "
             "C 60 50 62 42 56 36 Z", scale),
        path("M 18 62 C 26 58 34 56 44 56", "none", stroke=belly, sw=3),
        poly([(22, 54), (24, 60), (27, 55)], "#ffffff", sw=1.5), poly([(30, 56), (32, 61), (34, 56)], "#ffffff", sw=1.5),
        path("M 46 32 C 52 18 64 12 74 14 C 64 18 58 26 56 36 Z", horn, sw=2.5),
        path("M 36 32 C 38 22 46 16 54 16 C 46 22 44 28 44 34 Z", horn, sw=2.5),
        glow_eye(38, 44, 3.8, "#ff6a2a"),
        path("M 26 36 L 46 42 L 44 38 Z", INK, sw=2.5),
        circle(13, 46, 1.6, INK, stroke=None),
        path("M 56 112 L 54 118 M 62 112 L 61 119 M 68 112 L 68 119", "none", sw=2.5),
        shine(72, 70, 10, 5, opacity=0.2),
    ]


def m_wraith():
    robe, trim, dark, glow = "#2f2a45", "#5b4f86", "#1c1830", "#7dffb0"
    cloak = ("M 64 16 C 88 16 98 36 98 58 C 98 76 104 92 110 104 C 102 100 98 110 90 104 "
             "C 84 110 78 102 72 108 C 66 100 60 110 54 104 C 48 108 44 100 40 104 C 42 88 38 72 40 58 "
             "C 40 34 44 16 64 16 Z")
    return [
        "<defs>" + radial("wraithAura", [(0, glow, 0.3), (1, glow, 0)]) + "</defs>",
        circle(62, 56, 50, "url(#wraithAura)", stroke=None),
        shadow(rx=30, ry=5),
        # Scythe.
        limb([(50, 112), (36, 12)], 4, "#6b5a4a"),
        path("M 36 14 C 20 8 6 16 2 32 C 12 24 24 22 38 26 Z", "#cdd6e0"),
        path(cloak, robe),
        path("M 86 30 C 94 48 94 80 104 100 C 98 98 94 104 90 100 C 88 80 90 50 86 30 Z", dark,
             stroke=None, opacity=0.7),
        path("M 46 40 C 46 26 54 20 64 20 C 76 20 84 28 84 42 C 84 52 76 60 64 60 C 52 60 46 52 46 40 Z", dark),
        glow_eye(56, 42, 3.2, glow), glow_eye(70, 42, 3.2, glow),
        limb([(48, 66), (40, 60)], 7, trim),
        circle(38, 60, 5, "#cfd6cf", sw=2.2),
        path("M 44 74 C 56 80 80 80 94 72", "none", stroke=trim, sw=3),
    ]


def m_minotaur():
    fur, dark, horn, metal = "#8b5a3c", "#5e3a26", "#efe3c6", "#aab3bd"
    return [
        shadow(rx=46),
        limb([(56, 100), (50, 114)], 13, dark), limb([(82, 100), (88, 114)], 13, dark),
        path("M 44 114 L 58 114 M 82 114 L 96 114", "none", sw=5),
        limb([(94, 58), (108, 80), (104, 96)], 14, fur),
        path("M 42 56 C 46 42 90 40 96 56 L 94 98 L 46 98 Z", fur),
        path("M 50 60 C 60 70 80 70 90 60 M 56 78 L 84 78", "none", stroke=dark, sw=3, opacity=0.7),
        rect(44, 88, 52, 14, "#6b4f9a", rx=3),
        rect(62, 86, 14, 16, "#d8b44a", rx=2, sw=2.5),
        # Double axe.
        limb([(40, 110), (26, 20)], 5, "#7a5a3a"),
        path("M 28 30 C 12 20 2 30 4 44 C 12 40 20 42 30 46 Z", metal),
        path("M 30 34 C 42 24 50 30 50 42 C 42 40 36 42 32 46 Z", metal),
        limb([(52, 58), (34, 72), (30, 62)], 13, fur),
        path("M 42 28 C 30 26 22 14 26 6 C 30 16 38 20 48 20 Z", horn, sw=2.5),
        path("M 74 26 C 86 24 92 12 88 4 C 84 14 76 18 68 18 Z", horn, sw=2.5),
        ellipse(58, 36, 18, 16, fur),
        path("M 48 40 C 36 40 28 46 30 54 C 34 60 48 60 54 54 Z", "#b98666"),
        circle(36, 50, 2, INK, stroke=None), circle(44, 52, 2, INK, stroke=None),
        path("M 38 54 C 36 62 44 64 46 58", "none", stroke="#d8b44a", sw=2.5),
        ellipse(52, 32, 3.5, 3, "#ff4a3a", sw=1.8),
        path("M 44 26 L 58 30", "none", sw=3),
        ellipse(74, 30, 7, 4, fur, transform="rotate(20 74 30)"),
        shine(64, 26, 7, 3),
    ]


def m_wyvern():
    body, belly, wing, dark = "#d0803a", "#f2d08a", "#8c3d2a", "#9a5424"
    return [
        shadow(rx=46),
        path("M 70 50 C 76 20 100 6 124 8 C 116 20 118 36 114 50 C 106 44 100 50 96 58 "
             "C 90 52 82 56 80 64 Z", wing),
        line(72, 50, 120, 10, stroke="#5e2516", sw=2), line(78, 58, 104, 48, stroke="#5e2516", sw=2),
        limb_path("M 92 90 C 110 98 120 90 122 72", 9, body),
        poly([(118, 74), (126, 60), (112, 66)], "#efe3c6", sw=2.5),
        limb([(74, 96), (68, 114)], 9, dark), path("M 60 116 L 74 116", "none", sw=4),
        ellipse(80, 82, 22, 18, body),
        path("M 60 78 C 62 92 72 100 86 98 C 76 94 68 86 66 76 Z", belly, stroke=None),
        limb([(86, 96), (92, 114)], 9, body), path("M 86 116 L 100 116", "none", sw=4),
        path("M 64 62 C 50 34 40 24 26 58", "none", stroke=wing, sw=1),
        path("M 66 64 C 52 40 30 30 8 40 C 18 48 20 58 18 70 C 28 64 38 66 44 74 C 50 68 58 70 62 74 Z", wing),
        line(64, 64, 14, 42, stroke="#5e2516", sw=2), line(64, 66, 30, 66, stroke="#5e2516", sw=2),
        limb_path("M 70 70 C 66 54 58 44 48 40", 12, body),
        path("M 52 32 C 44 26 30 28 24 34 L 12 40 C 12 46 18 50 26 48 C 36 52 50 48 54 42 Z", body),
        path("M 14 44 C 22 46 32 46 40 44", "none", sw=2),
        path("M 48 30 L 60 20 L 56 34 Z", "#efe3c6", sw=2.2),
        eye(38, 36, 3.8, -1.2, white="#fff2a8"),
        shine(84, 74, 8, 4),
    ]


def m_giant():
    skin, beard, tunic, belt = "#e2b48c", "#8a6a4a", "#4f7bbf", "#6b4a2e"
    return [
        shadow(rx=50),
        limb([(54, 98), (48, 116)], 15, "#6b5a4a"), limb([(82, 98), (88, 116)], 15, "#6b5a4a"),
        limb([(96, 50), (112, 74), (108, 92)], 14, skin),
        circle(108, 94, 9, skin),
        path("M 38 46 C 42 32 92 30 98 46 L 100 100 L 36 100 Z", tunic),
        path("M 90 46 L 94 100 L 84 100 Z", "#3c5f96", stroke=None),
        rect(34, 76, 68, 10, belt, rx=3, sw=2.5), rect(60, 74, 14, 14, "#d8b44a", rx=2, sw=2.5),
        # Boulder held up.
        limb([(44, 52), (30, 42), (26, 26)], 13, skin),
        circle(26, 18, 16, "#9a948c"),
        path("M 16 14 L 24 20 L 22 28 M 30 8 L 34 16", "none", stroke="#6e6962", sw=2.2),
        ellipse(62, 28, 17, 16, skin),
        path("M 46 30 C 44 48 52 58 62 60 C 74 58 82 48 80 30 C 74 38 52 38 46 30 Z", beard),
        path("M 46 22 C 48 12 76 12 80 22 C 72 18 54 18 46 22 Z", beard),
        circle(56, 26, 2.6, INK, stroke=None), circle(68, 26, 2.6, INK, stroke=None),
        path("M 50 21 L 59 23 M 65 23 L 74 21", "none", sw=2.5),
        ellipse(60, 32, 4, 3, "#c98e6a", stroke=None),
    ]


def m_lich():
    robe, trim, bone_c, crown, orb = "#5b2d82", "#8e5ac2", "#ece6d6", "#f2c14e", "#6cf0ff"
    return [
        "<defs>" + radial("lichOrb", [(0, orb, 0.8), (1, orb, 0)]) + "</defs>",
        shadow(rx=38),
        path("M 64 30 C 86 30 94 54 96 76 C 98 92 104 104 108 112 L 28 112 C 34 100 38 90 38 76 "
             "C 40 54 44 30 64 30 Z", robe),
        path("M 62 44 L 62 112 M 52 70 L 44 112 M 74 70 L 84 112", "none", stroke=trim, sw=3),
        path("M 84 50 C 92 70 94 94 104 110 L 92 110 C 88 90 86 70 84 50 Z", "#41205e", stroke=None),
        # Staff with orb.
        limb([(32, 112), (24, 30)], 4, "#6b5a4a"),
        circle(24, 22, 16, "url(#lichOrb)", stroke=None),
        circle(24, 22, 8, orb), circle(21, 19, 2.5, "#ffffff", stroke=None),
        path("M 16 30 C 20 34 28 34 32 30", "none", sw=2.5),
        limb([(50, 60), (32, 62)], 7, trim),
        bone(30, 62, 26, 60, 4),
        path("M 48 34 C 48 18 80 18 80 34 C 80 44 76 48 74 52 L 54 52 C 52 48 48 44 48 34 Z", bone_c),
        ellipse(57, 36, 5.5, 6, INK, stroke=None), ellipse(71, 36, 5, 5.5, INK, stroke=None),
        glow_eye(57, 37, 2.4, "#b86cff"), glow_eye(71, 37, 2.2, "#b86cff"),
        poly([(63, 42), (61, 46), (65, 46)], INK, stroke=None),
        line(58, 49, 58, 52, sw=1.6), line(64, 49, 64, 52, sw=1.6), line(70, 49, 70, 52, sw=1.6),
        poly([(48, 24), (52, 10), (58, 20), (64, 6), (70, 20), (76, 10), (80, 24)], crown, sw=2.5),
        circle(64, 18, 2.5, "#e0413a", sw=1.5),
    ]


def m_hydra():
    body, belly, dark = "#2f8f86", "#d9c98a", "#1f645e"

    def head(x, y, rot):
        return group([
            path(f"M {x + 14} {y - 8} C {x + 6} {y - 14} {x - 12} {y - 12} {x - 18} {y - 4} "
                 f"L {x - 22} {y + 2} C {x - 16} {y + 8} {x - 4} {y + 10} {x + 10} {y + 6} Z", body),
            path(f"M {x - 20} {y + 2} C {x - 12} {y + 4} {x - 2} {y + 4} {x + 6} {y + 2}", "none", sw=2),
            poly([(x - 16, y + 2), (x - 14, y + 7), (x - 12, y + 3)], "#ffffff", sw=1.4),
            eye(x - 4, y - 5, 3.4, -1.0, white="#ffe14a"),
            poly([(x + 6, y - 10), (x + 14, y - 20), (x + 14, y - 8)], belly, sw=2),
        ], transform=f"rotate({rot} {x} {y})")

    return [
        shadow(rx=50),
        limb_path("M 96 96 C 114 102 124 92 122 78", 10, body),
        limb_path("M 86 80 C 92 56 84 30 64 22", 12, body),
        head(60, 22, 0),
        ellipse(82, 92, 36, 22, body),
        path("M 50 96 C 60 108 90 110 110 100 C 96 112 62 114 50 104 Z", belly, stroke=None),
        limb([(64, 104), (60, 116)], 9, dark), limb([(98, 104), (102, 116)], 9, dark),
        limb_path("M 70 84 C 64 64 52 52 36 50", 12, body),
        head(32, 50, -6),
        limb_path("M 62 92 C 50 84 40 80 26 80", 12, body),
        head(22, 80, 4),
        path("M 74 78 L 80 70 L 84 78 L 90 70 L 94 80", dark, sw=2.2),
        shine(92, 84, 10, 4),
    ]


# --------------------------------------------------------------------------
# The Fighter (128 x 128, facing right)
# --------------------------------------------------------------------------

def fighter():
    steel, steel_d, tunic, tunic_d, skin, plume = "#c3ccd6", "#8a96a4", "#3f6fc4", "#2c4f94", "#f1c6a0", "#e0463c"
    leather = "#7a5232"
    return [
        shadow(rx=38),
        # Cape behind.
        path("M 48 44 C 36 60 30 86 26 106 C 38 104 46 108 54 102 L 60 50 Z", "#b23a34"),
        limb([(58, 96), (54, 114)], 10, steel_d), limb([(74, 96), (80, 114)], 10, steel_d),
        ellipse(52, 115, 9, 4, leather, sw=2.5), ellipse(84, 115, 9, 4, leather, sw=2.5),
        path("M 46 58 C 48 48 84 48 88 58 L 90 98 L 44 98 Z", tunic),
        path("M 44 84 L 90 84 L 90 98 L 44 98 Z", tunic_d, stroke=None),
        path("M 50 56 C 56 52 78 52 84 56 L 82 76 C 72 80 60 80 52 76 Z", steel),
        path("M 58 58 L 58 74 M 67 57 L 67 77 M 76 58 L 76 74", "none", stroke=steel_d, sw=1.8),
        rect(44, 80, 46, 7, leather, rx=3, sw=2.5), rect(62, 78, 10, 11, "#e8c14a", rx=2, sw=2.2),
        # Sword arm forward (to the right), blade raised.
        limb([(82, 62), (94, 72), (100, 64)], 9, steel),
        poly([(98, 60), (118, 14), (124, 10), (122, 18), (104, 64)], "#e4eaf0", sw=2.5),
        line(120, 14, 102, 60, stroke="#ffffff", sw=1.2, opacity=0.8),
        rect(92, 60, 18, 6, "#e8c14a", rx=2.5, sw=2.5, transform="rotate(22 101 63)"),
        circle(100, 68, 5, leather, sw=2.2),
        # Shield on the near arm.
        limb([(52, 62), (46, 76)], 9, steel),
        path("M 30 62 L 58 62 L 58 80 C 58 94 46 102 44 104 C 42 102 30 94 30 80 Z", "#3f6fc4"),
        poly(star_points(44, 80, 10, 4.2, 5), "#e8c14a", sw=2),
        path("M 30 62 L 58 62 L 58 80 C 58 94 46 102 44 104 C 42 102 30 94 30 80 Z", "none", sw=SW),
        # Head in a helmet, face turned right.
        path("M 60 8 C 54 14 56 22 62 26", "none", stroke=plume, sw=8),
        path("M 60 8 C 54 14 56 22 62 26", "none", stroke="#ff7a6a", sw=3),
        circle(68, 36, 17, steel),
        path("M 68 30 L 86 30 L 86 46 C 82 52 72 54 68 50 Z", skin),
        rect(52, 26, 34, 7, steel_d, rx=3, sw=2.5),
        path("M 52 36 C 52 44 56 50 62 52 L 62 36 Z", steel_d, stroke=None, opacity=0.6),
        circle(78, 39, 2.8, INK, stroke=None), circle(79, 38, 1, "#ffffff", stroke=None),
        path("M 80 46 L 85 46", "none", sw=2),
        path("M 74 34 L 82 35", "none", sw=2.4),
        shine(62, 26, 7, 3),
    ]


# --------------------------------------------------------------------------
# Feature icons (64 x 64), also shown for spells
# --------------------------------------------------------------------------

W = "#fbf6ea"  # symbol colour


def badge(colour, light):
    return [
        rect(3, 3, 58, 58, colour, rx=13, sw=3),
        path("M 8 24 C 8 12 12 8 24 8 L 40 8 C 52 8 56 12 56 24 C 44 20 20 20 8 24 Z", light,
             stroke=None, opacity=0.55),
    ]


# The icons of the five features that leave a spell on a combatant are also that spell's icon on the
# gauges, where they are drawn small and side by side: each has an outline of its own (an arrow, an hourglass,
# a burst, a shield, a drop) instead of the rounded square of the other features, so that they are told
# apart by shape and not by colour alone.
HASTE_OUTLINE = "M 3 6 L 40 6 L 61 32 L 40 58 L 3 58 L 19 32 Z"
SLOW_OUTLINE = ("M 5 3 L 59 3 L 59 10 C 59 22 40 27 40 32 C 40 37 59 42 59 54 L 59 61 L 5 61 L 5 54 "
                "C 5 42 24 37 24 32 C 24 27 5 22 5 10 Z")
FRENZY_OUTLINE = "M " + " L ".join(f"{x:.2f} {y:.2f}" for x, y in star_points(32, 32, 31, 19, 8)) + " Z"
SHIELD_OUTLINE = "M 6 4 L 58 4 L 58 28 C 58 46 44 56 32 62 C 20 56 6 46 6 28 Z"
POISON_OUTLINE = "M 32 2 C 40 14 55 24 55 39 A 23 23 0 1 1 9 39 C 9 24 24 14 32 2 Z"


def shaped_badge(outline, colour, light, cid):
    """A badge of its own outline, with the rounded badge's highlight kept inside it."""
    return [
        f'<clipPath id="clip-{cid}"><path d="{outline}"/></clipPath>',
        path(outline, colour, sw=3),
        group([path("M 0 24 C 0 10 6 4 20 4 L 44 4 C 58 4 64 10 64 24 C 48 19 16 19 0 24 Z", light,
                    stroke=None, opacity=0.55)], clip_path=f"url(#clip-{cid})"),
    ]


def sym_sword(x=32, y=32, rot=45, scale=1.0, fill=W):
    return group([
        poly([(-3.5, -24), (0, -29), (3.5, -24), (3.5, 8), (-3.5, 8)], fill, sw=2.5),
        line(0, -24, 0, 6, stroke="#b9c3cf", sw=1.5),
        rect(-10, 8, 20, 5, "#e8c14a", rx=2, sw=2.5),
        rect(-2.5, 13, 5, 9, "#8a5a3b", rx=1.5, sw=2.2),
        circle(0, 24, 3, "#e8c14a", sw=2),
    ], transform=f"translate({x},{y}) rotate({rot}) scale({scale})")


def heart_path(cx, cy, s):
    return (f"M {cx} {cy + 14 * s} C {cx - 18 * s} {cy + 2 * s} {cx - 18 * s} {cy - 14 * s} "
            f"{cx - 8 * s} {cy - 14 * s} C {cx - 3 * s} {cy - 14 * s} {cx} {cy - 10 * s} {cx} {cy - 6 * s} "
            f"C {cx} {cy - 10 * s} {cx + 3 * s} {cy - 14 * s} {cx + 8 * s} {cy - 14 * s} "
            f"C {cx + 18 * s} {cy - 14 * s} {cx + 18 * s} {cy + 2 * s} {cx} {cy + 14 * s} Z")


def drop_path(cx, cy, s):
    return (f"M {cx} {cy - 18 * s} C {cx + 6 * s} {cy - 8 * s} {cx + 13 * s} {cy - 1 * s} "
            f"{cx + 13 * s} {cy + 7 * s} C {cx + 13 * s} {cy + 15 * s} {cx + 7 * s} {cy + 20 * s} "
            f"{cx} {cy + 20 * s} C {cx - 7 * s} {cy + 20 * s} {cx - 13 * s} {cy + 15 * s} "
            f"{cx - 13 * s} {cy + 7 * s} C {cx - 13 * s} {cy - 1 * s} {cx - 6 * s} {cy - 8 * s} "
            f"{cx} {cy - 18 * s} Z")


def i_attack():
    return badge("#d9483b", "#f08a7a") + [sym_sword()]


def i_absorb_blood():
    return badge("#8e2236", "#c8566a") + [
        path(drop_path(32, 30, 1.05), "#e8384a", sw=3),
        shine(27, 34, 3, 5, rot=20, opacity=0.6),
        path(heart_path(32, 37, 0.42), W, sw=2),
        poly([(18, 10), (22, 20), (26, 10)], W, sw=2), poly([(38, 10), (42, 20), (46, 10)], W, sw=2),
    ]


def i_disaster_echo():
    return badge("#e07a2a", "#f6b36a") + [
        circle(32, 32, 22, "none", stroke=W, sw=2.5, opacity=0.7),
        poly(star_points(32, 32, 20, 9, 8), "#ffd84a", sw=2.5),
        poly(star_points(32, 32, 10, 5, 8, rot=-67), W, stroke=None),
    ]


def i_extra_attack():
    return badge("#c23c52", "#ea7a8a") + [
        sym_sword(30, 34, 35, 0.9), sym_sword(36, 34, -35, 0.9),
        path("M 46 10 L 52 16 M 50 8 L 56 14", "none", stroke=W, sw=2.5),
    ]


def i_frenzy():
    # A spell's icon: a burst of rage, its own outline among the spells' icons.
    return shaped_badge(FRENZY_OUTLINE, "#b8322c", "#e8665a", "frenzy") + [
        group([
            path("M 32 56 C 18 56 12 46 14 36 C 16 28 22 26 22 18 C 28 22 30 28 30 32 "
                 "C 32 24 38 16 36 8 C 46 16 52 28 50 40 C 50 50 44 56 32 56 Z", "#ffb43a", sw=2.5),
            path("M 32 54 C 24 54 22 48 24 42 C 26 38 30 38 30 32 C 36 36 40 42 40 46 C 40 52 36 54 32 54 Z",
                 "#fff1a8", stroke=None),
        ], transform="translate(32,32) scale(0.72) translate(-32,-32)"),
    ]


def i_haste():
    # A spell's icon: an arrow pointing ahead.
    return shaped_badge(HASTE_OUTLINE, "#2e8fd0", "#7cc4f0", "haste") + [
        path("M 18 19 L 31 32 L 18 45", "none", stroke=INK, sw=10),
        path("M 18 19 L 31 32 L 18 45", "none", stroke=W, sw=5),
        path("M 33 19 L 46 32 L 33 45", "none", stroke=INK, sw=10),
        path("M 33 19 L 46 32 L 33 45", "none", stroke="#ffd84a", sw=5),
    ]


def i_mana_shield():
    # A spell's icon: the badge is the shield itself.
    return shaped_badge(SHIELD_OUTLINE, "#3d5fb8", "#8aa6e8", "shield") + [
        path("M 14 12 L 50 12 L 50 30 C 50 44 40 52 32 56 C 24 52 14 44 14 30 Z", "#3aa8e8", stroke=None),
        path("M 19 16 L 45 16 L 45 30 C 45 40 38 46 32 50 C 26 46 19 40 19 30 Z", "#7fd8ff", stroke=None),
        poly(star_points(32, 31, 11, 4.5, 4, rot=-90), W, sw=2),
    ]


def i_punishment():
    return badge("#6a45b8", "#a688e8") + [
        path("M 30 6 L 14 36 L 28 36 L 22 58 L 48 26 L 34 26 L 42 6 Z", "#ffe14a", sw=3),
        path("M 31 10 L 20 32 L 26 32", "none", stroke="#ffffff", sw=1.6, opacity=0.8),
    ]


def i_second_wind():
    return badge("#2a9a82", "#6ad0b8") + [
        path("M 10 24 L 36 24 C 44 24 46 14 40 12 C 34 10 32 16 34 18", "none", stroke=INK, sw=8),
        path("M 10 24 L 36 24 C 44 24 46 14 40 12 C 34 10 32 16 34 18", "none", stroke=W, sw=3.5),
        path("M 8 34 L 46 34 C 56 34 58 46 50 48 C 44 50 42 44 44 42", "none", stroke=INK, sw=8),
        path("M 8 34 L 46 34 C 56 34 58 46 50 48 C 44 50 42 44 44 42", "none", stroke=W, sw=3.5),
        path("M 14 44 L 30 44", "none", stroke=INK, sw=8), path("M 14 44 L 30 44", "none", stroke=W, sw=3.5),
    ]


def i_slow():
    # A spell's icon: the badge is the hourglass itself.
    return shaped_badge(SLOW_OUTLINE, "#4a4f9c", "#8a8fd8", "slow") + [
        rect(6, 3, 52, 7, "#c8a26a", rx=2.5, sw=2.5), rect(6, 54, 52, 7, "#c8a26a", rx=2.5, sw=2.5),
        path("M 15 13 L 49 13 C 47 22 38 27 36 32 C 38 37 47 42 49 51 L 15 51 C 17 42 26 37 28 32 "
             "C 26 27 17 22 15 13 Z", "#dff2ff", sw=2.2),
        path("M 21 17 L 43 17 C 40 23 35 26 32 30 C 29 26 24 23 21 17 Z", "#ffd84a", stroke=None),
        path("M 32 34 L 32 39 M 21 49 C 24 42 40 42 43 49 Z", "#ffd84a", stroke="#ffd84a", sw=1.5),
    ]


def i_survival_instinct():
    return badge("#3c9a48", "#7ad084") + [
        path(heart_path(32, 34, 1.15), "#e8405a", sw=3),
        shine(24, 26, 4, 3, opacity=0.6),
        rect(28, 22, 8, 22, W, rx=2, sw=2), rect(21, 29, 22, 8, W, rx=2, sw=2),
        rect(29.5, 23.5, 5, 19, W, rx=1, stroke=None),
    ]


def i_health():
    return badge("#c8405e", "#f08aa0") + [
        path(heart_path(32, 32, 1.35), "#ff5a6e", sw=3),
        shine(22, 22, 5, 3.5, opacity=0.7),
        path("M 40 18 C 46 20 48 26 46 32", "none", stroke="#ffffff", sw=2, opacity=0.5),
    ]


def i_attack_damage():
    return badge("#b07a22", "#e8b860") + [
        group([
            rect(-3.5, -6, 7, 30, "#8a5a3b", rx=2, sw=2.5),
            rect(-14, -20, 28, 14, "#b9c3cf", rx=3, sw=2.8),
            rect(-14, -20, 28, 5, "#e4eaf0", rx=2, stroke=None),
        ], transform="translate(34,34) rotate(-35)"),
        path("M 12 50 L 22 50 M 17 45 L 17 55", "none", stroke=W, sw=3.5),
        poly(star_points(48, 14, 6, 2.5, 4), W, stroke=None),
    ]


def i_poison():
    # A spell's icon: a drop of venom.
    return shaped_badge(POISON_OUTLINE, "#5a8a22", "#9ac85a", "poison") + [
        group([
            path("M 26 8 L 38 8 L 38 22 C 48 26 52 34 50 42 C 48 52 40 56 32 56 C 24 56 16 52 14 42 "
                 "C 12 34 16 26 26 22 Z", "#e8f4e0", sw=3),
            path("M 16 40 C 22 36 42 36 48 40 C 48 50 40 54 32 54 C 24 54 16 50 16 40 Z", "#8ae03a",
                 stroke=None),
            rect(24, 4, 16, 6, "#8a5a3b", rx=2, sw=2.5),
            circle(28, 46, 3, "#d8ff9a", stroke=None), circle(37, 42, 2, "#d8ff9a", stroke=None),
            circle(36, 30, 2.5, "#8ae03a", stroke=None, opacity=0.8),
        ], transform="translate(32,41) scale(0.7) translate(-32,-32)"),
    ]


def i_spike_armor():
    spikes = []
    for a in range(0, 360, 45):
        r = math.radians(a)
        cx, cy = 32 + 20 * math.cos(r), 34 + 20 * math.sin(r)
        t = (32 + 28 * math.cos(r), 34 + 28 * math.sin(r))
        p1 = (cx + 5 * math.cos(r + math.pi / 2), cy + 5 * math.sin(r + math.pi / 2))
        p2 = (cx - 5 * math.cos(r + math.pi / 2), cy - 5 * math.sin(r + math.pi / 2))
        spikes.append(poly([p1, t, p2], "#e4eaf0", sw=2.2))
    return badge("#5e6a78", "#98a4b2") + spikes + [
        circle(32, 34, 20, "#98a4b2", sw=3),
        circle(32, 34, 12, "#c3ccd6", sw=2.5),
        circle(32, 34, 4, INK, stroke=None),
    ]


def i_shift():
    return badge("#d08a1e", "#f0c060") + [
        rect(27, 6, 10, 6, "#b9c3cf", rx=2, sw=2.5),
        circle(32, 36, 20, W, sw=3),
        path("M 32 36 L 32 20 A 16 16 0 0 1 47 31 Z", "#ffb43a", stroke=None),
        line(32, 36, 44, 26, sw=3), circle(32, 36, 3, INK, stroke=None),
        path("M 4 26 L 10 26 M 2 36 L 10 36 M 4 46 L 10 46", "none", stroke=W, sw=3),
    ]


FEATURE_ICONS = {
    "Attack": i_attack, "AbsorbBlood": i_absorb_blood, "DisasterEcho": i_disaster_echo,
    "ExtraAttack": i_extra_attack, "Frenzy": i_frenzy, "Haste": i_haste,
    "ManaShield": i_mana_shield, "Punishment": i_punishment, "SecondWind": i_second_wind,
    "Slow": i_slow, "SurvivalInstinct": i_survival_instinct, "Health": i_health,
    "AttackDamage": i_attack_damage, "Poison": i_poison, "SpikeArmor": i_spike_armor,
    "Shift": i_shift,
}


# --------------------------------------------------------------------------
# Gauge pieces
# --------------------------------------------------------------------------

def bar(w, h, colour, light, dark, outline=True):
    r = h / 2.0
    items = [rect(0.5, 0.5, w - 1, h - 1, colour, rx=r, stroke=INK if outline else None,
                  sw=1 if outline else None)]
    if h >= 5:
        items.append(rect(2, 1.5, w - 4, max(h * 0.3, 1.2), light, rx=max(h * 0.15, 0.6), stroke=None,
                          opacity=0.8))
        items.append(rect(2, h - 1.5 - max(h * 0.2, 1), w - 4, max(h * 0.2, 1), dark, rx=0.5, stroke=None,
                          opacity=0.6))
    return items


def gauge_pieces(r):
    r.render("Gauge/BarBack", 64, 10, "".join([
        rect(0.5, 0.5, 63, 9, "#1e1828", rx=5, stroke="#000000", sw=1),
        rect(2, 2, 60, 2, "#3a3148", rx=1, stroke=None)]))
    r.render("Gauge/HpBar", 64, 10, "".join(bar(64, 10, "#58c94a", "#b8f09a", "#2e8a30")))
    r.render("Gauge/StaminaBar", 64, 5, "".join(bar(64, 5, "#f2c83a", "#fff0a0", "#b88a10")))
    # Laid over the stamina bar at the size it is drawn (112 x 4): notches at each quarter, dark with a light
    # middle, so that the stamina reads as a gauge of four parts over its fill and over its empty back alike,
    # and is told from the plain attack bar below it by more than colour.
    ticks = []
    for x in (28, 56, 84):
        ticks.append(rect(x - 1, 0, 3, 4, INK, stroke=None, opacity=0.9))
        ticks.append(rect(x, 0, 1, 4, "#fbf6ea", stroke=None, opacity=0.75))
    r.render("Gauge/StaminaTicks", 112, 4, "".join(ticks), colours=8)
    r.render("Gauge/AttackBar", 40, 6, "".join(bar(40, 6, "#f08a2a", "#ffd09a", "#b05a10")))
    r.render("Gauge/HittedBar", 64, 4, "".join(bar(64, 4, "#e8e8ee", "#ffffff", "#9a9aa8")))
    r.render("Gauge/DeadBar", 64, 4, "".join(bar(64, 4, "#9a5ad0", "#d0a8f0", "#5a2a8a")))
    r.render("Gauge/HittedMark", 32, 32, "".join([
        poly(star_points(16, 16, 15, 7, 8, rot=-80), "#ffd84a", sw=2),
        poly(star_points(16, 16, 8, 4, 8, rot=-57), "#ffffff", stroke=None)]))
    skull = [
        path("M 5 14 C 5 5 27 5 27 14 C 27 19 25 21 23 23 L 9 23 C 7 21 5 19 5 14 Z", "#f2ede0", sw=2),
        rect(10, 21, 12, 6, "#f2ede0", rx=1.5, sw=2),
        ellipse(11.5, 15, 3.4, 3.8, INK, stroke=None), ellipse(20.5, 15, 3.4, 3.8, INK, stroke=None),
        poly([(16, 18), (14.5, 21), (17.5, 21)], INK, stroke=None),
        line(14, 23, 14, 27, sw=1.2), line(18, 23, 18, 27, sw=1.2),
    ]
    r.render("Gauge/DeadMark", 32, 32, "".join(skull))
    r.render("Gauge/AttackIcon", 28, 28, "".join([
        circle(14, 14, 12.5, "#d9483b", sw=1.8), sym_sword(14, 14, 45, 0.42)]))


# --------------------------------------------------------------------------
# Grid square, map, interface, effects
# --------------------------------------------------------------------------

def grid_square(r):
    defs = radial("sq", [(0, "#ffffff", 0.10), (0.75, "#ffffff", 0.16), (1, "#ffffff", 0.30)], r=0.72)
    r.render("Grid/Square", 160, 160, "".join([
        rect(8, 8, 144, 144, "url(#sq)", rx=22, stroke="#ffffff", sw=4, opacity=0.9,
             stroke_opacity=0.55),
        rect(16, 16, 128, 128, "none", rx=16, stroke="#000000", sw=3, stroke_opacity=0.12),
    ]), defs=defs)


def map_pieces(r):
    plate = [
        circle(48, 50, 42, "#000000", stroke=None, opacity=0.25),
        circle(48, 46, 42, "#c98a2e", sw=3.5),
        circle(48, 46, 34, "#f0c45a", sw=2.5),
        path("M 18 40 C 22 24 34 16 48 16 C 62 16 74 24 78 40 C 66 32 30 32 18 40 Z", "#fff0b0",
             stroke=None, opacity=0.6),
        circle(48, 46, 27, "#f6d77e", stroke="#c98a2e", sw=2),
    ]
    r.render("Map/LevelButton", 96, 96, "".join(plate))
    lock = [
        circle(48, 47.5, 45.5, "#1a1622", stroke=INK, sw=2, opacity=0.94),
        path("M 34 44 L 34 34 C 34 22 62 22 62 34 L 62 44", "none", stroke=INK, sw=11),
        path("M 34 44 L 34 34 C 34 22 62 22 62 34 L 62 44", "none", stroke="#c3ccd6", sw=6),
        rect(26, 42, 44, 32, "#e8b84a", rx=6, sw=3),
        rect(29, 45, 38, 8, "#fff0b0", rx=3, stroke=None, opacity=0.6),
        circle(48, 56, 5, INK, stroke=None), rect(46, 56, 4, 10, INK, rx=2, stroke=None),
    ]
    r.render("Map/LockIcon", 96, 96, "".join(lock))
    leaf = [
        path("M 6 34 C 8 18 20 6 36 4 C 36 20 24 32 6 34 Z", "#5cbf4a", sw=2.5),
        path("M 8 32 C 16 22 24 14 32 8", "none", stroke="#2e7a2a", sw=2),
        path("M 12 18 L 18 24 L 30 12", "none", stroke="#ffffff", sw=3.5),
    ]
    r.render("Map/Leaf", 40, 40, "".join(leaf))


def button_shape(w, h, top, face, edge):
    rr = h * 0.32
    return [
        rect(2, 5, w - 4, h - 7, edge, rx=rr, sw=3),
        rect(2, 2, w - 4, h - 9, face, rx=rr, sw=3),
        rect(8, 6, w - 16, (h - 9) * 0.38, top, rx=rr * 0.6, stroke=None, opacity=0.7),
    ]


def ui_pieces(r):
    # Drawn in nine parts by the game (corner sizes in the scene's SliceOf: Button 30, SmallButton 21,
    # Panel 40, TextPanel 28, Slot 22): everything that is not flat lies within those corners, and what
    # crosses the middle row or column is the same all along it.
    r.render("UI/Button", 120, 72, "".join(button_shape(120, 72, "#ffe29a", "#f0a830", "#b86a18")))
    r.render("UI/SmallButton", 96, 48, "".join(button_shape(96, 48, "#ffe29a", "#f0a830", "#b86a18")))
    r.render("UI/Panel", 160, 160, "".join([
        rect(4, 8, 152, 150, "#000000", rx=26, stroke=None, opacity=0.25),
        rect(3, 3, 154, 150, "#7a5232", rx=26, sw=4),
        rect(14, 14, 132, 128, "#f0e2c2", rx=18, stroke="#c8a26a", sw=3),
        rect(20, 19, 120, 17, "#fbf3df", rx=8, stroke=None, opacity=0.8),
        rect(24, 24, 112, 108, "none", rx=12, stroke="#c8a26a", sw=1.5),
    ]) + "".join(circle(x, y, 5, "#e8c14a", sw=2) for x, y in
                 ((14, 14), (146, 14), (14, 142), (146, 142))))
    r.render("UI/TextPanel", 96, 96, "".join([
        rect(3, 3, 90, 90, "#1a1622", rx=22, stroke="#e8c14a", sw=3, opacity=0.88,
             stroke_opacity=1),
        rect(12, 12, 72, 72, "none", rx=16, stroke="#ffffff", sw=1.5, stroke_opacity=0.25),
    ]))
    r.render("UI/Close", 48, 48, "".join([
        circle(24, 25, 21, "#000000", stroke=None, opacity=0.25),
        circle(24, 23, 21, "#d9483b", sw=3),
        path("M 10 18 C 14 8 34 8 38 18 C 30 14 18 14 10 18 Z", "#f08a7a", stroke=None, opacity=0.8),
        path("M 16 15 L 32 31 M 32 15 L 16 31", "none", stroke=INK, sw=8),
        path("M 16 15 L 32 31 M 32 15 L 16 31", "none", stroke="#ffffff", sw=4),
    ]))
    r.render("UI/Slot", 72, 72, "".join([
        rect(3, 3, 66, 66, "#2a2334", rx=12, stroke="#e8c14a", sw=4),
        rect(9, 9, 54, 54, "none", rx=8, stroke="#000000", sw=2, stroke_opacity=0.5),
        rect(11, 10, 50, 8, "#ffffff", rx=4, stroke=None, opacity=0.08),
    ]))


def effect_pieces(r):
    defs = radial("flash", [(0, "#ffffff", 0), (0.55, "#fff6c0", 0.0), (0.7, "#fff6c0", 0.9),
                            (0.85, "#ffd84a", 0.6), (1, "#ffb43a", 0)])
    spikes = []
    for k in range(12):
        a = math.radians(k * 30 + 15)
        x1, y1 = 64 + 30 * math.cos(a), 64 + 30 * math.sin(a)
        x2, y2 = 64 + 58 * math.cos(a), 64 + 58 * math.sin(a)
        spikes.append(line(x1, y1, x2, y2, stroke="#fff6c0", sw=4 if k % 2 else 2.5, opacity=0.9))
    r.render("Effect/CreatureEffect", 128, 128,
             circle(64, 64, 60, "url(#flash)", stroke=None) + "".join(spikes), defs=defs)
    defs = radial("burst", [(0, "#fff6c0", 1), (0.3, "#ffd84a", 0.95), (0.6, "#ff8a2a", 0.75),
                            (0.85, "#e0412a", 0.35), (1, "#e0412a", 0)])
    flames = poly(star_points(128, 128, 124, 70, 14, rot=-90), "#ff8a2a", stroke=None, opacity=0.55)
    inner = poly(star_points(128, 128, 86, 48, 14, rot=-77), "#ffd84a", stroke=None, opacity=0.7)
    r.render("Effect/AreaEffect", 256, 256,
             flames + inner + circle(128, 128, 124, "url(#burst)", stroke=None), defs=defs)
    sparkle = [
        poly(star_points(48, 48, 40, 7, 4), "#fff6c0", stroke="#ffd84a", sw=2),
        poly(star_points(48, 48, 18, 4, 4, rot=-45), "#ffffff", stroke=None, opacity=0.9),
        poly(star_points(20, 22, 10, 2.5, 4), "#ffffff", stroke=None),
        poly(star_points(76, 72, 8, 2, 4), "#ffffff", stroke=None),
        circle(48, 48, 8, "#ffffff", stroke=None),
    ]
    r.render("Effect/UiEffect", 96, 96, "".join(sparkle))


# --------------------------------------------------------------------------
# Backgrounds (1280 x 540: the reference screen's 960 in the middle)
# --------------------------------------------------------------------------

BW, BH = 960, 540
# What lies beyond the reference screen's left and right edges, for screens wider than 16:9 (up to 21.3:9).
X0, X1 = -160, BW + 160
WIDE = (X0, 0, X1 - X0, BH)


def ridge(rng, y, amp, step, colour, opacity=None, jag=0.5, top=None):
    """A mountain or hill line across the picture, filled down to the bottom."""
    pts = [(X0, BH)]
    x = X0 - 20
    while x <= X1 + 40:
        pts.append((x, y - rng.uniform(jag, 1.0) * amp * (0.5 + 0.5 * math.sin(x / 97.0 + y))))
        x += rng.uniform(step * 0.6, step * 1.4)
    pts.append((X1, BH))
    return poly(pts, colour, stroke=None, opacity=opacity)


def hill(y, amp, colour, phase=0.0, stroke=None, opacity=None):
    n = 11
    d = f"M {X0} {BH} L {X0} {y}"
    for k in range(1, n + 1):
        x = X0 + k * (X1 - X0) / n
        yy = y - amp * math.sin(k * 0.9 + phase)
        cx = x - (X1 - X0) / (2 * n)
        d += f" Q {cx:.1f} {yy - amp * 0.4:.1f} {x:.1f} {yy:.1f}"
    d += f" L {X1} {BH} Z"
    return path(d, colour, stroke=stroke, sw=3, opacity=opacity)


def tree(x, y, s, leaf="#3f8a4a", dark="#2c6a3a", trunk="#6b4a2e"):
    return "".join([
        rect(x - 3 * s, y - 4 * s, 6 * s, 14 * s, trunk, rx=1.5 * s, sw=2),
        poly([(x, y - 40 * s), (x - 16 * s, y - 4 * s), (x + 16 * s, y - 4 * s)], leaf, sw=2.2),
        poly([(x, y - 40 * s), (x + 16 * s, y - 4 * s), (x + 2 * s, y - 4 * s)], dark, stroke=None, opacity=0.6),
    ])


def round_tree(x, y, s, leaf="#4a9a4a", dark="#2f7a3a", trunk="#6b4a2e"):
    return "".join([
        rect(x - 3 * s, y - 10 * s, 6 * s, 16 * s, trunk, rx=1.5 * s, sw=2),
        circle(x, y - 20 * s, 14 * s, leaf, sw=2.2),
        circle(x + 5 * s, y - 16 * s, 8 * s, dark, stroke=None, opacity=0.5),
        circle(x - 5 * s, y - 25 * s, 4 * s, "#ffffff", stroke=None, opacity=0.2),
    ])


def cloud(x, y, s, colour="#ffffff", opacity=0.9):
    return group([
        ellipse(x, y, 40 * s, 14 * s, colour, stroke=None),
        circle(x - 16 * s, y - 8 * s, 16 * s, colour, stroke=None),
        circle(x + 10 * s, y - 14 * s, 20 * s, colour, stroke=None),
    ], opacity=opacity)


def house(x, y, s, wall="#e8d6b0", roof="#b8453a"):
    return "".join([
        rect(x - 18 * s, y - 22 * s, 36 * s, 22 * s, wall, sw=2.2),
        poly([(x - 24 * s, y - 20 * s), (x, y - 40 * s), (x + 24 * s, y - 20 * s)], roof, sw=2.2),
        rect(x - 5 * s, y - 12 * s, 10 * s, 12 * s, "#6b4a2e", sw=1.8),
        rect(x + 8 * s, y - 17 * s, 7 * s, 6 * s, "#ffd77a", sw=1.6),
        rect(x + 8 * s, y - 38 * s, 6 * s, 10 * s, "#8a7a6a", sw=1.8),
    ])


def castle(x, y, s, wall="#2a2440", window="#ffd77a", flag="#e0463c", outline=None):
    st = outline
    items = []
    for dx, w, h in ((-70, 30, 90), (40, 30, 90), (-20, 40, 130)):
        items.append(rect(x + dx * s, y - h * s, w * s, h * s, wall, stroke=st, sw=2))
        for k in range(3):
            items.append(rect(x + (dx + k * w / 3) * s, y - (h + 8) * s, (w / 3 - 3) * s, 9 * s, wall,
                              stroke=st, sw=2))
        items.append(poly([(x + (dx + w / 2) * s, y - (h + 36) * s), (x + (dx - 2) * s, y - (h + 6) * s),
                           (x + (dx + w + 2) * s, y - (h + 6) * s)], wall, stroke=st, sw=2))
        fx = x + (dx + w / 2) * s
        items.append(line(fx, y - (h + 36) * s, fx, y - (h + 54) * s, stroke=wall, sw=2.5 * s))
        items.append(poly([(fx, y - (h + 54) * s), (fx + 14 * s, y - (h + 49) * s), (fx, y - (h + 44) * s)],
                          flag, stroke=None))
        items.append(rect(x + (dx + w / 2 - 4) * s, y - (h - 20) * s, 8 * s, 12 * s, window, rx=4 * s,
                          stroke=None))
    items.append(rect(x - 50 * s, y - 60 * s, 100 * s, 60 * s, wall, stroke=st, sw=2))
    for k in range(8):
        items.append(rect(x + (-50 + k * 12.5) * s, y - 68 * s, 9 * s, 9 * s, wall, stroke=st, sw=2))
    items.append(path(f"M {x - 12 * s} {y} L {x - 12 * s} {y - 26 * s} C {x - 12 * s} {y - 40 * s} "
                      f"{x + 12 * s} {y - 40 * s} {x + 12 * s} {y - 26 * s} L {x + 12 * s} {y} Z",
                      "#14101e", stroke=None))
    for k in (-34, 26):
        items.append(rect(x + k * s, y - 44 * s, 8 * s, 12 * s, window, rx=4 * s, stroke=None))
    return "".join(items)


def stars(rng, n, y_max, colour="#ffffff"):
    out = []
    for _ in range(n):
        x, y = rng.uniform(X0, X1), rng.uniform(0, y_max)
        rr = rng.choice((0.8, 1.0, 1.2, 1.6, 2.2))
        out.append(circle(x, y, rr, colour, stroke=None, opacity=round(rng.uniform(0.4, 1.0), 2)))
    out.append(poly(star_points(150, 70, 7, 1.8, 4), colour, stroke=None))
    out.append(poly(star_points(820, 150, 6, 1.5, 4), colour, stroke=None))
    return "".join(out)


def bg_title(r):
    rng = random.Random(11)
    defs = gradient("sky", [(0, "#141a3e"), (0.55, "#3a2f6a"), (0.85, "#a4577a"), (1, "#e38a6a")])
    body = [
        rect(X0, 0, X1 - X0, BH, "url(#sky)", stroke=None),
        stars(rng, 90, 300),
        circle(800, 110, 46, "#fff4d6", stroke=None, opacity=0.95),
        circle(786, 100, 46, "#fff4d6", stroke=None, opacity=0.15),
        circle(818, 96, 8, "#e8dcc0", stroke=None), circle(790, 126, 5, "#e8dcc0", stroke=None),
        ridge(rng, 380, 110, 60, "#4a3a6e"),
        ridge(rng, 420, 80, 45, "#33294f"),
        castle(700, 372, 0.9, wall="#221c36"),
        hill(450, 26, "#251d38", phase=0.4),
        hill(500, 18, "#1a1428", phase=1.7),
    ]
    for k in range(-3, 17):
        x = 20 + k * 70 + rng.uniform(-10, 10)
        body.append(tree(x, 500 - 14 * math.sin(k * 0.9 + 1.7) + rng.uniform(0, 16), rng.uniform(0.9, 1.4),
                         leaf="#1c1630", dark="#120e20", trunk="#120e20"))
    r.render("Background/Title", BW, BH, "".join(body), defs=defs, view=WIDE)


def bg_opening(r):
    rng = random.Random(23)
    defs = gradient("sky", [(0, "#6ab8ec"), (0.7, "#bfe4f6"), (1, "#f6e8c0")])
    defs += radial("storm", [(0, "#3a2a4a", 0.9), (0.6, "#3a2a4a", 0.55), (1, "#3a2a4a", 0)])
    body = [
        rect(X0, 0, X1 - X0, BH, "url(#sky)", stroke=None),
        ellipse(900, 90, 420, 300, "url(#storm)", stroke=None),
        cloud(160, 90, 1.4), cloud(420, 60, 1.0), cloud(860, 80, 1.6, colour="#5a4a6a", opacity=0.8),
        ridge(rng, 330, 90, 55, "#8aa6c8"),
        ridge(rng, 350, 60, 40, "#6a8aa8"),
        path("M 780 330 L 800 250 L 812 270 L 826 230 L 846 300 L 866 280 L 880 330 Z", "#2a2036", stroke=None),
        hill(380, 22, "#7cc25a", phase=0.2, stroke=INK),
        hill(440, 18, "#5ca84a", phase=2.1, stroke=INK),
        path("M 400 540 C 440 470 520 430 600 400 C 650 384 720 370 780 350 C 700 380 640 410 600 430 "
             "C 540 460 500 500 520 540 Z", "#e8d09a", sw=3),
    ]
    for x, y, s in ((90, 440, 1.4), (190, 460, 1.6), (300, 430, 1.2), (250, 500, 1.8)):
        body.append(house(x, y, s))
    body.append(cloud(-80, 120, 1.1))
    body.append(cloud(1060, 150, 1.2, colour="#5a4a6a", opacity=0.8))
    for x, y, s in ((40, 470, 1.2), (360, 470, 1.3), (660, 430, 1.1), (900, 460, 1.4), (720, 470, 1.2),
                    (860, 420, 0.9), (140, 520, 1.5), (-120, 450, 1.3), (-50, 510, 1.6), (1000, 440, 1.2),
                    (1080, 500, 1.5)):
        body.append(round_tree(x, y, s))
    r.render("Background/Opening", BW, BH, "".join(body), defs=defs, view=WIDE)


def bg_ending(r):
    rng = random.Random(37)
    defs = gradient("sky", [(0, "#f6a25a"), (0.5, "#fcd58a"), (1, "#fff3d0")])
    defs += radial("sun", [(0, "#ffffff", 1), (0.4, "#fff3c0", 0.9), (1, "#ffd27a", 0)])
    rays = []
    for k in range(14):
        a0 = math.radians(k * 360 / 14)
        a1 = a0 + math.radians(9)
        rays.append(poly([(480, 330), (480 + 900 * math.cos(a0), 330 + 900 * math.sin(a0)),
                          (480 + 900 * math.cos(a1), 330 + 900 * math.sin(a1))], "#ffffff", stroke=None,
                         opacity=0.16))
    body = [rect(X0, 0, X1 - X0, BH, "url(#sky)", stroke=None)] + rays + [
        circle(480, 330, 170, "url(#sun)", stroke=None),
        cloud(150, 110, 1.3, colour="#fff3e0"), cloud(800, 140, 1.5, colour="#fff3e0"),
        ridge(rng, 360, 70, 60, "#e3a070"),
        castle(480, 372, 0.85, wall="#8a4f5a", window="#fff3c0", flag="#3f6fc4", outline=INK),
        hill(400, 20, "#9ad060", phase=0.6, stroke=INK),
        hill(460, 16, "#74b84a", phase=2.4, stroke=INK),
    ]
    for _ in range(60):
        x, y = rng.uniform(X0, X1), rng.uniform(440, 535)
        c = rng.choice(("#ffffff", "#ffd84a", "#ff8aa0", "#c8a0ff"))
        body.append(circle(x, y, rng.uniform(2.5, 4.5), c, sw=1.2))
    for x, y, s in ((60, 470, 1.5), (150, 450, 1.2), (820, 450, 1.3), (910, 480, 1.6), (-100, 460, 1.3),
                    (1050, 470, 1.4)):
        body.append(round_tree(x, y, s))
    for k in range(22):
        x = rng.uniform(X0, X1)
        y = rng.uniform(20, 300)
        c = rng.choice(("#e0463c", "#3f6fc4", "#f2c14e", "#5cbf4a", "#ffffff"))
        body.append(rect(x, y, 6, 10, c, rx=1, sw=1, transform=f"rotate({rng.uniform(-40, 40):.0f} {x} {y})"))
    r.render("Background/Ending", BW, BH, "".join(body), defs=defs, view=WIDE)


def bg_combat(r):
    rng = random.Random(41)
    defs = gradient("sky", [(0, "#7ab8d8"), (1, "#d8ecef")])
    body = [
        rect(X0, 0, X1 - X0, BH, "url(#sky)", stroke=None),
        cloud(140, 50, 0.9), cloud(700, 40, 1.1), cloud(420, 70, 0.7, opacity=0.7), cloud(-90, 60, 0.8),
        cloud(1040, 55, 0.9, opacity=0.8),
        ridge(rng, 120, 50, 50, "#8aa6b8"),
        rect(X0, 104, X1 - X0, BH - 104, "#6aa84a", stroke=None),
        path(f"M {X0} 104 L {X1} 104", "none", stroke=INK, sw=3),
        ellipse(480, 330, 460, 196, "#78b452", stroke=None),
        ellipse(480, 330, 400, 166, "#84be58", stroke=None),
        ellipse(480, 330, 330, 134, "#8ec65e", stroke=None),
    ]
    for k in range(-3, 19):
        x = k * 64 + rng.uniform(-8, 8)
        body.append(tree(x, 112 + rng.uniform(-4, 6), rng.uniform(0.8, 1.1), leaf="#3f7a44", dark="#2c5a34"))
    for _ in range(70):
        x, y = rng.uniform(X0, X1), rng.uniform(130, BH)
        if abs(x - 480) < 380 and abs(y - 330) < 170 and rng.random() < 0.8:
            continue
        body.append(path(f"M {x - 6} {y} L {x - 3} {y - 9} L {x} {y} L {x + 3} {y - 11} L {x + 6} {y}",
                         "none", stroke="#4a8a3a", sw=2.2))
    for x, y, s in ((40, 200, 1.2), (920, 230, 1.0), (60, 500, 1.5), (900, 510, 1.3), (30, 350, 0.9),
                    (935, 380, 1.1), (-100, 280, 1.3), (-60, 450, 1.0), (1030, 300, 1.2), (1080, 470, 1.4)):
        body.append(ellipse(x, y, 22 * s, 14 * s, "#9a948c", sw=2.5))
        body.append(ellipse(x - 6 * s, y - 5 * s, 8 * s, 4 * s, "#c8c2b8", stroke=None))
    for x, y, s in ((110, 150, 1.0), (850, 160, 1.1), (-80, 170, 1.1), (1050, 180, 1.0)):
        body.append(round_tree(x, y + 20, s))
    r.render("Background/Combat", BW, BH, "".join(body), defs=defs, view=WIDE)


def bg_map(r):
    rng = random.Random(53)
    defs = radial("vignette", [(0, "#000000", 0), (0.7, "#000000", 0), (1, "#5a3a1a", 0.45)], r=0.75)
    # The parchment lies on a wooden table, which shows on screens wider than 16:9.
    table = [rect(X0, 0, X1 - X0, BH, "#5a3c26", stroke=None)]
    for k in range(9):
        y = 30 + k * 62 + rng.uniform(-8, 8)
        table.append(path(f"M {X0} {y:.1f} C {X0 + 60} {y - 10:.1f} {X0 + 110} {y + 12:.1f} 0 {y:.1f} "
                          f"L {BW} {y:.1f} C {BW + 50} {y - 12:.1f} {BW + 100} {y + 10:.1f} {X1} {y:.1f}",
                          "none", stroke="#4a3020", sw=3, opacity=0.8))
    table.append(rect(-4, 4, BW + 8, BH, "#000000", stroke=None, opacity=0.3))
    body = table + [
        rect(0, 0, BW, BH, "#ead8ae", stroke=None),
        path("M 14 420 C 120 380 200 470 330 430 C 460 390 520 300 660 320 C 780 340 860 260 946 280",
             "none", stroke="#7ab0d0", sw=22, opacity=0.8),
        path("M 14 420 C 120 380 200 470 330 430 C 460 390 520 300 660 320 C 780 340 860 260 946 280",
             "none", stroke="#a8d0e6", sw=8, opacity=0.8),
    ]
    # One landmark per cell of a loose grid, so that none overlaps another.
    for cy in range(4):
        for cx in range(7):
            x = 80 + cx * 133 + rng.uniform(-30, 30)
            y = 80 + cy * 125 + rng.uniform(-20, 20)
            if cx == 6 and cy == 3:
                continue  # the compass rose sits here
            kind = rng.random()
            if kind < 0.45:
                for j in range(3):
                    body.append(tree(x + j * 14 - 14, y + (j % 2) * 6, 0.55, leaf="#7aa060",
                                     dark="#5a8048", trunk="#7a5a3a"))
            elif kind < 0.75:
                body.append(poly([(x - 26, y + 10), (x, y - 26), (x + 26, y + 10)], "#b89a70", sw=2))
                body.append(poly([(x, y - 26), (x - 8, y - 14), (x + 6, y - 16)], "#f6ecd6", stroke=None))
            else:
                body.append(path(f"M {x - 30} {y} Q {x} {y - 12} {x + 30} {y}", "none", stroke="#c8b080",
                                 sw=2, stroke_dasharray="4 5"))
    body += [
        rect(0, 0, BW, BH, "url(#vignette)", stroke=None),
        rect(10, 10, BW - 20, BH - 20, "none", rx=14, stroke="#8a6a42", sw=4),
        rect(20, 20, BW - 40, BH - 40, "none", rx=10, stroke="#8a6a42", sw=1.5, stroke_dasharray="8 6"),
        # A compass rose in one corner.
        poly(star_points(880, 470, 34, 8, 4), "#c8a26a", sw=2),
        poly(star_points(880, 470, 18, 5, 4, rot=-45), "#e8d0a0", sw=1.5),
    ]
    r.render("Map/Background", BW, BH, "".join(body), defs=defs, view=WIDE)


# --------------------------------------------------------------------------
# Catalogue and entry point
# --------------------------------------------------------------------------

MONSTER_PICTURES = {
    "Slime": m_slime, "Rat": m_rat, "Bat": m_bat, "Snake": m_snake, "Goblin": m_goblin,
    "Wolf": m_wolf, "Spider": m_spider, "Skeleton": m_skeleton, "Orc": m_orc, "Ghost": m_ghost,
    "Lizardman": m_lizardman, "Ogre": m_ogre, "Golem": m_golem, "Troll": m_troll,
    "Dragon": m_dragon, "Wraith": m_wraith, "Minotaur": m_minotaur, "Wyvern": m_wyvern,
    "Giant": m_giant, "Lich": m_lich, "Hydra": m_hydra,
}


# Weaker monsters are drawn smaller inside their frame, standing on the same spot.
MONSTER_SCALE = {
    "Slime": 0.72, "Rat": 0.8, "Bat": 0.8, "Snake": 0.84, "Goblin": 0.84, "Wolf": 0.88,
    "Spider": 0.88, "Skeleton": 0.92, "Orc": 0.94, "Ghost": 0.92, "Lizardman": 0.96,
}


def monster_picture(name):
    s = MONSTER_SCALE.get(name, 1.0)
    body = "".join(MONSTER_PICTURES[name]())
    if s != 1.0:
        body = group([body], transform=f"translate(64 118) scale({s}) translate(-64 -118)")
    return body


def jobs():
    """(resource name, callable taking the renderer) for every picture."""
    out = []
    for name in MONSTER_PICTURES:
        out.append((f"Monster/{name}",
                    lambda r, name=name: r.render(f"Monster/{name}", 128, 128, monster_picture(name))))
    out.append(("Character/Fighter", lambda r: r.render("Character/Fighter", 128, 128, "".join(fighter()))))
    for name, draw in FEATURE_ICONS.items():
        out.append((f"FeatureIcon/{name}",
                    lambda r, name=name, draw=draw: r.render(f"FeatureIcon/{name}", 64, 64, "".join(draw()),
                                                                scale=1.5)))
    out += [
        ("Gauge", gauge_pieces), ("Grid", grid_square), ("Map", map_pieces), ("UI", ui_pieces),
        ("Effect", effect_pieces), ("Background/Title", bg_title), ("Background/Opening", bg_opening),
        ("Background/Ending", bg_ending), ("Background/Combat", bg_combat), ("Map/Background", bg_map),
    ]
    return out


def check_tables():
    """Every monster row and every feature row of the tables needs its picture."""
    sys.path.insert(0, str(Path(__file__).resolve().parent))
    import make_tables
    missing = [m[0] for m in make_tables.MONSTERS if m[0] not in MONSTER_PICTURES]
    missing += [f[0] for f in make_tables.FEATURES if f[0] not in FEATURE_ICONS]
    if missing:
        raise SystemExit("no drawing for: " + ", ".join(missing))


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--only", nargs="*", help="resource names or groups to draw")
    parser.add_argument("--keep-svg", help="also keep the SVG sources in this folder")
    args = parser.parse_args(argv)
    if shutil.which("rsvg-convert") is None:
        print("rsvg-convert is missing: apt-get install librsvg2-bin", file=sys.stderr)
        return 1
    check_tables()
    r = Renderer(args.keep_svg)
    try:
        for name, job in jobs():
            if args.only and not any(name == o or name.startswith(o + "/") or o.startswith(name + "/")
                                     for o in args.only):
                continue
            job(r)
    finally:
        r.close()
    total = sum(p.stat().st_size for p in r.written)
    print(f"wrote {len(r.written)} pictures, {total / 1024:.0f} KiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())

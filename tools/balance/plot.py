#!/usr/bin/env python3
"""Draws the balance of a campaign run as an SVG, written by hand.

Two panels share the level axis: the share of first attempts won per level
(with its 95 % interval and the goals' marks), and the median length of a
combat per level (with the 15-120 s band).  A second summary, given with
--before, is drawn in grey behind the first, so a change of the tables can be
seen at a glance.

Usage:
    python3 tools/balance/plot.py [SUMMARY] [--before SUMMARY] [--out FILE]

SUMMARY is the summary.json written by run_campaigns.py (default:
build/balance/summary.json); FILE defaults to docs/images/balance.svg.  Only
Python's standard library is needed.
"""

import argparse
import json
import sys
from pathlib import Path
from xml.sax.saxutils import escape

REPO = Path(__file__).resolve().parents[2]
DEFAULT_SUMMARY = REPO / "build" / "balance" / "summary.json"
DEFAULT_OUT = REPO / "docs" / "images" / "balance.svg"

WIDTH, HEIGHT = 760, 600
LEFT, RIGHT = 70, 20
PANELS = [(50, 290), (350, 540)]  # top and bottom of each panel's plotting area
NOW, BEFORE, GOAL, GRID, TEXT = "#1f6fb4", "#a8a8a8", "#2e9a4a", "#e4e4e4", "#333333"


def load(path):
    try:
        summary = json.loads(Path(path).read_text(encoding="utf-8"))
    except (OSError, ValueError) as e:
        sys.exit(f"plot: cannot read {path}: {e}")
    if "levels" not in summary or not summary["levels"]:
        sys.exit(f"plot: {path} is not a summary of run_campaigns.py (no \"levels\")")
    return summary


class Svg:
    def __init__(self):
        self.parts = []

    def add(self, text):
        self.parts.append(text)

    def line(self, x1, y1, x2, y2, colour, width=1.0, dash=None):
        extra = f' stroke-dasharray="{dash}"' if dash else ""
        self.add(f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="{colour}" '
                 f'stroke-width="{width}"{extra}/>')

    def text(self, x, y, content, size=12, anchor="middle", colour=TEXT, weight="normal", rotate=None):
        transform = f' transform="rotate({rotate} {x:.1f} {y:.1f})"' if rotate is not None else ""
        self.add(f'<text x="{x:.1f}" y="{y:.1f}" font-size="{size}" text-anchor="{anchor}" fill="{colour}" '
                 f'font-weight="{weight}"{transform}>{escape(content)}</text>')

    def polyline(self, points, colour, width=2.0):
        if len(points) < 2:
            return
        path = " ".join(f"{x:.1f},{y:.1f}" for x, y in points)
        self.add(f'<polyline points="{path}" fill="none" stroke="{colour}" stroke-width="{width}"/>')

    def dots(self, points, colour, radius=3.0):
        for x, y in points:
            self.add(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{radius}" fill="{colour}"/>')

    def rect(self, x, y, w, h, colour, opacity=1.0):
        self.add(f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" fill="{colour}" '
                 f'fill-opacity="{opacity}"/>')

    def document(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{WIDTH}" height="{HEIGHT}" '
                f'viewBox="0 0 {WIDTH} {HEIGHT}" font-family="DejaVu Sans, Arial, sans-serif">')
        return "\n".join([head, f'<rect width="{WIDTH}" height="{HEIGHT}" fill="white"/>'] + self.parts +
                         ["</svg>"]) + "\n"


def draw(summary, before):
    levels = len(summary["levels"])
    step = (WIDTH - LEFT - RIGHT) / levels

    def x_of(level):
        return LEFT + step * (level + 0.5)

    svg = Svg()
    runs = f"{summary['runs']} campaigns, random rewards"
    svg.text(WIDTH / 2, 24, f"Balance by level ({runs})", size=15, weight="bold")

    # Panel 1: first-attempt win rate.
    top, bottom = PANELS[0]

    def y_rate(rate):
        return bottom - (bottom - top) * rate

    for pct in range(0, 101, 20):
        y = y_rate(pct / 100)
        svg.line(LEFT, y, WIDTH - RIGHT, y, GRID)
        svg.text(LEFT - 8, y + 4, f"{pct} %", size=11, anchor="end")
    svg.rect(x_of(levels - 1) - step / 2 + 2, y_rate(0.70), step - 4, y_rate(0.30) - y_rate(0.70), GOAL, 0.15)
    svg.line(x_of(0) - step / 2 + 2, y_rate(0.95), x_of(0) + step / 2 - 2, y_rate(0.95), GOAL, 2)
    svg.text(LEFT - 50, (top + bottom) / 2, "first attempts won", size=12, rotate=-90)
    if before:
        pts = [(x_of(lv["level"]), y_rate(lv["firstRate"])) for lv in before["levels"] if lv["firstRate"] is not None]
        svg.polyline(pts, BEFORE)
        svg.dots(pts, BEFORE)
    for lv in summary["levels"]:
        ci = lv.get("firstRateInterval")
        if ci:
            svg.line(x_of(lv["level"]), y_rate(ci[0]), x_of(lv["level"]), y_rate(ci[1]), NOW, 1.2)
    pts = [(x_of(lv["level"]), y_rate(lv["firstRate"])) for lv in summary["levels"] if lv["firstRate"] is not None]
    svg.polyline(pts, NOW)
    svg.dots(pts, NOW)
    for stretch in summary.get("stretches", []):
        lo, hi = stretch["levels"]
        if stretch["meanFirstRate"] is not None:
            y = y_rate(stretch["meanFirstRate"])
            svg.line(x_of(lo) - step / 2 + 3, y, x_of(hi) + step / 2 - 3, y, NOW, 1.2, dash="5,4")

    # Panel 2: median combat length.
    top, bottom = PANELS[1]
    most = max([lv["medianSeconds"] or 0 for lv in summary["levels"]] +
               ([lv["medianSeconds"] or 0 for lv in before["levels"]] if before else []) + [120])
    ceiling = 60 * (int(most // 60) + 1)

    def y_sec(seconds):
        return bottom - (bottom - top) * seconds / ceiling

    svg.rect(LEFT, y_sec(120), WIDTH - LEFT - RIGHT, y_sec(15) - y_sec(120), GOAL, 0.10)
    for seconds in range(0, ceiling + 1, 30):
        y = y_sec(seconds)
        svg.line(LEFT, y, WIDTH - RIGHT, y, GRID)
        svg.text(LEFT - 8, y + 4, f"{seconds} s", size=11, anchor="end")
    svg.text(LEFT - 50, (top + bottom) / 2, "median combat (game time)", size=12, rotate=-90)
    if before:
        pts = [(x_of(lv["level"]), y_sec(lv["medianSeconds"])) for lv in before["levels"]
               if lv["medianSeconds"] is not None]
        svg.polyline(pts, BEFORE)
        svg.dots(pts, BEFORE)
    pts = [(x_of(lv["level"]), y_sec(lv["medianSeconds"])) for lv in summary["levels"]
           if lv["medianSeconds"] is not None]
    svg.polyline(pts, NOW)
    svg.dots(pts, NOW)

    # The level axis under each panel.
    for top, bottom in PANELS:
        svg.line(LEFT, bottom, WIDTH - RIGHT, bottom, TEXT)
        for level in range(levels):
            svg.text(x_of(level), bottom + 16, str(level), size=11)
    svg.text((LEFT + WIDTH - RIGHT) / 2, PANELS[1][1] + 36, "level index", size=12)

    # Legend.
    y = PANELS[0][0] - 12
    x = LEFT + 4
    entries = [(NOW, "now" if before else "measured")] + ([(BEFORE, "before")] if before else [])
    for colour, label in entries:
        svg.line(x, y - 4, x + 22, y - 4, colour, 2)
        svg.text(x + 28, y, label, size=11, anchor="start")
        x += 90
    svg.rect(x, y - 10, 14, 10, GOAL, 0.3)
    svg.text(x + 20, y, "goal", size=11, anchor="start")
    svg.line(x + 70, y - 4, x + 92, y - 4, NOW, 1.2, dash="5,4")
    svg.text(x + 98, y, "mean of levels 0-6, 7-13, 14-19", size=11, anchor="start")
    return svg.document()


def main(argv=None):
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("summary", nargs="?", type=Path, default=DEFAULT_SUMMARY, help="summary.json to draw")
    p.add_argument("--before", type=Path, help="an earlier summary.json, drawn in grey")
    p.add_argument("--out", type=Path, default=DEFAULT_OUT, help="the SVG file to write")
    args = p.parse_args(sys.argv[1:] if argv is None else argv)
    summary = load(args.summary)
    before = load(args.before) if args.before else None
    args.out.parent.mkdir(parents=True, exist_ok=True)
    args.out.write_text(draw(summary, before), encoding="utf-8")
    print(f"wrote {args.out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

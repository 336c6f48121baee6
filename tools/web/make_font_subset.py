#!/usr/bin/env python3
"""Makes the web build's Hangul font: NanumGothic cut down to the characters the game shows.

The characters are those of every string literal in src/ (*.cpp, *.h), every cell of the two tables in assets/,
the texts of the web page, and printable ASCII. The result is woff2 when the brotli module is there, else woff.
NanumGothic is under the SIL Open Font Licence 1.1; a subset is a modified version, so it gets a family name of
its own ("GridfighterHangul") and keeps the copyright and licence records. The licence text sits beside the font.

Usage: make_font_subset.py --source REPO --out DIR [--font FILE]
Needs Debian's fonts-nanum, fonttools and (for woff2) python3-brotli.
"""
import argparse
import hashlib
import pathlib
import shutil
import subprocess
import sys

FAMILY = "GridfighterHangul"
OUT_STEM = "gridfighter-hangul"


def string_literals(code):
    """Yields the contents of the C++ string literals in code (plain, prefixed and raw), skipping comments."""
    i, n = 0, len(code)
    while i < n:
        c = code[i]
        if code.startswith("//", i):
            j = code.find("\n", i)
            i = n if j < 0 else j
        elif code.startswith("/*", i):
            j = code.find("*/", i + 2)
            i = n if j < 0 else j + 2
        elif c == "'":
            # A character literal: step over it so that a quote inside does not open a string.
            j = i + 1
            while j < n and code[j] != "'":
                j += 2 if code[j] == "\\" else 1
            i = j + 1
        elif c == 'R' and code.startswith('R"', i):
            open_end = code.find("(", i + 2)
            delim = code[i + 2:open_end]
            close = ")" + delim + '"'
            j = code.find(close, open_end + 1)
            if open_end < 0 or j < 0:
                return
            yield code[open_end + 1:j]
            i = j + len(close)
        elif c == '"':
            j, out = i + 1, []
            while j < n and code[j] != '"' and code[j] != "\n":
                if code[j] == "\\" and j + 1 < n:
                    out.append(code[j + 1])
                    j += 2
                else:
                    out.append(code[j])
                    j += 1
            yield "".join(out)
            i = j + 1
        elif c.isalnum() or c == "_":
            # A whole identifier or number, so that only a real prefix (R, u8R, LR...) opens a raw string.
            j = i
            while j < n and (code[j].isalnum() or code[j] == "_"):
                j += 1
            i = j - 1 if code.startswith('R"', j - 1) and code[i:j] in ("R", "u8R", "uR", "UR", "LR") else j
        else:
            i += 1


def game_characters(source):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    for path in sorted((source / "src").rglob("*")):
        if path.suffix in (".cpp", ".h") and path.is_file():
            for literal in string_literals(path.read_text(encoding="utf-8", errors="replace")):
                chars.update(literal)
    for table in ("Monster.csv", "Feature.csv"):
        path = source / "assets" / table
        if path.is_file():
            chars.update(path.read_text(encoding="utf-8-sig", errors="replace"))
    for page in sorted((source / "web" / "site").glob("*.html")):
        chars.update(page.read_text(encoding="utf-8"))
    # Every language's catalogue: the letters its translations use (English adds few beyond ASCII: "é").
    for catalogue in sorted((source / "assets" / "locale").glob("*.po")):
        chars.update(catalogue.read_text(encoding="utf-8"))
    chars.update("…·※")
    return "".join(sorted(c for c in chars if c.isprintable() and c != "\ufeff"))


def find_font():
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}", "NanumGothic:style=Regular"], capture_output=True,
                             text=True, check=False).stdout.strip()
        if out and pathlib.Path(out).name == "NanumGothic.ttf":
            return pathlib.Path(out)
    except FileNotFoundError:
        pass
    for candidate in pathlib.Path("/usr/share/fonts").rglob("NanumGothic.ttf"):
        return candidate
    return None


def rename(font):
    name = font["name"]
    for record in list(name.names):
        if record.nameID in (16, 17, 18, 21, 22):
            name.removeNames(nameID=record.nameID)
    for record in name.names:
        if record.nameID in (1, 4):
            record.string = FAMILY
        elif record.nameID == 3:
            record.string = FAMILY + "-Regular-subset"
        elif record.nameID == 6:
            record.string = FAMILY + "-Regular"
        elif record.nameID == 2:
            record.string = "Regular"
    name.setName("A subset of NanumGothic made for gridfighter's web build; SIL Open Font License 1.1.", 10, 3, 1,
                 0x409)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--source", type=pathlib.Path, required=True, help="the repository")
    ap.add_argument("--out", type=pathlib.Path, required=True, help="folder for the font and its licence")
    ap.add_argument("--font", type=pathlib.Path, help="NanumGothic.ttf (default: found through fontconfig)")
    ap.add_argument("--cache", type=pathlib.Path, help="folder for the stamp that skips an unchanged subset")
    args = ap.parse_args()

    font_file = args.font or find_font()
    if not font_file or not font_file.is_file():
        sys.exit("make_font_subset: NanumGothic.ttf not found; install Debian's fonts-nanum (scripts/deps.sh web)")
    try:
        from fontTools import subset
        from fontTools.ttLib import TTFont
    except ImportError:
        sys.exit("make_font_subset: fontTools is missing; install Debian's fonttools (scripts/deps.sh web)")
    try:
        import brotli  # noqa: F401
        flavor = "woff2"
    except ImportError:
        flavor = "woff"

    text = game_characters(args.source)
    args.out.mkdir(parents=True, exist_ok=True)
    out_file = args.out / f"{OUT_STEM}.{flavor}"
    licence = args.source / "web" / "fonts" / "OFL.txt"
    stamp = (args.cache or args.out) / f".{OUT_STEM}.stamp"
    key = hashlib.sha256((text + str(font_file) + str(font_file.stat().st_mtime) + flavor +
                          pathlib.Path(__file__).read_text()).encode()).hexdigest()
    if not (out_file.is_file() and stamp.is_file() and stamp.read_text() == key):
        options = subset.Options()
        options.flavor = flavor
        options.hinting = False
        options.desubroutinize = True
        options.name_IDs = ["*"]
        options.name_languages = ["*"]
        options.layout_features = ["*"]
        # Hinting sources of the font editor: of no use in a browser, and fontTools cannot cut them down.
        options.drop_tables += ["TSI0", "TSI1", "TSI2", "TSI3", "TSI5"]
        font = TTFont(str(font_file))
        subsetter = subset.Subsetter(options)
        subsetter.populate(text=text)
        subsetter.subset(font)
        rename(font)
        font.flavor = flavor
        font.save(str(out_file))
        stamp.write_text(key)
    # Letters the font does not have would be drawn from whatever font the phone has, or as boxes: name them.
    covered = set(TTFont(str(out_file)).getBestCmap())
    missing = [c for c in text if ord(c) not in covered and c != " "]
    if missing:
        print("make_font_subset: warning: NanumGothic has no letter for " +
              " ".join(f"U+{ord(c):04X}({c})" for c in missing), file=sys.stderr)
    for other in ("woff", "woff2"):
        if other != flavor:
            (args.out / f"{OUT_STEM}.{other}").unlink(missing_ok=True)
    shutil.copyfile(licence, args.out / "OFL.txt")
    print(f"make_font_subset: {len(text)} characters -> {out_file.name} ({out_file.stat().st_size} bytes)")


if __name__ == "__main__":
    main()

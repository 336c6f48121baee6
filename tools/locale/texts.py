#!/usr/bin/env python3
"""The player's texts: every Korean text the game can show, gathered from the code, the tables and the web
page, held against the catalogues of the other languages (assets/locale/<code>.po).

    texts.py pot                 the template of a new catalogue (every text, no translation), on stdout
    texts.py check en.po [...]   lists the texts a catalogue lacks (and those it has that the game no longer
                                 uses); fails when one is missing
    texts.py glyphs              every character the catalogues and texts use, for the web font's subset

A text is Korean when it holds a Hangul syllable. In the code they are the string literals (comments left
out, literals that stand side by side joined, as the compiler joins them); in the tables the columns a player
reads; in the page its text and its script's literals. The few that no player sees are listed in NOT_SHOWN.
"""

import csv
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Where the code's texts are.
CODE_DIRS = ["src", "apps"]
CODE_EXTENSIONS = (".h", ".cpp", ".js")
PAGE_FILES = ["web/site/index.html", "web/site/manifest.webmanifest"]
# The tables and the columns of them that the player reads.
TABLE_COLUMNS = {"assets/Monster.csv": ["Name"], "assets/Feature.csv": ["Name", "Des", "Property"]}

# Files whose Korean no player reads: the web front end's test page, the font finder's sample letters, the
# encounter search's end line in the debug log.
NOT_SHOWN_FILES = {"src/frontends/web/demo_scene.cpp", "src/frontends/sdl/font_finder.cpp",
                   "src/encounter/Encounter.cpp"}
# Texts that are no translation's: the letter the page waits on while its font loads, and Korean's own name
# in the language entry (every language is named as its readers write it).
NOT_SHOWN = {"가", "한국어"}

HANGUL = re.compile("[\uac00-\ud7a3]")


def literals(source, js=False):
    """The string literals of C++ or JavaScript source, comments left out, neighbours joined."""
    out = []
    i, n = 0, len(source)
    pending = None  # a literal that the next one may continue
    while i < n:
        c = source[i]
        if source.startswith("//", i):
            i = source.find("\n", i)
            i = n if i < 0 else i
            continue
        if source.startswith("/*", i):
            i = source.find("*/", i + 2)
            i = n if i < 0 else i + 2
            continue
        if c.isspace():
            i += 1
            continue
        if not js and c == "R" and source.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', source[i:])
            if m:
                end = source.find(")" + m.group(1) + '"', i)
                text = source[i + len(m.group(0)) : end]
                pending = (pending or "") + text
                i = end + len(m.group(1)) + 2
                continue
        quotes = "\"'`" if js else '"'
        if c in quotes or (not js and c == "'"):
            j = i + 1
            text = []
            while j < n and source[j] != c:
                if source[j] == "\\" and j + 1 < n:
                    e = source[j + 1]
                    text.append({"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'"}.get(e, "\\" + e))
                    j += 2
                    continue
                text.append(source[j])
                j += 1
            literal = "".join(text)
            i = j + 1
            if c == "'" and not js:
                continue  # a character
            # C++ joins literals side by side; JavaScript does not, but then joins with +.
            pending = (pending or "") + literal if not js or pending is None else pending
            if js:
                out.append(pending)
                pending = None
            continue
        if pending is not None:
            out.append(pending)
            pending = None
        i += 1
    if pending is not None:
        out.append(pending)
    return out


def page_texts(path, text):
    found = []
    if path.endswith(".html"):
        for script in re.findall(r"<script[^>]*>(.*?)</script>", text, re.S):
            found += literals(script, js=True)
        rest = re.sub(r"<script[^>]*>.*?</script>", "", text, flags=re.S)
        rest = re.sub(r"<style[^>]*>.*?</style>", "", rest, flags=re.S)
        found += re.findall(r'content="([^"]*)"', rest)
        found += [t.strip() for t in re.findall(r">([^<>]+)<", rest)]
    else:
        found += re.findall(r'"((?:[^"\\]|\\.)*)"', text)
    return found


def game_texts():
    """Every Korean text a player can see: {text: first place it was found}."""
    texts = {}

    def add(text, where):
        if HANGUL.search(text) and text not in NOT_SHOWN:
            texts.setdefault(text, where)

    for top in CODE_DIRS:
        for folder, _, files in os.walk(os.path.join(ROOT, top)):
            for name in sorted(files):
                if not name.endswith(CODE_EXTENSIONS):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, ROOT)
                if rel in NOT_SHOWN_FILES:
                    continue
                with open(path, encoding="utf-8") as f:
                    for text in literals(f.read(), js=name.endswith(".js")):
                        add(text, rel)
    for rel in PAGE_FILES:
        with open(os.path.join(ROOT, rel), encoding="utf-8") as f:
            for text in page_texts(rel, f.read()):
                add(text, rel)
    for rel, columns in TABLE_COLUMNS.items():
        with open(os.path.join(ROOT, rel), encoding="utf-8", newline="") as f:
            for row in csv.DictReader(f):
                for column in columns:
                    add(row.get(column) or "", rel + " column " + column)
    return texts


def po_escape(text):
    return text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")


def read_po(path):
    """The translated entries of a .po file: {msgid: [forms]} (fuzzy and empty ones left out)."""
    entries = {}
    current, key, fuzzy = {}, None, False

    def finish():
        nonlocal current, key, fuzzy
        mid = current.get("msgid")
        forms = [v for k, v in sorted(current.items()) if k.startswith("msgstr")]
        if mid and not fuzzy and forms and all(forms):
            entries[mid] = forms
        current, key, fuzzy = {}, None, False

    def unquote(s):
        s = s.strip()[1:-1]
        return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), s)

    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line:
                if current:
                    finish()
                continue
            if line.startswith("#"):
                if line.startswith("#,") and "fuzzy" in line:
                    fuzzy = True
                continue
            if line.startswith('"') and key:
                current[key] += unquote(line)
                continue
            word, _, rest = line.partition(" ")
            if word == "msgid" and "msgid" in current:
                finish()
            key = word
            current[key] = unquote(rest)
    if current:
        finish()
    return entries


def main(argv):
    if len(argv) < 2 or argv[1] not in ("pot", "check", "glyphs"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    texts = game_texts()
    if argv[1] == "pot":
        print('msgid ""\nmsgstr ""\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
              '"Language: \\n"\n"Plural-Forms: nplurals=2; plural=(n != 1);\\n"\n')
        for text, where in sorted(texts.items(), key=lambda kv: (kv[1], kv[0])):
            print("#: " + where)
            print('msgid "' + po_escape(text) + '"')
            print('msgstr ""\n')
        return 0
    if argv[1] == "glyphs":
        chars = set("".join(texts))
        for path in argv[2:]:
            for forms in read_po(path).values():
                chars |= set("".join(forms))
        print("".join(sorted(c for c in chars if c >= " ")))
        return 0
    failed = False
    for path in argv[2:]:
        entries = read_po(path)
        missing = sorted((where, text) for text, where in texts.items() if text not in entries)
        for where, text in missing:
            print(f"{os.path.relpath(path, ROOT)}: no translation of \"{po_escape(text)}\" ({where})")
        unused = sorted(text for text in entries if text not in texts)
        for text in unused:
            print(f"{os.path.relpath(path, ROOT)}: \"{po_escape(text)}\" is no longer a text of the game "
                  "(it may go)")
        print(f"{os.path.relpath(path, ROOT)}: {len(texts) - len(missing)} of {len(texts)} texts translated")
        failed = failed or bool(missing)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

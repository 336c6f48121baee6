#!/usr/bin/env python3
"""Writes the two balance tables, assets/Monster.csv and assets/Feature.csv.

The numbers live here, in plain lists, so that tuning means editing one line
and running this script again (or make_all.py).  The files are UTF-8 with LF
line ends; no cell holds a comma, and no text cell is made of digits alone
(the game would read such a cell as a number).

Monster rows must stay in ascending order of XP: the encounter search starts
from the highest row whose XP fits a level and steps down row by row.  Two rows
have fixed roles: row 0 is the first level's (and the tutorial's) monster and
row 14 is the final boss, fought alone on the last level.  Run
check_encounters.py after any change of an XP value.
"""

import re
import sys
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
ASSETS = REPO / "assets"

# TypeName (picture name), Korean display name, HP, AttackDamage, XP.
#
# XP follows the levels' cost windows: a single monster costs 1.5 x XP, a pair
# 2 x the sum, three to six 2.5 x the sum.  Rows 0-13 fill levels 1-16 (from one
# or two weak monsters to mixed packs); the boss (row 14) is priced so that its
# single cost reaches the hard limit of every level up to 16; rows 15-20 are the
# elites of levels 17-19.  Above the boss the search spends one pass per row for
# each pair it tries, and rows 15-20 together use up the search's 100 passes on
# levels 17-19 before it could reach the boss.  Row 15 is never reached itself
# and so never appears; it stays as that padding (removing it lets the boss into
# levels 17 and 18).
#
# HP and AttackDamage are tuned with the game's own campaign over many seeds
# (tools/balance/run_campaigns.py; docs/balance.md has the method, the goals and
# the figures).  The Fighter starts with 10 damage, so 11 HP makes the first
# level's lone Slime take two hits while the small monsters of levels 1-4 fall
# to one hit as soon as a level-up or a reward adds a point; their single point
# of damage keeps the many-monster packs of levels 3-4 from wearing down a
# Fighter of 12-20 HP, whose hit points carry over from combat to combat.  From
# the Orc on, HP and damage grow faster than the Fighter does, so the share of
# first attempts won falls from level to level; the elites of levels 17-19 and
# the boss are fought alone and lose their attack to every hit they take, so
# they carry much more than their XP suggests.  The boss's 300 HP keep its
# combat near 75 s; its 20 damage let about half of the Fighters that arrive
# with the hit points left from level 19 win at once, and most of those revived
# at full health after a defeat.
MONSTERS = [
    ("Slime", "슬라임", 11, 1, 15),
    ("Rat", "큰쥐", 11, 1, 25),
    ("Bat", "박쥐", 11, 1, 40),
    ("Snake", "독사", 12, 1, 60),
    ("Goblin", "고블린", 15, 2, 85),
    ("Wolf", "늑대", 19, 2, 120),
    ("Spider", "독거미", 22, 2, 170),
    ("Skeleton", "해골 병사", 25, 3, 240),
    ("Orc", "오크 전사", 32, 4, 340),
    ("Ghost", "유령", 40, 6, 480),
    ("Lizardman", "리자드맨", 54, 7, 680),
    ("Ogre", "오우거", 66, 8, 960),
    ("Golem", "바위 골렘", 90, 11, 1400),
    ("Troll", "트롤", 112, 13, 2200),
    ("Dragon", "흑룡", 300, 20, 3200),
    ("Wraith", "망령", 175, 16, 3250),
    ("Minotaur", "미노타우로스", 185, 16, 3400),
    ("Wyvern", "와이번", 195, 17, 3550),
    ("Giant", "거인", 205, 17, 3700),
    ("Lich", "리치", 218, 18, 3800),
    ("Hydra", "히드라", 230, 18, 3900),
]

MONSTER_COLUMNS = ["TypeName", "Name", "HP", "AttackDamage", "XP"]

# TypeName, Korean name, description, value label, cause sound, values for
# levels 0-4.  Rows are appended, never reordered or removed: a row's position
# is the number under which the Fighter's feature level is saved
# ("featureLevel[" row "]"), so moving a row would hand every saved level to
# another feature.  A new feature goes at the end of FEATURES and of
# FIGHTER_FEATURE_ORDER (tests/content/name_lists_test.cpp holds the saved
# order).  Its class and the rest of what it does are a row of
# src/features/FeatureRegistry.cpp.
#
# Every feature, taken, has to win the Fighter more of the combats that follow
# than taking nothing would (docs/balance.md measures it).  The features that
# only act now and then (Slow and Haste at three turns in ten, Punishment at
# four in ten, Frenzy after a kill, DisasterEcho on a kill's neighbours) carry
# large values for that reason.  Slow stays negative: it is added to the
# target's stamina rate.  "Attack" at level 0 is part of every monster's hit
# too, so it stays 0.
FEATURES = [
    ("Attack", "공격", "적 하나를 무기로 내리칩니다.", "추가 피해",
     "Cause/Swing", [0, 4, 8, 12, 16]),
    ("AbsorbBlood", "흡혈", "적이 쓰러질 때마다 생명을 빨아들입니다.", "회복량",
     "Cause/Drain", [3, 5, 7, 9, 12]),
    ("DisasterEcho", "재앙의 메아리", "적이 쓰러지면 바로 옆의 적들이 폭발에 휘말립니다.", "주변 피해",
     "Cause/Blast", [12, 16, 20, 25, 30]),
    ("ExtraAttack", "연속 공격", "공격한 뒤에 한 번 더 공격할 때가 있습니다.", "확률(%)",
     "Cause/Swing", [40, 50, 60, 75, 90]),
    ("Frenzy", "광란", "적을 쓰러뜨리면 4초 동안 기력이 빨리 찹니다.", "기력 속도(%)",
     "Cause/Roar", [70, 90, 110, 135, 160]),
    ("Haste", "가속", "턴을 시작할 때 가끔 6초 동안 기력이 빨리 찹니다.", "기력 속도(%)",
     "Cause/Spell", [60, 75, 90, 110, 130]),
    ("ManaShield", "마나 보호막", "전투를 시작할 때 피해를 막는 보호막을 두릅니다.", "보호막",
     "Cause/Guard", [6, 10, 15, 20, 26]),
    ("Punishment", "징벌", "턴을 마칠 때 가끔 적 하나에게 벼락을 내립니다.", "피해",
     "Cause/Thunder", [10, 14, 18, 23, 28]),
    ("SecondWind", "재정비", "세 번째 턴마다 숨을 고르며 생명을 회복합니다.", "회복량",
     "Cause/Heal", [5, 8, 11, 15, 20]),
    ("Slow", "감속", "턴을 시작할 때 가끔 적 하나의 기력이 6초 동안 느리게 찹니다.", "기력 속도(%)",
     "Cause/Curse", [-60, -70, -80, -85, -90]),
    ("SurvivalInstinct", "생존 본능", "생명이 절반 이하이면 턴을 마칠 때마다 회복합니다.", "회복량",
     "Cause/Heal", [3, 4, 6, 8, 10]),
    ("Health", "강인함", "최대 생명이 늘어납니다.", "최대 HP",
     "Cause/Guard", [10, 16, 22, 29, 36]),
    ("AttackDamage", "무기 연마", "모든 공격의 피해가 늘어납니다.", "공격력",
     "Cause/Swing", [4, 6, 8, 11, 14]),
    ("Poison", "독 바르기", "공격받고 살아남은 적이 5초 동안 독 피해를 입습니다.", "독 피해 합계",
     "Cause/Spell", [10, 15, 20, 25, 35]),
    ("SpikeArmor", "가시 갑옷", "나를 공격한 적에게 피해를 되돌려줍니다.", "반사 피해",
     "Cause/Guard", [4, 6, 8, 10, 13]),
    ("Shift", "빠른 손놀림", "공격 게이지가 더 빨리 찹니다.", "공격 속도(%)",
     "Cause/Swing", [25, 40, 55, 75, 100]),
]

FEATURE_COLUMNS = ["TypeName", "Name", "Des", "Property", "CauseSound", "0", "1", "2", "3", "4"]

FIGHTER_FEATURE_ORDER = [
    "Attack", "AbsorbBlood", "DisasterEcho", "ExtraAttack", "Frenzy", "Haste", "ManaShield",
    "Punishment", "SecondWind", "Slow", "SurvivalInstinct", "Health", "AttackDamage", "Poison",
    "SpikeArmor", "Shift",
]


def cause_sounds():
    """The set of clip names that the feature table asks for."""
    return sorted({row[4] for row in FEATURES})


def check_text(cell, where):
    text = str(cell)
    if "," in text or '"' in text or "\\" in text or "\n" in text:
        raise ValueError(f"{where}: a text cell must hold no comma, quote, backslash or line break")
    if re.fullmatch(r"\s*[+-]?\d+\s*", text) or re.fullmatch(r"\s*[+-]?[\d.]+([eE][+-]?\d+)?\s*", text):
        raise ValueError(f"{where}: a text cell must not read as a number")
    return text


def write_csv(path, columns, rows):
    lines = [",".join(columns)]
    lines += [",".join(str(c) for c in row) for row in rows]
    path.write_text("\n".join(lines) + "\n", encoding="utf-8", newline="\n")


def main():
    ASSETS.mkdir(parents=True, exist_ok=True)

    last = None
    monster_rows = []
    for n, (type_name, name, hp, damage, xp) in enumerate(MONSTERS):
        where = f"monster row {n}"
        if not re.fullmatch(r"[A-Za-z]+", type_name):
            raise ValueError(f"{where}: TypeName must be ASCII letters")
        check_text(name, where)
        if last is not None and xp < last:
            raise ValueError(f"{where}: XP {xp} is below the row before")
        last = xp
        monster_rows.append([type_name, name, int(hp), int(damage), int(xp)])
    write_csv(ASSETS / "Monster.csv", MONSTER_COLUMNS, monster_rows)

    if [f[0] for f in FEATURES] != FIGHTER_FEATURE_ORDER:
        raise ValueError("feature rows are out of their fixed order")
    feature_rows = []
    for type_name, name, des, prop, sound, values in FEATURES:
        where = f"feature {type_name}"
        for cell in (type_name, name, des, prop, sound):
            check_text(cell, where)
        if not re.fullmatch(r"[A-Za-z0-9/]+", sound):
            raise ValueError(f"{where}: CauseSound must be letters, digits and '/'")
        if len(values) != 5 or not all(isinstance(v, int) for v in values):
            raise ValueError(f"{where}: needs five whole-number values")
        if type_name == "Poison" and any(v % 5 for v in values):
            raise ValueError(f"{where}: poison values are dealt in fifths; use multiples of 5")
        feature_rows.append([type_name, name, des, prop, sound] + values)
    write_csv(ASSETS / "Feature.csv", FEATURE_COLUMNS, feature_rows)
    print(f"wrote {len(monster_rows)} monsters and {len(feature_rows)} features")
    return 0


if __name__ == "__main__":
    sys.exit(main())

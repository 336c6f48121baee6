#!/usr/bin/env bash
# Records the reference replays again with the desktop build's tool (after a deliberate change of the rules
# or of the replay format): scripts/test.sh's builds check them on the desktop and in the browser.
#   tests/replay/reference/record.sh build/release/apps/gridfighter-tools
set -euo pipefail
tool=${1:?the gridfighter-tools program}
here=$(cd "$(dirname "$0")" && pwd)
picks=$(mktemp)
trap 'rm -f "$picks"' EXIT
printf 'Monster#2\nMonster#1\nMonster#3\nMonster#1\n' >"$picks"
"$tool" simulate --level 0 --seed 1 --record "$here/level0-seed1.gfr" >/dev/null
"$tool" simulate --level 7 --seed 3 --feature Haste=4 --feature ManaShield=2 --feature Poison=2 \
  --feature SecondWind --feature Health=4 --record "$here/level7-features.gfr" >/dev/null
"$tool" simulate --level 12 --seed 5 --feature Slow=4 --feature ExtraAttack=2 --feature DisasterEcho \
  --feature AbsorbBlood --feature SpikeArmor=2 --manual-picks "$picks" --record "$here/level12-manual.gfr" >/dev/null
"$tool" simulate --level 19 --seed 8 --dt 0.1 --feature Frenzy=2 --feature Punishment=2 \
  --feature SurvivalInstinct=2 --feature Shift --feature AttackDamage=4 --record "$here/level19-slow-frames.gfr" >/dev/null
"$tool" simulate --level 20 --seed 2 --record "$here/level20-defeat.gfr" >/dev/null

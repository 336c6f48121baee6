#!/usr/bin/env bash
# Makes the pictures of docs/desktop.md with the game itself (no display needed): the title screen, a
# combat on the last level that a campaign of the designer's tool reached, and a combat with every square
# taken.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target gridfighter gridfighter-tools gridfighter-crowded-screenshot \
  >/dev/null
game=build/release/apps/gridfighter
tools=build/release/apps/gridfighter-tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software
mkdir -p docs/images

"$game" --save "$work/title.db" --fresh --seed 1 --fixed-dt 0.0166667 --quit-after 1 --screenshot docs/images/title.png

# A save with some levels cleared, then a touch on the first level still to play (the map's buttons stand
# in rows of 7, 120 pixels apart, the first at (129, 418)).
cleared=$("$tools" campaign --seed 5 --policy first --max-attempts 1 --save "$work/combat.db" |
          sed -n 's/.*"summary": *true.*"cleared": *\([0-9]*\).*/\1/p')
level=$(( ${cleared:-0} < 20 ? ${cleared:-0} : 20 ))
x=$(( 129 + 120 * (level % 7) ))
y=$(( 418 - 120 * (level / 7) ))
printf 'at 0.3 touch-name PlayButton\nat 0.6 touch %s %s\n' "$x" "$y" \
  > "$work/combat.txt"
"$game" --save "$work/combat.db" --seed 2 --fixed-dt 0.0166667 --touch-script "$work/combat.txt" \
        --quit-after 7 --screenshot docs/images/combat.png

# Every square taken, to judge the gauges of a crowded field (no level arranges this many).
build/release/apps/gridfighter-crowded-screenshot docs/images/crowded.png 6.6
echo "docs/images/title.png, docs/images/combat.png (level $level), docs/images/crowded.png"

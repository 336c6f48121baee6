#!/usr/bin/env bash
# Measures the desktop program as a player runs it.
# With SDL's dummy video driver and the software renderer:
#   - the time from start to the first presented frame (median of 7 launches; also the whole launch-to-exit),
#   - the CPU time per frame during a combat with six monsters (bench/sdl/combat_frame_bench.cpp: the game's
#     frame, the draw list and the software renderer, as the program's loop runs them),
#   - the peak resident memory, of the program after a few seconds of play and of the combat benchmark.
# Aims: first frame < 150 ms, < 2 ms of CPU per combat frame, < 80 MB.
# Under a real X server (Xvfb, from Debian's xvfb package; skipped without it), software renderer, frames in
# real time as a player sees them:
#   - the CPU time per frame of a combat (level 11 after a campaign of the designer's tool), aim < 1 ms,
#   - the share of one core taken by still screens (the title, the opening, the map), aim < 2 %,
#   - the peak resident memory of the process, aim < 60 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build build/release -j"$(nproc)" --target gridfighter gridfighter-tools gridfighter_sdl_bench >/dev/null
game=build/release/apps/gridfighter
tools=build/release/apps/gridfighter-tools
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software

figure() {  # the number after $1 in a stats line
  sed -n "s/.*$1 \([0-9.]*\).*/\1/p"
}
run() {  # runs the game, prints its stats line; stops the script with the game's own message on failure
  local out
  if ! out=$("$game" "$@" 2>&1) || ! grep -q 'stats:' <<<"$out"; then
    echo "bench_desktop.sh: the game did not run:" >&2
    echo "$out" >&2
    exit 1
  fi
  grep 'stats:' <<<"$out"
}
median() {
  sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

echo "== start-up (7 launches, each quits after its first frame)"
firsts=() walls=()
for _ in 1 2 3 4 5 6 7; do
  start=$(date +%s%N)
  line=$(run --save "$work/start.db" --quit-after 0 --fixed-dt 0.0166667 --stats)
  end=$(date +%s%N)
  firsts+=("$(echo "$line" | figure 'presented')")
  walls+=("$(( (end - start) / 1000000 ))")
done
echo "first frame presented: median $(printf '%s\n' "${firsts[@]}" | median) ms after main() (aim < 150 ms)"
echo "launch to exit:        median $(printf '%s\n' "${walls[@]}" | median) ms"

echo "== a few seconds of play"
line=$(run --save "$work/play.db" --fresh --seed 1 --fixed-dt 0.0166667 --quit-after 5 --stats)
echo "peak memory:           $(echo "$line" | figure 'memory') MB (aim < 80 MB)"

echo "== combat with six monsters"
build/release/bench/sdl/gridfighter_sdl_bench --benchmark_counters_tabular=true 2>&1 | grep -E "Benchmark|BM_"
echo "(Time and CPU are per frame; aim < 2 ms. peak_MB is the benchmark process's peak memory.)"

echo "== under X (Xvfb, software renderer, real frame times)"
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "skipped: xvfb-run not found (scripts/deps.sh test installs Debian's xvfb package)"
  exit 0
fi
xrun() {  # the game in a window of an X server of its own
  local out
  if ! out=$(xvfb-run -a -s "-screen 0 1280x1024x24" env SDL_VIDEODRIVER=x11 "$game" "$@" 2>&1) ||
     ! grep -q 'stats:' <<<"$out"; then
    echo "bench_desktop.sh: the game did not run under Xvfb:" >&2
    echo "$out" >&2
    exit 1
  fi
  grep 'stats:' <<<"$out"
}
# Ten levels cleared, then level 11 (the map's buttons stand in rows of 7, 120 pixels apart).
"$tools" campaign --seed 5 --policy first --max-attempts 1 --save "$work/cleared.db" >/dev/null
cp "$work/cleared.db" "$work/combat.db"
printf 'at 0.3 touch-name PlayButton\nat 0.6 touch 489 298\n' >"$work/combat.txt"
line=$(xrun --save "$work/combat.db" --seed 2 --touch-script "$work/combat.txt" --stats-after 1.5 \
            --quit-after 11.5 --stats)
echo "combat:  CPU $(echo "$line" | figure 'counted, CPU') ms per frame (aim < 1 ms), $(echo "$line" | figure 'second') frames a second, peak memory $(echo "$line" | figure 'memory') MB (aim < 60 MB)"
line=$(xrun --save "$work/title.db" --fresh --seed 2 --stats-after 2 --quit-after 12 --stats)
echo "title:   $(echo "$line" | figure 'share') % of one core (aim < 2 %)"
printf 'at 0.3 touch-name PlayButton\n' >"$work/opening.txt"
line=$(xrun --save "$work/opening.db" --fresh --seed 2 --touch-script "$work/opening.txt" --stats-after 2 \
            --quit-after 12 --stats)
echo "opening: $(echo "$line" | figure 'share') % of one core (aim < 2 %)"
cp "$work/cleared.db" "$work/map.db"
line=$(xrun --save "$work/map.db" --seed 2 --touch-script "$work/opening.txt" --stats-after 2 --quit-after 12 \
            --stats)
echo "map:     $(echo "$line" | figure 'share') % of one core (aim < 2 %), peak memory $(echo "$line" | figure 'memory') MB"

#!/usr/bin/env bash
# Soak run: a few hundred simulated combats in the sanitizer build, over many seeds, every level index,
# frame times from 1/240 s to 0.5 s and a changing set of extra features for the Fighter. Fails on any
# sanitizer report, on a combat that does not end within its time limit, and on a broken combat invariant
# (the simulate tool's --check).
#
# Environment: SOAK_COMBATS (default 300), SOAK_BUILD (default build/asan, configured and built when its
# tool is missing), SOAK_MAX_SECONDS (frame time allowed to one combat, default 1800).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${SOAK_BUILD:-$root/build/asan}"
combats="${SOAK_COMBATS:-300}"
max_seconds="${SOAK_MAX_SECONDS:-1800}"
tool="$build/apps/gridfighter-tools"

if [ ! -x "$tool" ]; then
  (cd "$root" && cmake --preset asan -DGRIDFIGHTER_DESKTOP=OFF >/dev/null)
  cmake --build "$build" -j"$(nproc)" --target gridfighter-tools
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:exitcode=99"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=99"
export GRIDFIGHTER_ASSETS="${GRIDFIGHTER_ASSETS:-$root/assets}"

frame_times=(0.0041666668 0.008333334 0.016666668 0.033333335 0.05 0.1 0.25 0.5)
features=(Attack AbsorbBlood DisasterEcho ExtraAttack Frenzy Haste ManaShield Punishment SecondWind Slow
          SurvivalInstinct Health AttackDamage Poison SpikeArmor Shift)

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
victories=0
for ((i = 0; i < combats; i++)); do
  level=$((i % 21))
  seed=$((i * 7919 + 13))
  dt="${frame_times[$((i % ${#frame_times[@]}))]}"
  args=(simulate --level "$level" --seed "$seed" --dt "$dt" --max-seconds "$max_seconds" --check)
  # Zero to three extra features, chosen by the combat's number so every run is the same.
  for ((k = 0; k < (i / 3) % 4; k++)); do
    name="${features[$(((i * 31 + k * 7) % ${#features[@]}))]}"
    args+=(--feature "$name=$(((i + k) % 5))")
  done
  set +e
  "$tool" "${args[@]}" >"$work/out" 2>"$work/err"
  code=$?
  set -e
  last="$(tail -n 1 "$work/out")"
  problem=""
  if [ "$code" -ne 0 ] && [ "$code" -ne 1 ]; then problem="exit code $code"; fi
  if grep -q -E "AddressSanitizer|LeakSanitizer|runtime error" "$work/err"; then problem="sanitizer report"; fi
  if grep -q '"event": "invariant"' "$work/out"; then problem="broken invariant"; fi
  if [ -z "$problem" ] && ! grep -q '"event": "end"' <<<"$last"; then problem="no end line"; fi
  if [ -z "$problem" ] && grep -q '"result": "none"' <<<"$last"; then problem="no result within $max_seconds s"; fi
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "soak: combat $i failed ($problem): gridfighter-tools ${args[*]}" >&2
    grep '"event": "invariant"' "$work/out" | head -n 5 >&2 || true
    head -n 40 "$work/err" >&2 || true
  elif grep -q '"result": "victory"' <<<"$last"; then
    victories=$((victories + 1))
  fi
done

echo "soak: $combats combats, $victories victories, $failures failed"
[ "$failures" -eq 0 ]

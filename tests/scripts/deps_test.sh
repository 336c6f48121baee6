#!/usr/bin/env bash
# scripts/deps.sh for every kind of user: root, a user whom sudo lets in, one whom sudo refuses, and one
# without sudo; then nothing missing, several groups in one message, the list of a group's packages, and an
# unknown group. The system's commands are stand-ins on PATH (dpkg-query, id, sudo, apt-get) that write down
# how they were called.
set -uo pipefail
deps="$(cd "$(dirname "$0")/../.." && pwd)/scripts/deps.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bin="$work/bin"
mkdir -p "$bin"
# Only these real commands are on PATH, so that a machine's own sudo cannot be found.
for tool in grep cat env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done

cat >"$bin/dpkg-query" <<'FAKE'
#!/bin/bash
# Every package named in FAKE_INSTALLED is installed; no other is.
pkg="${!#}"
case " ${FAKE_INSTALLED:-} " in *" $pkg "*) echo "install ok installed" ;; *) exit 1 ;; esac
FAKE
cat >"$bin/id" <<'FAKE'
#!/bin/bash
case "$1" in -u) echo "$FAKE_UID" ;; -un) echo player ;; esac
FAKE
cat >"$bin/sudo" <<'FAKE'
#!/bin/bash
echo "sudo $*" >>"$FAKE_LOG"
if [ "$1" = -v ]; then
  [ "$FAKE_SUDO" = allowed ] && exit 0
  echo "Sorry, user player may not run sudo on this host." >&2
  exit 1
fi
[ "$FAKE_SUDO" = allowed ] || exit 1
# Like sudo: the caller's environment stays behind, VAR=value words before the command reach it.
exec env -i PATH="$PATH" FAKE_LOG="$FAKE_LOG" "$@"
FAKE
cat >"$bin/apt-get" <<'FAKE'
#!/bin/bash
echo "apt-get $* (DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >>"$FAKE_LOG"
FAKE
chmod +x "$bin"/*

failures=0
fail() {
  echo "FAIL ($case): $*"
  echo "  stdout: $out"
  echo "  stderr: $err"
  echo "  calls: $(cat "$work/log" 2>/dev/null)"
  failures=$((failures + 1))
}
# run CASE UID SUDO(allowed|refused|none) INSTALLED GROUPS...
run() {
  case=$1 uid=$2 sudo=$3 installed=$4
  shift 4
  rm -f "$work/log" "$bin/sudo.off"
  [ "$sudo" = none ] && mv "$bin/sudo" "$bin/sudo.off"
  out=$(PATH="$bin" FAKE_UID="$uid" FAKE_SUDO="$sudo" FAKE_INSTALLED="$installed" FAKE_LOG="$work/log" \
        DEBIAN_FRONTEND= /bin/bash "$deps" "$@" 2>"$work/err")
  code=$?
  err=$(cat "$work/err")
  calls=$(cat "$work/log" 2>/dev/null || true)
  [ -e "$bin/sudo.off" ] && mv "$bin/sudo.off" "$bin/sudo"
  return 0
}
has() { grep -qF -- "$2" <<<"$1"; }
all_but_sdl="g++ cmake make pkg-config libsqlite3-dev"

run root 0 none "$all_but_sdl" build desktop
[ "$code" -eq 0 ] || fail "exit $code"
has "$out" "installing these Debian packages: libsdl2-dev libsdl2-ttf-dev" || fail "no list of what is installed"
has "$calls" "apt-get update -q (DEBIAN_FRONTEND=noninteractive)" || fail "apt-get update not run, or asked"
has "$calls" "apt-get install -y -q --no-install-recommends libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum (DEBIAN_FRONTEND=noninteractive)" ||
  fail "apt-get install not run with every missing package, non-interactively"

run sudo-allowed 1000 allowed "$all_but_sdl" build desktop
[ "$code" -eq 0 ] || fail "exit $code"
has "$out" "with sudo: libsdl2-dev" || fail "not said that sudo is used"
[ "$(head -n 1 <<<"$calls")" = "sudo -v" ] || fail "the password is not asked for first"
has "$calls" "sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends libsdl2-dev" ||
  fail "apt-get not run through sudo with DEBIAN_FRONTEND"
has "$calls" "fonts-nanum (DEBIAN_FRONTEND=noninteractive)" || fail "DEBIAN_FRONTEND did not reach apt-get"

su_line="su -c 'apt-get update && apt-get install --no-install-recommends libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum'"
run sudo-refused 1000 refused "$all_but_sdl" build desktop
[ "$code" -eq 1 ] || fail "exit $code, not 1"
has "$err" "$su_line" || fail "no su -c line"
has "$err" "sudo did not let this user (player) run commands as root" || fail "not said that sudo refused"
! has "$calls" "apt-get" || fail "apt-get was run"

run no-sudo 1000 none "$all_but_sdl" build desktop
[ "$code" -eq 1 ] || fail "exit $code, not 1"
has "$err" "$su_line" || fail "no su -c line"
has "$err" "has no sudo" || fail "not said that there is no sudo"
[ -z "$calls" ] || fail "something was run"

run nothing-missing 1000 refused "$all_but_sdl libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum" build desktop
[ "$code" -eq 0 ] || fail "exit $code"
[ -z "$out$err$calls" ] || fail "spoke or ran something with nothing missing"

run groups-in-one-message 0 none "$all_but_sdl" build test web package
[ "$code" -eq 0 ] || fail "exit $code"
[ "$(grep -c "installing" <<<"$out")" -eq 1 ] || fail "not one message"
for pkg in libgtest-dev emscripten chromium lintian; do has "$out" " $pkg" || fail "$pkg not named"; done
[ "$(grep -o ' fonts-nanum' <<<"$(grep 'apt-get install' <<<"$calls")" | wc -l)" -eq 1 ] ||
  fail "a package named twice"

run list 1000 none "$all_but_sdl" --list build desktop
[ "$code" -eq 0 ] || fail "exit $code"
[ "$out" = "$all_but_sdl libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum" ] ||
  fail "not every package of the groups, installed or not, on one line"
[ -z "$calls$err" ] || fail "ran or said something else"

run unknown-group 0 none "" build games
[ "$code" -eq 2 ] || fail "exit $code, not 2"
has "$err" "unknown group 'games'" || fail "the group is not named"

[ "$failures" -eq 0 ] && echo "deps.sh: all cases passed"
exit $((failures > 0))

#!/usr/bin/env bash
# Tests the Debian package as a player would meet it: makes it (scripts/package.sh), checks it with lintian
# (no errors allowed), then in a fresh minimal Debian 12 system (debootstrap minbase, inside the build tree)
# installs it with `apt-get install ./gridfighter_*.deb`, starts `gridfighter --version`, a screenshot run with
# SDL's dummy driver and a combat of the designer's tool, checks the message when the game's data is gone,
# and removes it again, checking that nothing of it is left. Needs root (debootstrap, chroot) and Debian's
# package archive; takes a few minutes.
#
# Environment: GRIDFIGHTER_DEBIAN_MIRROR (default: the first Debian archive this machine's apt uses),
# KEEP_CHROOT=1 keeps the system under build/package-test/ for a look.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "test-package.sh: needs root (it makes a Debian system with debootstrap and chroot)" >&2
  exit 1
fi
scripts/deps.sh build desktop package
scripts/package.sh
deb=$(ls build/package/gridfighter_*.deb)

echo "== lintian"
set +e
findings=$(lintian --fail-on error --info "$deb" 2>&1)
code=$?
set -e
# (lintian also says that it runs as root.)
grep -v 'running with root privileges' <<<"$findings" || true
[ "$code" -eq 0 ] || { echo "test-package.sh: lintian found errors in $deb" >&2; exit 1; }
echo "lintian: no errors"
stage=build/package/stage
desktop-file-validate "$stage"/usr/share/applications/*.desktop || { echo "test-package.sh: bad menu entry" >&2; exit 1; }
appstreamcli validate --no-net --pedantic "$stage"/usr/share/metainfo/*.metainfo.xml ||
  { echo "test-package.sh: bad AppStream metainfo" >&2; exit 1; }

. /etc/os-release
suite="${VERSION_CODENAME:-bookworm}"
mirror="${GRIDFIGHTER_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(SITE) $(CODENAME)' 'Identifier: Packages' |
                                      awk -v s="$suite" '$2 == s { print $1; exit }')}"
if [ -z "$mirror" ]; then
  echo "test-package.sh: no Debian archive for $suite in apt's sources: set GRIDFIGHTER_DEBIAN_MIRROR" >&2
  exit 1
fi

work="$PWD/build/package-test"
root="$work/chroot"
cleanup() {
  if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
  if [ "${KEEP_CHROOT:-0}" != 1 ] && [ -d "$root" ] && ! mountpoint -q "$root/proc"; then
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
cleanup
mkdir -p "$work"

echo "== a fresh Debian system ($suite, minbase, from $mirror)"
start=$(date +%s)
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
  tail -n 30 "$work/debootstrap.log" >&2
  echo "test-package.sh: debootstrap failed (log: $work/debootstrap.log)" >&2
  exit 1
}
echo "made in $(($(date +%s) - start)) s"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mount -t proc proc "$root/proc"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin:/usr/games HOME=/root \
              LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive "$@"; }
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/before.txt"

echo "== install"
start=$(date +%s)
in_root apt-get update -q >/dev/null
# Recommends are left out to keep the test short; a player's apt takes them as usual.
in_root sh -c 'cd /tmp && apt-get install -y -q --no-install-recommends ./gridfighter_*.deb' >"$work/install.log" 2>&1 || {
  tail -n 30 "$work/install.log" >&2
  echo "test-package.sh: apt-get install failed" >&2
  exit 1
}
echo "installed in $(($(date +%s) - start)) s: $(grep -o '[0-9]* newly installed' "$work/install.log")"

fail() {
  echo "test-package.sh: $*" >&2
  exit 1
}

echo "== run"
version=$(in_root gridfighter --version)
echo "$version"
grep -q "$(dpkg-deb -f "$deb" Version)" <<<"$version" || fail "gridfighter --version printed '$version'"

headless=(SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software)
in_root "${headless[@]}" gridfighter --fresh --seed 1 --fixed-dt 0.0166667 --quit-after 1 \
  --screenshot /tmp/title.png || fail "the screenshot run failed"
cp "$root/tmp/title.png" "$work/title.png"
/usr/bin/python3 - "$work/title.png" <<'PY' || fail "the screenshot is not a picture of the game"
import sys
from PIL import Image
img = Image.open(sys.argv[1]).convert("RGB")
colours = len(img.getcolors(1 << 24))
print(f"screenshot {img.size[0]} x {img.size[1]}, {colours} colours")
sys.exit(0 if img.size == (960, 540) and colours > 100 else 1)
PY
[ -f "$root/root/.local/share/gridfighter/progress.db" ] || fail "no saved progress in the player's data folder"

in_root gridfighter-tools simulate --level 0 --seed 1 | tail -n 1 | grep -q '"event": *"end"' ||
  fail "gridfighter-tools simulate found no end of combat"

mv "$root/usr/share/games/gridfighter" "$root/usr/share/games/gridfighter.away"
set +e
message=$(in_root "${headless[@]}" gridfighter --quit-after 1 2>&1)
code=$?
set -e
mv "$root/usr/share/games/gridfighter.away" "$root/usr/share/games/gridfighter"
echo "without its data: exit $code, $message"
[ "$code" -eq 1 ] && grep -q '/usr/share/games/gridfighter' <<<"$message" ||
  fail "without its data the game should exit 1 naming /usr/share/games/gridfighter"

echo "== remove"
# (apt's complaints about a terminal and an init system the chroot lacks go to the log.)
in_root apt-get purge -y -q gridfighter >"$work/remove.log" 2>&1 || fail "apt-get purge failed ($work/remove.log)"
in_root apt-get autoremove --purge -y -q >>"$work/remove.log" 2>&1 || fail "apt-get autoremove failed"
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" || fail "packages left behind after the removal"
left=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | grep -v '/$' | while read -r f; do
         [ -e "$root$f" ] && echo "$f"; done || true)
[ -z "$left" ] || fail "files left behind: $left"
for dir in /usr/share/games/gridfighter /usr/share/doc/gridfighter; do
  [ ! -e "$root$dir" ] || fail "$dir left behind"
done
echo "test-package.sh: installed, ran and removed cleanly"

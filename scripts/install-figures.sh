#!/usr/bin/env bash
# Prints what the README's install tables say, measured by apt itself on a fresh minimal Debian (debootstrap
# minbase, made inside build/install-figures/): for each command, how many Debian packages it installs, the
# download and the disk space (apt's "newly installed", "Need to get" and "After this operation" lines,
# without recommended packages, as scripts/deps.sh installs them); the npm packages of the browser tests;
# and for the Debian package (made by scripts/package.sh when it is not there) what `apt-get install` takes
# with recommended packages, what a plain `remove` leaves behind and what `purge --autoremove` takes away.
# Nothing is installed on this machine. Needs root (debootstrap, chroot) and Debian's package archive.
#
# Environment: GRIDFIGHTER_DEBIAN_MIRROR (default: the first Debian archive this machine's apt uses),
# KEEP_CHROOT=1 keeps the system for the next run (it is not changed by one).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "install-figures.sh: needs root (it makes a Debian system with debootstrap and chroot)" >&2
  exit 1
fi
scripts/deps.sh build package

. /etc/os-release
suite="${VERSION_CODENAME:-bookworm}"
mirror="${GRIDFIGHTER_DEBIAN_MIRROR:-$(apt-get indextargets --format '$(SITE) $(CODENAME)' 'Identifier: Packages' |
                                      awk -v s="$suite" '$2 == s { print $1; exit }')}"
[ -n "$mirror" ] || { echo "install-figures.sh: no Debian archive for $suite: set GRIDFIGHTER_DEBIAN_MIRROR" >&2; exit 1; }

work="$PWD/build/install-figures"
root="$work/chroot"
cleanup() {
  if mountpoint -q "$root/proc"; then umount "$root/proc"; fi
  if [ "${KEEP_CHROOT:-0}" != 1 ] && [ -d "$root" ] && ! mountpoint -q "$root/proc"; then
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT
mkdir -p "$work"
if [ ! -x "$root/usr/bin/apt-get" ]; then
  echo "== a fresh Debian system ($suite, minbase, from $mirror)" >&2
  rm -rf --one-file-system "$root"
  debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
    tail -n 30 "$work/debootstrap.log" >&2
    echo "install-figures.sh: debootstrap failed (log: $work/debootstrap.log)" >&2
    exit 1
  }
fi
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true
mountpoint -q "$root/proc" || mount -t proc proc "$root/proc"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
              DEBIAN_FRONTEND=noninteractive "$@"; }
in_root apt-get update -q >/dev/null
# (apt counts only what is not in its cache yet as a download.)
in_root apt-get clean

# apt's own summary of an install it is asked for and answers no to: "packages | download | disk".
figures() {
  local said
  said=$(in_root apt-get install --assume-no "$@" 2>&1 || true)
  local count get after
  count=$(sed -n 's/.* \([0-9]*\) newly installed.*/\1/p' <<<"$said")
  get=$(sed -n 's/^Need to get \([0-9.,]* [kMG]*B\).*/\1/p' <<<"$said")
  after=$(sed -n 's/^After this operation, \([0-9.,]* [kMG]*B\) of additional.*/\1/p' <<<"$said")
  if [ -z "$count" ]; then
    grep -E '^E:' <<<"$said" >&2 || true
    echo "install-figures.sh: apt gave no figures for: $*" >&2
    exit 1
  fi
  echo "$count | $(size "$get") | $(size "$after")"
}
# apt's sizes ("764 MB", "49.5 MB", "3665 MB") as megabytes, and back as the README writes them.
megabytes() { awk '{ f = ($2 == "kB") ? 0.001 : ($2 == "GB") ? 1000 : ($2 == "B") ? 0.000001 : 1; print $1 * f }' <<<"$1"; }
size() { awk '{ if ($1 >= 1000) printf "%.1f GB\n", $1 / 1000; else if ($1 >= 100) printf "%d MB\n", $1 + 0.5;
                else printf "%.1f MB\n", $1 }' <<<"$(megabytes "$1")"; }
# The difference of two rows ("packages | download | disk"), for what one command adds to another.
minus() {
  local a b
  IFS='|' read -r -a a <<<"$1"
  IFS='|' read -r -a b <<<"$2"
  echo "$((a[0] - b[0])) | $(size "$(awk '{ print $1 - $2 " MB" }' <<<"$(megabytes "${a[1]}") $(megabytes "${b[1]}")")") |" \
       "$(size "$(awk '{ print $1 - $2 " MB" }' <<<"$(megabytes "${a[2]}") $(megabytes "${b[2]}")")")"
}

echo "Measured by apt on a fresh Debian $VERSION_ID ($suite, debootstrap minbase), $(date -u +%Y-%m-%d):"
echo
echo "| command | Debian packages | download | disk |"
echo "|---|---|---|---|"
row() { echo "| $1 | $(figures --no-install-recommends $(scripts/deps.sh --list "${@:2}")) |"; }
row '`scripts/run.sh`' build desktop
skip_web=$(figures --no-install-recommends $(scripts/deps.sh --list build test))
echo "| \`GRIDFIGHTER_SKIP_WEB=1 scripts/test.sh\` | $skip_web |"
full=$(figures --no-install-recommends $(scripts/deps.sh --list build test web))
echo "| \`scripts/test.sh\` | $full |"
echo "| the browser part (what \`scripts/test.sh\` adds to the row above it) | $(minus "$full" "$skip_web") |"
row '`scripts/test-web.sh` alone' build web
row '`scripts/package.sh`' build desktop package
echo
npm_packages=$(grep -c '"node_modules/' web/tests/package-lock.json)
echo "The browser tests also fetch $npm_packages npm packages (web/tests/package-lock.json) with \`npm ci\`."
for tool in git sudo; do
  if in_root dpkg-query -W -f '${Status}' "$tool" 2>/dev/null | grep -q "install ok installed"; then
    echo "A minimal Debian has $tool."
  else
    echo "A minimal Debian has no $tool."
  fi
done

deb=$(ls build/package/gridfighter_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ]; then
  scripts/package.sh >&2
  deb=$(ls build/package/gridfighter_*.deb | head -n 1)
fi
cp "$deb" "$root/tmp/"
name=$(basename "$deb")
echo
echo "The Debian package $name: $(size "$(($(stat -c %s "$deb") / 1000)) kB"), installed" \
     "$(size "$(dpkg-deb -f "$deb" Installed-Size) kB")."
echo
echo "| command | Debian packages | download | disk |"
echo "|---|---|---|---|"
echo "| \`sudo apt-get install ./$name\` (with recommended packages) | $(figures "/tmp/$name") |"
echo "| the same with \`--no-install-recommends\` | $(figures --no-install-recommends "/tmp/$name") |"

# Installed for real (in the throwaway system) to see what each way of removing it leaves.
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/before.txt"
in_root apt-get install -y -q "/tmp/$name" >"$work/install.log" 2>&1 || {
  tail -n 20 "$work/install.log" >&2
  exit 1
}
installed=$(($(in_root dpkg-query -W -f '${Package}\n' | wc -l) - $(wc -l <"$work/before.txt")))
removed=$(in_root apt-get remove -s gridfighter | grep -c '^Remv ' || true)
purged=$(in_root apt-get purge --autoremove -s gridfighter | grep -c '^Purg ' || true)
in_root apt-get purge --autoremove -y -q gridfighter >"$work/remove.log" 2>&1
in_root apt-get clean
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/after.txt"
rm -f "$root/tmp/$name"
echo
echo "Installed, it brought $installed packages. \`sudo apt-get remove gridfighter\` takes away $removed and leaves" \
     "$((installed - removed)); \`sudo apt-get purge --autoremove gridfighter\` takes away $purged" \
     "$(diff -q "$work/before.txt" "$work/after.txt" >/dev/null && echo "(all of them)" || echo "(NOT all of them)")."

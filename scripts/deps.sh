#!/usr/bin/env bash
# Installs the Debian packages that gridfighter needs, when they are missing.
# Usage: scripts/deps.sh build|desktop|test|web|package   (each includes what it needs)
set -euo pipefail

want=(g++ cmake make pkg-config libsqlite3-dev)
for what in "$@"; do
  case "$what" in
    build) ;;
    desktop) want+=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum) ;;
    test) want+=(libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev xvfb xauth python3
                 libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum) ;;
    web) want+=(emscripten nodejs chromium python3 fonts-nanum fonttools python3-brotli python3-pil)
         # Some nodejs builds carry npm themselves (and conflict with Debian's npm package).
         command -v npm >/dev/null 2>&1 || want+=(npm) ;;
    # The Debian package (scripts/package.sh) and its test in a fresh Debian system (scripts/test-package.sh).
    package) want+=(dpkg-dev python3 python3-pil lintian debootstrap desktop-file-utils appstream) ;;
    *) echo "deps.sh: unknown group '$what' (use build, desktop, test, web or package)" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  # A minimal Debian has no sudo, and a normal user cannot install packages: say what to do.
  cat >&2 <<MESSAGE
deps.sh: these Debian packages are missing: ${missing[*]}
Installing them needs root, and this user is not root and has no sudo. Either install them as root:
    su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'
and run this command again, or run it as root, or install sudo (as root: apt-get install sudo;
adduser $(id -un) sudo; then log in again).
MESSAGE
  exit 1
fi
echo "Installing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

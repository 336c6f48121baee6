#!/usr/bin/env bash
# Installs the Debian packages that gridfighter needs, when they are missing.
# Usage: scripts/deps.sh build|desktop|test|web|package   (each includes what it needs)
set -euo pipefail

want=(g++ cmake make pkg-config libsqlite3-dev)
for what in "$@"; do
  case "$what" in
    build) ;;
    desktop) want+=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum) ;;
    test) want+=(libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
                 libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum) ;;
    web) want+=(emscripten nodejs chromium python3 fonts-nanum fonttools python3-brotli python3-pil)
         # Some nodejs builds carry npm themselves (and conflict with Debian's npm package).
         command -v npm >/dev/null 2>&1 || want+=(npm) ;;
    # The Debian package (scripts/package.sh) and its test in a fresh Debian system (scripts/test-package.sh).
    package) want+=(dpkg-dev python3 python3-pil lintian debootstrap) ;;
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

echo "Installing Debian packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

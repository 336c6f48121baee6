#!/usr/bin/env bash
# Installs the Debian packages that gridfighter needs, when they are missing.
# Usage: scripts/deps.sh GROUP...   (build, desktop, test, web, package; each includes what it needs)
#        scripts/deps.sh --list GROUP...   prints the packages of the groups, installed or not, and stops
#
# A command that needs several groups names them all in one call, so that every package it will need is
# named (and installed) at its start. Installing needs root: as root apt-get runs directly; a user with sudo
# runs it through sudo (which asks for the password once); a user without sudo, or one whom sudo refuses,
# gets the line to run as root instead, and nothing is installed.
set -euo pipefail

list=0
if [ "${1:-}" = --list ]; then
  list=1
  shift
fi
want=(g++ cmake make pkg-config libsqlite3-dev)
for what in "$@"; do
  case "$what" in
    build) ;;
    desktop) want+=(libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum) ;;
    test) want+=(libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev xvfb xauth python3
                 libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libfontconfig-dev fonts-nanum) ;;
    # WebKit (WebKitWebDriver and its MiniBrowser, under Xvfb) and Gecko (Firefox ESR) run the browser
    # tests' main path beside Chromium.
    web) want+=(emscripten nodejs chromium python3 fonts-nanum fonttools python3-brotli python3-pil
                webkit2gtk-driver xvfb firefox-esr)
         # Some nodejs builds carry npm themselves (and conflict with Debian's npm package).
         [ "$list" = 1 ] || ! command -v npm >/dev/null 2>&1 && want+=(npm) ;;
    # The Debian package (scripts/package.sh) and its test in a fresh Debian system (scripts/test-package.sh).
    package) want+=(dpkg-dev python3 python3-pil lintian debootstrap desktop-file-utils appstream) ;;
    *) echo "deps.sh: unknown group '$what' (use build, desktop, test, web or package)" >&2; exit 2 ;;
  esac
done

missing=()
for pkg in "${want[@]}"; do
  case " ${missing[*]} " in *" $pkg "*) continue ;; esac
  if [ "$list" = 1 ] || ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
if [ "$list" = 1 ]; then
  echo "${missing[*]}"
  exit 0
fi
[ ${#missing[@]} -eq 0 ] && exit 0

# Says what to do when this user cannot install packages, and stops before anything is done.
cannot_install() {
  cat >&2 <<MESSAGE
deps.sh: these Debian packages are missing: ${missing[*]}
Installing them needs root, and $1. Either install them as root:
    su -c 'apt-get update && apt-get install --no-install-recommends ${missing[*]}'
and run this command again, or run it as root, or let this user use sudo (as root: apt-get install sudo;
adduser $(id -un) sudo; then log in again).
MESSAGE
  exit 1
}

# apt must not stop to ask (debconf's questions, a service restart): DEBIAN_FRONTEND goes with the command,
# since sudo does not pass the environment on.
if [ "$(id -u)" -eq 0 ]; then
  echo "deps.sh: installing these Debian packages: ${missing[*]}"
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif ! command -v sudo >/dev/null 2>&1; then
  # A minimal Debian has no sudo.
  cannot_install "this user is not root and has no sudo"
else
  echo "deps.sh: installing these Debian packages with sudo: ${missing[*]}"
  # Asks for the password now, once; a user whom sudo refuses learns what to do instead.
  sudo -v || cannot_install "sudo did not let this user ($(id -un)) run commands as root"
  as_root=(sudo DEBIAN_FRONTEND=noninteractive)
fi
"${as_root[@]}" apt-get update -q
"${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"

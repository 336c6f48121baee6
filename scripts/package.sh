#!/usr/bin/env bash
# Makes the Debian package build/package/gridfighter_<version>_<arch>.deb (dpkg-deb): the game and the
# designer's tool in /usr/games, the data in /usr/share/games/gridfighter, the menu entry, the icons in the
# hicolor sizes, the AppStream metainfo, the manual pages and the copyright file; its dependencies are the
# shared libraries the programs link (SDL2 and its image, mixer and ttf libraries, SQLite, fontconfig) and
# fonts-nanum. Install it with `sudo apt-get install ./build/package/gridfighter_*.deb`.
#
# The maintainer, the app id and the addresses come from cmake/Identity.cmake. Environment:
# GRIDFIGHTER_MAINTAINER (the package's Maintainer field instead of the one set there), SOURCE_DATE_EPOCH (the
# time stamps; default: the last commit's).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build desktop package

out=build/package
stage="$out/stage"
version=$(sed -n 's/^project(gridfighter VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="$out/gridfighter_${version}_${arch}.deb"
export SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}"
umask 022

echo "== build (Debian's hardening flags, no tests, data only from the installed place)"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$out/cmake" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DGRIDFIGHTER_PACKAGE=ON -DGRIDFIGHTER_TESTS=OFF -DGRIDFIGHTER_BENCH=OFF -DGRIDFIGHTER_DESKTOP=ON \
  ${GRIDFIGHTER_MAINTAINER:+"-DGRIDFIGHTER_MAINTAINER=$GRIDFIGHTER_MAINTAINER"} \
  "-DCMAKE_C_FLAGS=$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$out/cmake" -j"$(nproc)" --target gridfighter gridfighter-tools
needed=$(objdump -p "$out/cmake/apps/gridfighter")  # (not piped into grep -q: pipefail would see a SIGPIPE)
if ! grep -q 'NEEDED.*libSDL2-2' <<<"$needed"; then
  echo "package.sh: the game was built without its desktop front end (SDL2 missing?)" >&2
  exit 1
fi

echo "== files"
rm -rf "$stage"
DESTDIR="$PWD/$stage" cmake --install "$out/cmake" --strip >/dev/null
# What install --strip leaves and a package does not need.
strip --remove-section=.comment --remove-section=.note "$stage"/usr/games/*
app_id=$(sed -n 's/^GRIDFIGHTER_APP_ID:STRING=//p' "$out/cmake/CMakeCache.txt")
maintainer=$(sed -n 's/^GRIDFIGHTER_MAINTAINER:STRING=//p' "$out/cmake/CMakeCache.txt")
/usr/bin/python3 tools/desktop/make_icons.py --source . --out "$stage/usr/share/icons/hicolor" --name "$app_id"
gzip -9n "$stage"/usr/share/man/man6/*.6
doc="$stage/usr/share/doc/gridfighter"
mkdir -p "$doc"
{
  cat packaging/copyright.in
  # The font's licence as a licence paragraph: every line indented, empty lines as " .".
  sed -e 's/^$/./' -e 's/^/ /' web/fonts/OFL.txt
} >"$doc/copyright"
{
  echo "gridfighter ($version) unstable; urgency=medium"
  echo
  echo "  * Release $version."
  echo
  echo " -- $maintainer  $(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$doc/changelog.gz"
find "$stage" -type d -exec chmod 0755 {} +
find "$stage" -type f -exec chmod 0644 {} +
chmod 0755 "$stage"/usr/games/*

echo "== control"
mkdir -p "$stage/DEBIAN" "$out/shlibs/debian"
printf 'Source: gridfighter\n\nPackage: gridfighter\nArchitecture: any\n' >"$out/shlibs/debian/control"
depends=$(cd "$out/shlibs" && dpkg-shlibdeps -O "-e$PWD/../stage/usr/games/gridfighter" \
            "-e$PWD/../stage/usr/games/gridfighter-tools" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
cat >"$stage/DEBIAN/control" <<CONTROL
Package: gridfighter
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $size
Depends: $depends, fonts-nanum
Section: games
Priority: optional
Description: real-time monster-fighting game on a grid, with Korean texts
 A single-player game: the hero, the Fighter, meets groups of monsters on a
 grid of 5 by 3 squares. Every combatant fills a stamina gauge, walks towards
 its target and attacks; the targets are picked at random or by the player.
 .
 Twenty-one levels on a map, a level-up and a choice of three skills after
 every victory, saved progress and a tutorial. Also holds gridfighter-tools,
 the designer's tool that checks the game's tables and plays combats headless.
CONTROL
(cd "$stage" && find usr -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum) >"$stage/DEBIAN/md5sums"
chmod 0644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"

rm -f "$out"/gridfighter_*.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$deb" >/dev/null
echo "$deb: $(du -k "$deb" | cut -f1) KB, installed $size KB"
echo "Depends: $depends, fonts-nanum"

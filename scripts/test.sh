#!/usr/bin/env bash
# Runs the tests: installs what they need, configures, builds and runs every test of the release build, then
# builds the browser version and runs its tests in headless Chromium (GRIDFIGHTER_SKIP_WEB=1 skips those).
set -euo pipefail
cd "$(dirname "$0")/.."
# Every package the whole run needs is named and installed now, not a second group after the build.
if [ "${GRIDFIGHTER_SKIP_WEB:-0}" != 1 ]; then scripts/deps.sh build test web; else scripts/deps.sh build test; fi
cmake --preset release
cmake --build build/release -j"$(nproc)"
ctest --preset release -j"$(nproc)"
if [ "${GRIDFIGHTER_SKIP_WEB:-0}" != 1 ]; then
  echo "== browser tests"
  scripts/test-web.sh
fi

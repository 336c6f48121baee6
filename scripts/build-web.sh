#!/usr/bin/env bash
# Builds the browser version into build/web/site/ (configured through Emscripten's emcmake).
set -euo pipefail
cd "$(dirname "$0")/.."
# Emscripten's optimiser needs Debian's node-acorn, which lives in the system's node folder.
if [ -z "${NODE_PATH:-}" ] && [ -d /usr/share/nodejs/acorn ]; then export NODE_PATH=/usr/share/nodejs; fi
emcmake cmake --preset web >/dev/null
cmake --build build/web -j"$(nproc)"

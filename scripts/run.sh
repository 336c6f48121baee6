#!/usr/bin/env bash
# Starts the game: installs what it needs, configures, builds, runs. Arguments go to the game (see --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build desktop
cmake --preset game >/dev/null
cmake --build build/game -j"$(nproc)" --target gridfighter
exec build/game/apps/gridfighter "$@"

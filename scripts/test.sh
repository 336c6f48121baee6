#!/usr/bin/env bash
# Runs the tests: installs what they need, configures, builds and runs every test of the release build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh build test
cmake --preset release
cmake --build build/release -j"$(nproc)"
ctest --preset release -j"$(nproc)"

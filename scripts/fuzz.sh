#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and gives the table reader and the save file a short run each from
# a fixed seed (CI calls this). New inputs the fuzzer finds go to a working corpus in the build folder, never into the repo's seeds.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -x scripts/deps.sh ]; then scripts/deps.sh build test; fi
CXX=clang++-14 cmake -B build-fuzz -DGRIDFIGHTER_FUZZ=ON -DGRIDFIGHTER_TESTS=OFF -DGRIDFIGHTER_BENCH=OFF \
  -DGRIDFIGHTER_DESKTOP=OFF
cmake --build build-fuzz -j"$(nproc)" --target csv_reader_fuzz save_file_fuzz catalogue_fuzz
mkdir -p build-fuzz/corpus/csv
./build-fuzz/fuzz/csv_reader_fuzz -runs=20000 -seed=1 -artifact_prefix=build-fuzz/ build-fuzz/corpus/csv fuzz/corpus/csv
# Damaged save files: each run writes a file and opens it (in memory-backed /dev/shm when there is one, where
# the save's syncs cost nothing).
mkdir -p build-fuzz/corpus/catalogue
./build-fuzz/fuzz/catalogue_fuzz -runs=5000 -seed=1 -artifact_prefix=build-fuzz/ build-fuzz/corpus/catalogue \
  fuzz/corpus/catalogue
mkdir -p build-fuzz/corpus/save
shm_tmp="${TMPDIR:-/tmp}"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then shm_tmp=/dev/shm; fi
TMPDIR="$shm_tmp" ./build-fuzz/fuzz/save_file_fuzz -runs="${SAVE_FUZZ_RUNS:-2000}" -seed=1 -max_len=16384 \
  -artifact_prefix=build-fuzz/ build-fuzz/corpus/save fuzz/corpus/save

#!/usr/bin/env bash
# Configures and builds the libFuzzer targets with clang, into the folder given (default build/fuzz).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DESCAPE_FUZZ=ON \
  -DESCAPE_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz_all

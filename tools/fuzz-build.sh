#!/usr/bin/env bash
# Configures and builds the libFuzzer targets with clang, into the folder given (default build/fuzz).
# Quiet when it works; the build's own output when it does not.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/fuzz}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DESCAPE_FUZZ=ON \
         -DESCAPE_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1 -gline-tables-only" &&
       cmake --build "$build" -j "${JOBS:-$(nproc)}" --target fuzz_all; } > "$log" 2>&1; then
  cat "$log" >&2
  echo "fuzz build failed" >&2
  exit 1
fi

#!/usr/bin/env bash
# The random-tap soak in its long form: FRAMES frames (default 1000000) of seeded taps through the game
# under AddressSanitizer and UndefinedBehaviorSanitizer, autosave on. ESCAPE_SOAK_SEED repeats a run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-1000000}
build=${BUILD:-$root/build/asan}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DESCAPE_SANITIZE=ON -DESCAPE_BENCH=OFF >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target escape_tests >/dev/null
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 SDL_AUDIODRIVER=dummy \
  ESCAPE_SOAK_FRAMES=$frames "$build/escape_tests" --gtest_filter='Soak.*' --gtest_brief=1

#!/usr/bin/env bash
# Installs what is missing, builds the debug and the sanitizer builds and runs the whole suite in both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
jobs=${JOBS:-$(nproc)}
echo "== format"
"$root/tools/check-format.sh"
run_suite() {
  local dir=$1; shift
  cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 600)
}
echo "== debug build"
run_suite "$root/build/debug" -DCMAKE_BUILD_TYPE=Debug -DESCAPE_WERROR=ON
echo "== the debug suite again, shuffled in one process (tests must not lean on each other's leftovers)"
# The save crash campaign runs in child processes of its own and takes half a minute, the room searches
# (RoomSolver*) play whole rooms in child programs for two minutes: ctest covers both.
seed=${SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
echo "shuffle seed $seed (SHUFFLE_SEED=$seed repeats this order)"
(cd "$root/build/debug" && SDL_AUDIODRIVER=dummy ./escape_tests --gtest_shuffle --gtest_random_seed="$seed" \
  --gtest_brief=1 --gtest_filter='-SaveCacheCrash.*:RoomSolver*')
echo "== address and undefined-behaviour sanitizers (clang; the same build holds the fuzz targets)"
# Optimised a little with line tables only: the suite runs faster and libFuzzer fuzzes at its usual pace.
# Warnings stop the debug build (GCC); clang's are shown here without stopping the run.
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite "$root/build/asan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DESCAPE_SANITIZE=ON \
  -DESCAPE_FUZZ=ON -DESCAPE_BENCH=OFF "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only"
echo "== fuzz smoke runs (libFuzzer)"
FUZZ_BUILD="$root/build/asan" FUZZ_BUILT=1 JOBS=$jobs "$root/tools/fuzz.sh" --smoke "${FUZZ_SMOKE_SECONDS:-15}"
echo "== the browser build (WebAssembly), played by touch in headless Chromium"
JOBS=$jobs "$root/tools/web.sh" --test

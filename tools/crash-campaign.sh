#!/usr/bin/env bash
# The crash campaign: a game saving its room, options and progress in a loop, killed at random moments
# N times (default 500); after every kill the store must be sound, the record one whole earlier save
# and the key file unchanged. ESCAPE_CRASH_SEED repeats a campaign. Builds build/debug when needed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kills=${1:-500}
build=${BUILD:-$root/build/debug}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target escape_tests >/dev/null
ESCAPE_CRASH_KILLS=$kills "$build/escape_tests" --gtest_filter='CrashCampaign.*' --gtest_brief=1

#!/usr/bin/env bash
# The window benchmarks as they are measured: a Release build, under Xvfb at 1920 x 1080, on two cores
# of their own (nothing else should run there). Installs what they need, stress-ng included (the play
# beside busy cores).
#   tools/bench.sh [FILTER]     FILTER: Google Benchmark's, default 'PlayWalk|FirstTap|BareMemory'
#   BENCH_CORES (default 0,1), BENCH_BUILD (default build/release), BENCH_JOBS (default 4)
# A play is about 150 s, five plays a variant: some 13 minutes for each of PlayWalk's three.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
if ! command -v stress-ng >/dev/null; then
  echo "installing: stress-ng"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends stress-ng
fi
build=${BENCH_BUILD:-$root/build/release}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${BENCH_JOBS:-4}"
exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" taskset -c "${BENCH_CORES:-0,1}" \
  "$build/escape_bench" --benchmark_filter="${1:-PlayWalk|FirstTap|BareMemory}"

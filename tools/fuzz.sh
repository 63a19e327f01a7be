#!/usr/bin/env bash
# Fuzzes one target for a while and keeps what it learnt:
#   tools/fuzz.sh TARGET MINUTES      (TARGET: json keyfile content script text record)
# The run starts from the committed corpus (fuzz/corpus/TARGET) and the regression inputs, and its new
# inputs are merged back, minimised, into the corpus for the next run to go on from; commit them.
# An input that breaks the target is saved under fuzz/regressions/TARGET/, which the test run replays.
# FUZZ_JOBS (default 1) runs that many fuzzing processes side by side.
#   tools/fuzz.sh --smoke SECONDS     (the test run's check: every target replays its regression inputs,
#                                      then fuzzes SECONDS from its corpus; nothing is written back)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# The slowest first: the smoke run starts them in this order, side by side (content replays its corpus
# for longer than the others fuzz).
targets=(content record json script text keyfile)
# The longest input a target is given. A content input builds, copies and dumps every object it names,
# at a cost that grows faster than its length: short inputs run many times as often and reach nearly
# all the same code, since a room is a list of small objects (a template by path builds a whole one).
max_len() {
  case $1 in
    content) echo 256 ;;
    *) echo 0 ;; # libFuzzer's own choice, from the corpus
  esac
}
if [ "${1:-}" = "--smoke" ]; then
  seconds=${2:-15}
  build=${FUZZ_BUILD:-$root/build/fuzz}
  # FUZZ_BUILT=1: the targets are already built in FUZZ_BUILD (the test run's sanitizer build holds them).
  [ -n "${FUZZ_BUILT:-}" ] || "$root/tools/fuzz-build.sh" "$build" >/dev/null
  # One target: its lines go to OUT, its status is the function's.
  smoke_one() {
    local t=$1 out=$2 bin="$build/fuzz/fuzz_$1" work status=0
    [ -x "$bin" ] || return 0
    work=$(mktemp -d)
    local regressions=("$root"/fuzz/regressions/"$t"/*)
    if [ -e "${regressions[0]}" ] && ! "$bin" "${regressions[@]}" > "$work/replay.log" 2>&1; then
      grep -h -E 'ERROR|fuzz check failed|SUMMARY' "$work/replay.log" | head -5 >> "$out"
      echo "fuzz $t: a regression input fails again" >> "$out"
      status=1
    fi
    mkdir -p "$work/new" "$root/fuzz/corpus/$t"
    # A fixed seed: the test run explores the same inputs each time (FUZZ_SEED picks another).
    if "$bin" -seed="${FUZZ_SEED:-1}" -max_len="$(max_len "$t")" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 -artifact_prefix="$work/" \
        "$work/new" "$root/fuzz/corpus/$t" > "$work/log" 2>&1; then
      echo "fuzz $t: $(grep -h 'stat::number_of_executed_units' "$work/log" | awk '{print $2}') executions, no fault" >> "$out"
    else
      grep -h -E 'ERROR|fuzz check failed|SUMMARY' "$work/log" | head -5 >> "$out"
      mkdir -p "$root/fuzz/regressions/$t"
      cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$root/fuzz/regressions/$t/" 2>/dev/null || true
      echo "fuzz $t: found a failing input (copied to fuzz/regressions/$t)" >> "$out"
      status=1
    fi
    rm -rf "$work"
    return $status
  }
  # The targets run side by side, one a core (JOBS, default all): each still fuzzes its full SECONDS.
  parallel=${JOBS:-$(nproc)}
  logs=$(mktemp -d)
  failed=0
  for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    { smoke_one "$t" "$logs/$t" && echo 0 || echo 1; } > "$logs/$t.status" &
  done
  wait
  for t in "${targets[@]}"; do
    cat "$logs/$t" 2>/dev/null || true
    [ "$(cat "$logs/$t.status")" = 0 ] || failed=1
  done
  rm -rf "$logs"
  exit $failed
fi
target=${1:?usage: tools/fuzz.sh TARGET MINUTES}
minutes=${2:?usage: tools/fuzz.sh TARGET MINUTES}
jobs=${FUZZ_JOBS:-1}
build=$(realpath -m "${FUZZ_BUILD:-$root/build/fuzz}")
"$root/tools/fuzz-build.sh" "$build" >/dev/null
bin="$build/fuzz/fuzz_$target"
[ -x "$bin" ] || { echo "no fuzz target $target" >&2; exit 2; }
corpus="$root/fuzz/corpus/$target"
regressions="$root/fuzz/regressions/$target"
mkdir -p "$corpus" "$regressions"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/new"
seconds=$((minutes * 60))
status=0
if [ "$jobs" -gt 1 ]; then
  (cd "$work" && "$bin" -max_total_time="$seconds" -print_final_stats=1 -jobs="$jobs" -workers="$jobs" \
    -max_len="$(max_len "$target")" \
    -artifact_prefix="$regressions/" "$work/new" "$corpus" "$regressions" >/dev/null 2>&1) || status=$?
  cat "$work"/fuzz-*.log > "$work/log" 2>/dev/null || true
else
  "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$regressions/" \
    -max_len="$(max_len "$target")" "$work/new" "$corpus" "$regressions" > "$work/log" 2>&1 || status=$?
fi
runs=$(grep -h 'stat::number_of_executed_units' "$work/log" | awk '{s += $2} END {print s + 0}')
# Keep the corpus small: the fewest inputs that keep all the coverage of the old and the new ones.
mkdir "$work/min"
if "$bin" -merge=1 -max_len="$(max_len "$target")" "$work/min" "$corpus" "$work/new" > "$work/merge.log" 2>&1; then
  find "$corpus" -type f -delete
  cp "$work/min"/* "$corpus"/ 2>/dev/null || true
fi
echo "fuzz $target: $runs executions in $minutes min, corpus $(ls "$corpus" | wc -l) inputs"
if [ "$status" -ne 0 ]; then
  grep -h -E 'ERROR|fuzz check failed|SUMMARY' "$work/log" | head -5 >&2
  echo "fuzz $target: found a failing input, saved in $regressions" >&2
  exit 1
fi

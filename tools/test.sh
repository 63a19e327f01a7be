#!/usr/bin/env bash
# Installs what is missing, builds the debug and the sanitizer builds and runs the whole suite in both,
# fuzzes a little, and plays the browser build by touch in headless Chromium.
# Each stage ends with a line "stage: NAME N s (total T s)", and the run with a table of them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
started=$(date +%s)
stage_name="" stage_start=$started stage_lines=()
# Ends the stage running and, given a name, starts the next.
stage() {
  local now line
  now=$(date +%s)
  if [ -n "$stage_name" ]; then
    line=$(printf '%-52s %5d s' "$stage_name" $((now - stage_start)))
    stage_lines+=("$line")
    echo "stage: $stage_name $((now - stage_start)) s (total $((now - started)) s)"
  fi
  stage_name=${1:-} stage_start=$now
  if [ -n "$stage_name" ]; then echo "== $stage_name"; fi
}
web_test=""
summary() {
  local status=$? now
  now=$(date +%s)
  [ -z "$web_test" ] || kill -- -"$web_test" 2>/dev/null || true
  [ -z "$stage_name" ] || stage_lines+=("$(printf '%-52s %5d s (stopped here)' "$stage_name" $((now - stage_start)))")
  echo "== stage times ($jobs jobs)"
  printf '  %s\n' "${stage_lines[@]}"
  printf '  %-52s %5d s (exit %d)\n' "total" $((now - started)) "$status"
}
trap summary EXIT

stage "packages"
"$root/tools/deps.sh"
stage "format"
"$root/tools/check-format.sh"
# build DIR CMAKE-OPTIONS...; NICENESS=N builds at that niceness.
build() {
  local dir=$1; shift
  nice -n "${NICENESS:-0}" cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
  nice -n "${NICENESS:-0}" cmake --build "$dir" -j "$jobs"
}
# ctest's lines go to the log as they come; the slowest tests are listed after (to watch the budget).
tests() {
  local log=$1/ctest.log
  (cd "$1" && ctest --output-on-failure -j "$jobs" --timeout 600) | tee "$log"
  echo "slowest tests:"
  # (awk takes the first lines: head would stop sort with a broken pipe, and this script with it)
  sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) [ .]*Passed +([0-9.]+) sec$/\2 \1/p' "$log" | sort -rn |
    awk 'NR <= 8 {printf "  %7.1f s  %s\n", $1, $2}'
}
stage "debug build (GCC)"
build "$root/build/debug" -DCMAKE_BUILD_TYPE=Debug -DESCAPE_WERROR=ON
stage "debug suite (ctest)"
tests "$root/build/debug"
stage "debug suite shuffled"
# The whole suite again in one process per core, each in a shuffled order (tests must not lean on each
# other's leftovers). The tests are dealt to the processes in an order drawn from the seed, each to the one
# with the least time so far (by ctest's times above), so any two tests share a process in some runs and
# the processes end together. The save crash campaign (its own child processes) and the room searches
# (RoomSolver*, whole rooms played in child programs) are left to ctest.
seed=${SHUFFLE_SEED:-$((RANDOM % 99999 + 1))}
echo "shuffle seed $seed (SHUFFLE_SEED=$seed shuffles alike), $jobs processes"
shuffled=$root/build/debug/shuffled
rm -rf "$shuffled" && mkdir -p "$shuffled"
(cd "$root/build/debug" && ./escape_tests --gtest_list_tests --gtest_filter='-SaveCacheCrash.*:RoomSolver*') |
  awk -v seed="$seed" -v n="$jobs" -v dir="$shuffled" '
    FNR == NR { if (match($0, /Test +#[0-9]+: [^ ]+ /)) { split(substr($0, RSTART, RLENGTH), w, " ");
                  if (match($0, /[0-9.]+ sec$/)) took[w[3]] = substr($0, RSTART) + 0 } next }
    /^[^ ]/ { suite = $1; next }
    /^  / { names[count++] = suite $1 }
    END {
      srand(seed)
      for (i = count - 1; i > 0; i--) { j = int(rand() * (i + 1)); t = names[i]; names[i] = names[j]; names[j] = t }
      for (i = 0; i < count; i++) {
        best = 0
        for (k = 1; k < n; k++) if (load[k] < load[best]) best = k
        load[best] += (names[i] in took) ? took[names[i]] : 0.1
        f = dir "/" best
        printf "%s%s", (dealt[best]++ ? ":" : ""), names[i] > f
      }
    }' "$root/build/debug/ctest.log" -
pids=()
for list in "$shuffled"/*[0-9]; do
  (cd "$root/build/debug" && SDL_AUDIODRIVER=dummy ./escape_tests --gtest_shuffle --gtest_random_seed="$seed" \
    --gtest_brief=1 --gtest_filter="$(cat "$list")" >"$list.log" 2>&1) &
  pids+=($!)
done
failed=()
lists=("$shuffled"/*[0-9])
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${lists[$i]}")
done
cat "$shuffled"/*.log
for list in "${failed[@]}"; do
  echo "the shuffled run failed; its order again: (cd build/debug && ./escape_tests --gtest_shuffle" \
    "--gtest_random_seed=$seed --gtest_filter=\"\$(cat $list)\")"
done
[ ${#failed[@]} = 0 ] || exit 1
stage "browser build (WebAssembly)"
JOBS=$jobs "$root/tools/web.sh"
stage "sanitizer build (clang), the browser test beside it"
# The built page played by touch in headless Chromium (tools/web.sh --test's test) while the sanitizer
# build compiles: the browser plays in real time and leaves most of the cores idle, the build takes what
# it leaves (niced, so the browser's frames come first).
web_log=$root/build/web/test.log
# A session of its own, so that a run stopped early stops the browser too.
setsid "$root/tools/web/test.sh" "$root/build/web/site" "${XDG_CACHE_HOME:-$HOME/.cache}/escape-web" >"$web_log" 2>&1 &
web_test=$!
# Address and undefined-behaviour sanitizers; the same build holds the fuzz targets. Optimised a little
# with line tables only: the suite runs faster and libFuzzer fuzzes at its usual pace. Warnings stop the
# debug build (GCC); clang's are shown here without stopping the run.
NICENESS=19 build "$root/build/asan" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DESCAPE_SANITIZE=ON \
  -DESCAPE_FUZZ=ON -DESCAPE_BENCH=OFF "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only"
web_status=0
wait $web_test || web_status=$?
web_test=""
cat "$web_log"
[ $web_status = 0 ] || { echo "the browser test failed (exit $web_status; screenshots in build/web/test)"; exit 1; }
stage "sanitizer suite (ctest)"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 tests "$root/build/asan"
stage "fuzz smoke runs (libFuzzer)"
FUZZ_BUILD="$root/build/asan" FUZZ_BUILT=1 JOBS=$jobs "$root/tools/fuzz.sh" --smoke "${FUZZ_SMOKE_SECONDS:-15}"
stage

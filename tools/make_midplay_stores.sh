#!/usr/bin/env bash
# Writes the committed mid-play store of each shipped chapter (tests/fixtures/midplay/stores/ChapterN/):
# the chapter's mid-play script (tests/fixtures/midplay/chapterN.yaml, written with the walkthroughs by
# tools/story/write_walkthroughs.py) played headless from a first start, its data folder kept. CI
# resumes each store in today's content (escape-game --solve ... --data-dir STORE): every saved key
# must find its object and the room must still be finishable from there. Make them again when a
# mid-play script changes, never to hide a key that went missing (that is what renamed: lines are for).
# Usage: tools/make_midplay_stores.sh [build/debug/escape-game]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/debug/escape-game}
for n in 1 2 3; do
  data=$(mktemp -d)
  "$game" --headless --offline --quiz-seed 1 --data-dir "$data" --script tests/fixtures/midplay/chapter$n.yaml \
    >/dev/null 2>&1
  out=tests/fixtures/midplay/stores/Chapter$n
  rm -rf "$out"
  mkdir -p "$out"
  find "$data" -maxdepth 1 -type f -exec cp {} "$out/" \;
  rm -rf "$data"
  echo "Chapter$n -> $out"
done

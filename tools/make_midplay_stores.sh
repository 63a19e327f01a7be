#!/usr/bin/env bash
# Writes the committed mid-play store of each shipped chapter (tests/fixtures/midplay/ChapterN/): the
# chapter's walkthrough played headless from a first start and stopped at its middle step, its data
# folder kept. CI resumes each store in today's content (escape-game --solve ... --data-dir STORE):
# every saved key must find its object and the room must still be finishable from there.
# Usage: tools/make_midplay_stores.sh [build/debug/escape-game]
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/debug/escape-game}
for n in 1 2 3; do
  script=tests/fixtures/chapters/chapter$n.yaml
  # The middle step's time: half of the chapter's own steps (from its start on the chapter list) behind
  # it; the walkthrough plays the chapters before it first.
  first=$(grep '^- {at:' "$script" | grep -n "Content/Vesk.Chapter$n}" | head -1 | cut -d: -f1)
  steps=$(grep -c '^- {at:' "$script")
  middle=$(grep '^- {at:' "$script" | sed -n "$(((first + steps) / 2))p" | sed 's/^- {at: \([0-9.]*\),.*/\1/')
  data=$(mktemp -d)
  "$game" --headless --data-dir "$data" --script "$script" --seconds "$middle" >/dev/null 2>&1 || true
  out=tests/fixtures/midplay/Chapter$n
  rm -rf "$out"
  mkdir -p "$out"
  find "$data" -maxdepth 1 -type f -exec cp {} "$out/" \;
  rm -rf "$data"
  echo "Chapter$n: stopped at ${middle} s -> $out"
done

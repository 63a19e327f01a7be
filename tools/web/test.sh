#!/usr/bin/env bash
# Plays the served folder in headless Chromium by touch (tools/web/test.mjs): one pass/fail line.
#   test.sh SITE_DIR CACHE_DIR [measure]
# With "measure": the start over a throttled link, the download per file and phone screenshots instead
# (tools/web/measure.mjs), into build/web/measure.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
site=$1 cache=$2 what=${3:-test}
# The Chromium driver, outside the tree (a folder per version), pinned to the last version that runs on
# Debian 12's Node 18 (from 1.62 on it refuses Node before 20).
driver=playwright-core@1.61.1
node_dir=$cache/node-${driver#*@}
if [ "$(cat "$node_dir/.installed" 2>/dev/null)" != "$driver" ]; then
  mkdir -p "$node_dir"
  (cd "$node_dir" && npm install --no-audit --no-fund --no-save --prefix . "$driver" >/dev/null)
  echo "$driver" >"$node_dir/.installed"
fi
out=$root/build/web/$what
rm -rf "$out" && mkdir -p "$out"
python3 "$root/tools/web/serve.py" "$site" 0 >"$out/serve.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  url=$(head -1 "$out/serve.log" 2>/dev/null || true)
  [ -n "$url" ] && break
  sleep 0.1
done
[ -n "$url" ] || { echo "web test: FAILED: the local server did not start"; exit 1; }
if [ "$what" = measure ]; then
  ESCAPE_WEB_NODE=$node_dir timeout 600 node "$root/tools/web/measure.mjs" "$url" "$out" | tee "$out/report.json"
else
  ESCAPE_WEB_NODE=$node_dir timeout 600 node "$root/tools/web/test.mjs" "$url" \
    "$root/tests/fixtures/walkthrough/first-run.yaml" "$root/tests/fixtures/web/continue.yaml" "$out"
fi

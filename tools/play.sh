#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it; extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-Release} >/dev/null
cmake --build "$build" --target escape-game
exec "$build/escape-game" --content "$root/content" "$@"

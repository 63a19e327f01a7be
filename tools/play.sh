#!/usr/bin/env bash
# Installs what is missing, builds the game and runs it; extra arguments go to the game.
# BUILD_TYPE=Debug builds a development build (the one whose log facade writes) in its own folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/deps.sh"
type=${BUILD_TYPE:-Release}
build="$root/build/$(printf '%s' "$type" | tr '[:upper:]' '[:lower:]')"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="$type" >/dev/null
cmake --build "$build" --target escape-game
exec "$build/escape-game" --content "$root/content" "$@"

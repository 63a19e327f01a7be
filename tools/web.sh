#!/usr/bin/env bash
# The game in a browser: builds it for WebAssembly and writes a folder any static web server can serve.
#   tools/web.sh            install what is missing, build the libraries (once, cached), the game, the folder
#   tools/web.sh --serve    the same, then serve the folder on http://localhost:8080 (PORT=N for another)
#   tools/web.sh --test     the same, then play it in headless Chromium by touch (one pass/fail line)
#   tools/web.sh --measure  the same, then measure its start over a throttled link and take phone screenshots
# The libraries are built from Debian's source packages with Debian's emscripten into
# ${XDG_CACHE_HOME:-~/.cache}/escape-web/libs-<key>, the key made of the packages' versions and the
# recipe (tools/web/libraries.sh): a new version or recipe builds them anew, a fresh machine builds them once.
# The folder is build/web/site; JOBS=N sets the parallelism.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
mode=build
case "${1:-}" in
  --serve) mode=serve ;;
  --test) mode=test ;;
  --measure) mode=measure ;;
  "") ;;
  *) echo "usage: tools/web.sh [--serve | --test | --measure]" >&2; exit 64 ;;
esac
jobs=${JOBS:-4}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/escape-web
build=$root/build/web
site=$build/site
mkdir -p "$cache" "$build"
say() { echo "web: $*"; }
started=$(date +%s)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
need=(emscripten chromium ninja-build cmake dpkg-dev tcl xz-utils brotli python3 python3-fonttools
      fonts-ipafont-gothic)
# The Chromium driver comes through npm: Debian's own, unless the machine's Node brings one.
command -v npm >/dev/null || need+=(npm)
missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# Debian's emscripten runs its JavaScript tools with Debian's node modules.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The source packages, through an apt configuration of our own: deb-src lines for the archives this
# machine already uses, its own lists and cache; the system's configuration is left as it is.
packages=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer libpng1.6 zlib libogg libvorbis freetype yaml-cpp
          sqlite3 openssl nlohmann-json3 fontconfig)
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
python3 "$root/tools/web/sources.py" >"$apt_dir/sources.list"
apt_opts=(-o Dir::Etc::sourcelist="$apt_dir/sources.list" -o Dir::Etc::sourceparts=- -o Dir::State::lists="$apt_dir/lists"
          -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1 -o APT::Sandbox::User=root -q)
if [ -z "$(find "$apt_dir/lists" -name '*Sources*' -mmin -1440 2>/dev/null | head -1)" ]; then
  say "reading the source lists"
  apt-get "${apt_opts[@]}" update >/dev/null
fi
versions=()
for p in "${packages[@]}"; do
  v=$(apt-cache "${apt_opts[@]}" showsrc "$p" | awk '/^Version:/{print $2}' | sort -V | tail -1)
  [ -n "$v" ] || { echo "web: no source package $p in $apt_dir/sources.list" >&2; exit 1; }
  versions+=("$p=$v")
done
key=$( (printf '%s\n' "${versions[@]}"; emcc --version | head -1; cat "$root/tools/web/libraries.sh") |
  sha256sum | cut -c1-16)
libs=$cache/libs-$key
if [ ! -f "$libs/.done" ]; then
  say "building the libraries into $libs (${versions[*]})"
  sources=$cache/sources-$key
  rm -rf "$sources" "$libs" && mkdir -p "$sources"
  (cd "$sources" && apt-get "${apt_opts[@]}" source --download-only "${versions[@]}" >/dev/null 2>&1) ||
    { echo "web: apt-get source failed" >&2; exit 1; }
  for d in "$sources"/*.dsc; do
    (cd "$sources" && dpkg-source --no-check -x "$d" >/dev/null)
  done
  "$root/tools/web/libraries.sh" "$sources" "$libs" "$jobs"
  rm -rf "$sources" "$libs/.work"
  touch "$libs/.done"
  # Older keys' libraries are of no more use.
  find "$cache" -maxdepth 1 -name 'libs-*' ! -name "libs-$key" -exec rm -rf {} +
fi
say "libraries $libs ($(($(date +%s) - started)) s so far)"

say "building the game"
emcmake cmake -S "$root" -B "$build/game" -G Ninja -DCMAKE_BUILD_TYPE=Release -DESCAPE_WEB_LIBRARIES="$libs" \
  -DESCAPE_BENCH=OFF -DESCAPE_THREADS=OFF >"$build/configure.log" 2>&1 || { tail -30 "$build/configure.log"; exit 1; }
cmake --build "$build/game" -j "$jobs" --target escape-game
"$root/tools/web/site.sh" "$build/game" "$site"
say "site ready in $site ($(($(date +%s) - started)) s)"

case $mode in
  serve)
    port=${PORT:-8080}
    say "serving on http://localhost:$port/ (Ctrl-C stops)"
    exec python3 "$root/tools/web/serve.py" "$site" "$port"
    ;;
  test)
    exec "$root/tools/web/test.sh" "$site" "$cache"
    ;;
  measure)
    exec "$root/tools/web/test.sh" "$site" "$cache" measure
    ;;
esac

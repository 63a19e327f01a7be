#!/usr/bin/env bash
# Writes the servable folder from a browser build of the game:
#   site.sh GAME_BUILD_DIR SITE_DIR
# the page and its script, the game's script and wasm, the content and the font packed into content.data
# (with its loader content.js), and beside each large file its brotli and gzip forms for servers that
# send them (tools/web/serve.py does).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
game=$(realpath -m "$1") site=$(realpath -m "$2")
font=${ESCAPE_WEB_FONT:-/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf}
stage=$game/stage
rm -rf "$stage" "$site.new"
mkdir -p "$stage/font" "$site.new"

# The release content: the developer panel stays out, as in the desktop's release install.
cp -r "$root/content" "$stage/content"
rm -rf "$stage/content/Devtools"
/usr/bin/python3 "$root/tools/web/font.py" subset "$font" "$stage/font/game.ttf" "$stage/content" "$root/src"
/usr/bin/python3 "$root/tools/web/font.py" check "$stage/font/game.ttf" "$stage/content"

# The music of the chapters comes in a second package, fetched once the game runs: the title, the opening
# and home need only their own, and the title takes a tap sooner without the rest.
mkdir -p "$stage/later/Sounds/BGM"
for f in "$stage"/content/Sounds/BGM/*; do
  case $(basename "$f") in 01-* | 02-* | 03-*) ;; *) mv "$f" "$stage/later/Sounds/BGM/" ;; esac
done
packager=/usr/share/emscripten/tools/file_packager.py
(cd "$stage" && python3 "$packager" "$site.new/content.data" --preload content@/content font@/font \
  --js-output="$site.new/content.js" --no-node >/dev/null &&
  python3 "$packager" "$site.new/music.data" --preload later@/content --js-output="$site.new/music.js" \
    --no-node >/dev/null)
cp "$game/escape-game.js" "$game/escape-game.wasm" "$site.new/"
cp "$root/tools/web/page/index.html" "$root/tools/web/page/escape.js" "$site.new/"
for f in "$site.new"/*.js "$site.new"/*.wasm "$site.new"/*.data "$site.new"/*.html; do
  brotli -f -q 11 -o "$f.br" "$f" &
  gzip -9 -k -f "$f" &
done
wait
rm -rf "$site"
mv "$site.new" "$site"
(cd "$site" && for f in index.html escape.js content.js escape-game.js escape-game.wasm content.data music.js music.data; do
  printf 'web: %-18s %9d bytes, %9d brotli, %9d gzip\n' "$f" "$(stat -c %s "$f")" "$(stat -c %s "$f.br")" \
    "$(stat -c %s "$f.gz")"
done)

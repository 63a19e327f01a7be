#!/usr/bin/env bash
# Writes the servable folder from a browser build of the game:
#   site.sh GAME_BUILD_DIR SITE_DIR
# the page and its script, the game's script and wasm, the content and the font packed into four packages
# (below), each with its loader, and beside each large file its brotli and gzip forms for servers that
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

# The content in four packages, in the order the game needs them (tools/web/page/escape.js fetches them):
# boot, before the game starts: the rules of every scene, room and template (no pictures or sounds) and the
# first scene; title: the title scene with its pictures and sounds, and the font; scenes: the other scenes
# and every other picture and sound but the chapters' music; music: that music. A scene's file comes with
# its pictures, so the game loads a scene once its file is here.
pack() { # pack NAME FILE... (paths under the content folder): moves them into the package's stage
  local name=$1; shift
  for f in "$@"; do
    mkdir -p "$stage/$name/content/$(dirname "$f")"
    mv "$stage/content/$f" "$stage/$name/content/$f"
  done
}
(cd "$stage/content" &&
  pack_title=(Scenes/Title.yaml Images/Title Sounds/BGM/02-Title.ogg Sounds/SE/Pi.wav Sounds/SE/Bu.wav
              Sounds/SE/Pirorin.wav) &&
  for f in "${pack_title[@]}"; do [ -e "$f" ] || { echo "site.sh: no $f in the content" >&2; exit 1; }; done &&
  printf '%s\n' "${pack_title[@]}" >"$stage/title.list" &&
  ls Sounds/BGM | grep -v -e '^01-' -e '^02-' -e '^03-' | sed 's|^|Sounds/BGM/|' >"$stage/music.list" &&
  { ls Scenes | grep -v -x -e Initialize.yaml -e Title.yaml | sed 's|^|Scenes/|'; echo Images; echo Sounds; } \
    >"$stage/scenes.list")
for name in title music scenes; do
  mapfile -t files <"$stage/$name.list"
  pack "$name" "${files[@]}"
done
mv "$stage/font" "$stage/title/font"
mkdir -p "$stage/boot" && mv "$stage/content" "$stage/boot/content"
packager=/usr/share/emscripten/tools/file_packager.py
for name in boot title scenes music; do
  (cd "$stage/$name" && python3 "$packager" "$site.new/$name.data" --preload $(for d in *; do echo "$d@/$d"; done) \
    --js-output="$site.new/$name.js" --no-node >/dev/null)
done
cp "$game/escape-game.js" "$game/escape-game.wasm" "$site.new/"
cp "$root/tools/web/page/index.html" "$root/tools/web/page/escape.js" "$site.new/"
for f in "$site.new"/*.js "$site.new"/*.wasm "$site.new"/*.data "$site.new"/*.html; do
  brotli -f -q 11 -o "$f.br" "$f" &
  gzip -9 -k -f "$f" &
done
wait
rm -rf "$site"
mv "$site.new" "$site"
(cd "$site" && for f in index.html escape.js escape-game.js escape-game.wasm boot.js boot.data title.js title.data scenes.js scenes.data music.js music.data; do
  printf 'web: %-18s %9d bytes, %9d brotli, %9d gzip\n' "$f" "$(stat -c %s "$f")" "$(stat -c %s "$f.br")" \
    "$(stat -c %s "$f.gz")"
done)

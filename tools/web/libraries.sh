#!/usr/bin/env bash
# Builds the game's libraries for WebAssembly from Debian's source packages, into one prefix.
#   libraries.sh SOURCES PREFIX JOBS
# SOURCES holds the unpacked source packages (one folder per package, as dpkg-source leaves them); PREFIX
# gets include/ and lib/. The recipe is part of the cache key (tools/web.sh): editing it rebuilds them.
# Only what the game uses is built: the few libraries whose own build systems fight emscripten are compiled
# from their files directly.
set -euo pipefail
src=$1 prefix=$2 jobs=$3
work=$prefix/.work
mkdir -p "$prefix/include" "$prefix/lib" "$work"
# -fexceptions: yaml-cpp reports through exceptions and the game catches them, so every C++ frame between
# them must be able to unwind.
cflags="-O2"
cxxflags="-O2 -fexceptions"

pkg() { # the unpacked folder of a source package
  local d
  d=$(find "$src" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1)
  [ -n "$d" ] || { echo "libraries.sh: no source of $1 under $src" >&2; exit 1; }
  echo "$d"
}

# Compiles C files into one archive: archive NAME FLAGS... -- FILES...
archive() {
  local name=$1; shift
  local flags=()
  while [ "$1" != -- ]; do flags+=("$1"); shift; done
  shift
  local objdir=$work/$name
  rm -rf "$objdir" && mkdir -p "$objdir"
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c 'f={}; o='"$objdir"'/$(echo "$f" | md5sum | cut -c1-8)-$(basename "${f%.c}").o;
    emcc '"$cflags"' '"${flags[*]}"' -c "$f" -o "$o"' || { echo "libraries.sh: $name failed" >&2; exit 1; }
  rm -f "$prefix/lib/$name.a"
  emar rcs "$prefix/lib/$name.a" "$objdir"/*.o
}

cmake_lib() { # cmake_lib SOURCE_DIR NAME ARGS...
  local dir=$1 name=$2; shift 2
  emcmake cmake -S "$dir" -B "$work/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" "$@" >"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; echo "libraries.sh: configuring $name failed" >&2; exit 1; }
  cmake --build "$work/$name" -j "$jobs" >>"$work/$name.log" 2>&1 &&
    cmake --install "$work/$name" >>"$work/$name.log" 2>&1 ||
    { tail -30 "$work/$name.log"; echo "libraries.sh: building $name failed" >&2; exit 1; }
}

# Each library once per prefix: a run that stopped half-way goes on from the library that failed.
step() {
  [ -z "${current:-}" ] || touch "$work/$current.built"
  current=$1
  if [ -f "$work/$1.built" ]; then return 1; fi
  echo "web: library $1"
}

if step headers; then # nlohmann-json is headers alone; fontconfig's header for the desktop's font lookup,
  # which the browser never runs (the font is given by path)
  mkdir -p "$prefix/include/nlohmann" "$prefix/include/fontconfig"
  cp "$(pkg nlohmann-json3)"/single_include/nlohmann/*.hpp "$prefix/include/nlohmann/"
  cp "$(pkg fontconfig)/fontconfig/fontconfig.h" "$prefix/include/fontconfig/"
fi
if step zlib; then # its CMake file fails on Debian's tree; a dozen files
z=$(pkg zlib)
archive libz -DHAVE_UNISTD_H -- "$z"/{adler32,compress,crc32,deflate,gzclose,gzlib,gzread,gzwrite,infback,inffast,inflate,inftrees,trees,uncompr,zutil}.c
cp "$z/zlib.h" "$z/zconf.h" "$prefix/include/"

fi
if step libpng; then
p=$(pkg libpng1.6)
cp "$p/scripts/pnglibconf.h.prebuilt" "$work/pnglibconf.h"
archive libpng -I"$work" -I"$prefix/include" -DPNG_ARM_NEON_OPT=0 -- \
  "$p"/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
cp "$p/png.h" "$p/pngconf.h" "$work/pnglibconf.h" "$prefix/include/"

fi
if step libogg; then # its type-size checks come back empty under emscripten: the sizes are wasm32's, given here
o=$(pkg libogg)
mkdir -p "$prefix/include/ogg"
cat >"$prefix/include/ogg/config_types.h" <<'EOF'
#ifndef __CONFIG_TYPES_H__
#define __CONFIG_TYPES_H__
#include <stdint.h>
typedef int16_t ogg_int16_t;
typedef uint16_t ogg_uint16_t;
typedef int32_t ogg_int32_t;
typedef uint32_t ogg_uint32_t;
typedef int64_t ogg_int64_t;
typedef uint64_t ogg_uint64_t;
#endif
EOF
cp "$o/include/ogg/ogg.h" "$o/include/ogg/os_types.h" "$prefix/include/ogg/"
archive libogg -I"$prefix/include" -- "$o/src/bitwise.c" "$o/src/framing.c"

fi
if step libvorbis; then # the decoder and vorbisfile; no encoder
v=$(pkg libvorbis)
mkdir -p "$prefix/include/vorbis"
cp "$v/include/vorbis/codec.h" "$v/include/vorbis/vorbisfile.h" "$prefix/include/vorbis/"
archive libvorbis -I"$prefix/include" -I"$v/lib" -- \
  "$v"/lib/{mdct,smallft,block,envelope,window,lsp,lpc,analysis,synthesis,psy,info,floor1,floor0,res0,mapping0,registry,codebook,sharedbook,lookup,bitrate}.c
archive libvorbisfile -I"$prefix/include" -- "$v/lib/vorbisfile.c"

fi
if step freetype; then
cmake_lib "$(pkg freetype)" freetype -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

fi
if step SDL2; then
cmake_lib "$(pkg libsdl2)" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF

fi
if step SDL2_image; then # PNG through libpng (its saving too), SVG through its own rasteriser
i=$(pkg libsdl2-image)
archive libSDL2_image -I"$prefix/include" -I"$prefix/include/SDL2" -DLOAD_PNG -DLOAD_SVG -DSDL_IMAGE_SAVE_PNG=1 \
  -DSDL_IMAGE_USE_COMMON_BACKEND -- $(ls "$i"/IMG*.c | grep -v IMG_WIC)
cp "$i/SDL_image.h" "$prefix/include/SDL2/"

fi
if step SDL2_ttf; then # FreeType alone: the game lays out its own lines
t=$(pkg libsdl2-ttf)
archive libSDL2_ttf -I"$prefix/include" -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
  -DTTF_USE_HARFBUZZ=0 -- "$t/SDL_ttf.c"
cp "$t/SDL_ttf.h" "$prefix/include/SDL2/"

fi
if step SDL2_mixer; then # WAV and Ogg (through vorbisfile, linked in)
m=$(pkg libsdl2-mixer)
archive libSDL2_mixer -I"$prefix/include" -I"$prefix/include/SDL2" -I"$m/include" -I"$m/src" -I"$m/src/codecs" \
  -DMUSIC_WAV -DMUSIC_OGG -- "$m"/src/*.c "$m"/src/codecs/{load_aiff,load_voc,music_wav,music_ogg,mp3utils}.c
cp "$m/include/SDL_mixer.h" "$prefix/include/SDL2/"

fi
if step yaml-cpp; then
cmake_lib "$(pkg yaml-cpp)" yaml-cpp -DYAML_CPP_BUILD_TESTS=OFF -DYAML_CPP_BUILD_TOOLS=OFF \
  -DYAML_CPP_BUILD_CONTRIB=OFF -DYAML_BUILD_SHARED_LIBS=OFF

fi
if step SQLite; then # the amalgamation, made by the source's own tools on this machine, then compiled alone
s=$(pkg sqlite3)
if [ ! -f "$work/sqlite/sqlite3.c" ]; then
  mkdir -p "$work/sqlite"
  (cd "$work/sqlite" && "$s/configure" --disable-tcl >/dev/null && make -j "$jobs" sqlite3.c >/dev/null 2>&1) ||
    { echo "libraries.sh: making the SQLite amalgamation failed" >&2; exit 1; }
fi
archive libsqlite3 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -- "$work/sqlite/sqlite3.c"
cp "$work/sqlite/sqlite3.h" "$prefix/include/"

fi
if step libcrypto; then # the cipher, MD5 and random bytes: no assembly, threads, shared objects, engines or sockets
c=$(pkg openssl)
if [ ! -f "$work/openssl/libcrypto.a" ]; then
  rm -rf "$work/openssl" && cp -r "$c" "$work/openssl"
  (cd "$work/openssl" &&
    CC=emcc AR=emar RANLIB=emranlib ./Configure linux-generic32 no-asm no-threads no-shared no-dso no-engine \
      no-sock no-async no-afalgeng no-tests no-ui-console no-module no-legacy no-autoload-config \
      no-ssl no-tls no-dtls no-srtp no-ct no-ocsp no-cms no-ts no-comp -Os >"$work/openssl.log" 2>&1 &&
    make -j "$jobs" build_generated >>"$work/openssl.log" 2>&1 && make -j "$jobs" libcrypto.a >>"$work/openssl.log" 2>&1) ||
    { tail -30 "$work/openssl.log"; echo "libraries.sh: building libcrypto failed" >&2; exit 1; }
fi
cp "$work/openssl/libcrypto.a" "$prefix/lib/"
rm -rf "$prefix/include/openssl" && cp -r "$work/openssl/include/openssl" "$prefix/include/"
fi
step done || true
echo "web: libraries ready in $prefix"

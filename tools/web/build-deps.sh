#!/bin/sh
# Builds SDL2, SDL2_mixer and FreeType as WebAssembly static libraries from Debian's own source
# packages, at the versions of the installed -dev packages the native build uses. (Box2D is built
# by the CMake build itself, natively and for wasm alike: cmake/box2d.cmake.)
#
# The sources come through `apt-get source` with a private apt configuration kept in
# $OUT/apt (its own deb-src list, state and cache; tools/deps/apt-source.sh), so the system's apt
# setup is never touched.
# Built libraries and headers are cached in $OUT/deps; a re-run with the same versions does nothing.
#
# usage: tools/web/build-deps.sh [OUT]     (OUT defaults to build-web)
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${1:-$ROOT/build-web}
case $OUT in /*) ;; *) OUT=$ROOT/$OUT ;; esac
APT=$OUT/apt
SRC=$OUT/src
DEPS=$OUT/deps
JOBS=${JOBS:-$(nproc)}
# emscripten's optimising passes are node scripts that need Debian's node modules (acorn).
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
# Reproducible libraries: the file names compiled into them (SDL's assert messages)
# are relative to $OUT, so two checkouts in two folders build the same bytes. emcc adds
# EMCC_CFLAGS to every compile of this script.
export EMCC_CFLAGS="${EMCC_CFLAGS:-} -ffile-prefix-map=$OUT/="
PATHS=relative-paths

mkdir -p "$APT/sources.list.d" "$APT/state/lists/partial" "$APT/cache/archives/partial" "$SRC" \
  "$DEPS/lib" "$DEPS/include"

# source-package version-of-installed-dev-package, e.g. "libsdl2 2.26.5+dfsg-1"
source_of() {
  dpkg-query -W -f='${source:Package} ${source:Version}' "$1" 2>/dev/null || {
    echo "build-deps: $1 is not installed (run make deps first)" >&2
    exit 1
  }
}

. "$ROOT/tools/deps/apt-source.sh"

# compile_all OUTLIB FLAGS... -- FILES...: emcc every file (in parallel), archive into OUTLIB.
compile_all() {
  lib=$1; shift
  flags=""
  while [ "$1" != "--" ]; do flags="$flags $1"; shift; done
  shift
  objdir="$OUT/obj/$(basename "$lib" .a)"
  rm -rf "$objdir" && mkdir -p "$objdir"
  n=0
  for f in "$@"; do
    n=$((n + 1))
    printf '%s\n%s\n' "$f" "$objdir/$n-$(basename "$f").o"
  done | xargs -d '\n' -n 2 -P "$JOBS" sh -c 'emcc '"$flags"' -c "$0" -o "$1" || exit 255'
  rm -f "$lib"
  emar rcs "$lib" "$objdir"/*.o
}

ready() { [ -f "$DEPS/$1.stamp" ] && [ "$(cat "$DEPS/$1.stamp")" = "$2" ]; }

# needs NAME DEV_PACKAGE [HOW]: false when NAME is built for the installed version already (and
# HOW, a word for how it is built); otherwise unpacks the source package and sets $s (its tree),
# $version and $stamp (what built records).
needs() {
  name=$1 how=${3:-}
  pkg=$(source_of "$2") || exit 1
  set -- $pkg
  version=$2 stamp="$1 $2${how:+ $how} $PATHS"
  ready "$name" "$stamp" && return 1
  fetch "$1" "$2"
  s="$SRC/$1-$2"
}
built() { echo "$stamp" >"$DEPS/$1.stamp"; }

# ---- SDL2: the emscripten subset from its file list, configured by the shipped header ----
# (no threads, haptics, HID or sensors in that header: their dummy or generic back ends only)
build_sdl2() {
  needs sdl2 libsdl2-dev no-iconv,lean || return 0
  echo "build-deps: SDL2 $version for wasm"
  files=$(cd "$s" && ls src/*.c src/atomic/*.c src/audio/*.c src/audio/emscripten/*.c \
    src/audio/disk/*.c src/audio/dummy/*.c src/cpuinfo/*.c src/dynapi/*.c src/events/*.c \
    src/file/*.c src/filesystem/emscripten/*.c src/haptic/*.c src/haptic/dummy/*.c \
    src/joystick/*.c src/joystick/emscripten/*.c src/joystick/virtual/*.c \
    src/loadso/dlopen/*.c src/locale/*.c src/locale/emscripten/*.c \
    src/misc/*.c src/misc/emscripten/*.c src/power/*.c src/power/emscripten/*.c \
    src/render/*.c src/render/opengles2/*.c src/render/software/*.c src/sensor/*.c \
    src/sensor/dummy/*.c src/stdlib/*.c src/thread/*.c src/thread/generic/*.c \
    src/timer/*.c src/timer/unix/*.c src/video/*.c src/video/emscripten/*.c \
    src/video/yuv2rgb/*.c src/libm/*.c 2>/dev/null | sed "s|^|$s/|")
  # The generic config header of the source tree would pick desktop backends.
  mkdir -p "$OUT/obj/sdl2-include"
  cp "$s"/include/*.h "$OUT/obj/sdl2-include/"
  # SDL's own text conversions (UTF-8, UTF-16/32, UCS, Latin-1) instead of libc's iconv, whose
  # East Asian code page tables were 150 KB of the wasm.
  sed 's|^#define HAVE_ICONV 1$|/* HAVE_ICONV: SDL converts itself */|' "$s/include/SDL_config_emscripten.h" \
    >"$OUT/obj/sdl2-include/SDL_config.h"
  # SDL_LEAN_AND_MEAN: no software renderer (the page needs WebGL and says so), no YUV, no RLE and
  # only SDL's generic blitter (the GLES2 renderer takes the game's RGBA as it is): 350 KB less wasm.
  # shellcheck disable=SC2086
  compile_all "$DEPS/lib/libSDL2.a" -O2 -I"$OUT/obj/sdl2-include" -I"$s/src" -D__EMSCRIPTEN__ \
    -DUSING_GENERATED_CONFIG_H -DSDL_LEAN_AND_MEAN=1 -Wno-unused-command-line-argument -- $files
  rm -rf "$DEPS/include/SDL2" && mkdir -p "$DEPS/include/SDL2"
  cp "$OUT"/obj/sdl2-include/*.h "$DEPS/include/SDL2/"
  built sdl2
  # SDL2_mixer is built against these headers and keeps its own beside them: build it again.
  rm -f "$DEPS/sdl2_mixer.stamp"
}

# ---- SDL2_mixer: the mixer with WAV only; the game hands it PCM it synthesised itself ----
build_mixer() {
  needs sdl2_mixer libsdl2-mixer-dev || return 0
  echo "build-deps: SDL2_mixer $version for wasm (no codecs)"
  src=$s/src
  [ -d "$src" ] || src=$s
  files=$(ls "$src"/effect_position.c "$src"/effect_stereoreverse.c "$src"/effects_internal.c \
    "$src"/mixer.c "$src"/music.c "$src"/utils.c "$src"/codecs/load_aiff.c "$src"/codecs/load_voc.c \
    "$src"/codecs/music_wav.c "$src"/codecs/mp3utils.c 2>/dev/null)
  inc=$s/include
  [ -f "$inc/SDL_mixer.h" ] || inc=$s
  # shellcheck disable=SC2086
  compile_all "$DEPS/lib/libSDL2_mixer.a" -O2 -I"$DEPS/include/SDL2" -I"$inc" -I"$src" -I"$src/codecs" \
    -DMUSIC_WAV -- $files
  cp "$inc/SDL_mixer.h" "$DEPS/include/SDL2/"
  built sdl2_mixer
}

# ---- FreeType: what reading TrueType fonts needs (sfnt, truetype, the smooth rasteriser) ----
# Its own module list and options replace the defaults: no other font formats, no zlib.
build_freetype() {
  needs freetype libfreetype-dev outlines-only,no-glyph-names || return 0
  echo "build-deps: FreeType $version for wasm"
  conf=$OUT/obj/freetype-config/freetype/config
  mkdir -p "$conf"
  printf '%s\n' 'FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )' \
    'FT_USE_MODULE( FT_Module_Class, sfnt_module_class )' \
    'FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )' >"$conf/ftmodule.h"
  # The game loads outlines unhinted (FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) from a font without
  # variations, colour or SVG glyphs, so neither the bytecode interpreter nor those tables are kept.
  # It finds glyphs through the font's Unicode cmap, never by name: no PostScript glyph names, and
  # no Adobe glyph list (the 55 KB table that names glyphs of fonts without such a cmap).
  sed -e 's|^#define FT_CONFIG_OPTION_USE_ZLIB|/* no zlib */|' -e 's|^#define FT_CONFIG_OPTION_USE_LZW|/* no lzw */|' \
    -e 's|^#define TT_CONFIG_OPTION_BYTECODE_INTERPRETER|/* unhinted */|' \
    -e 's|^#define TT_CONFIG_OPTION_SUBPIXEL_HINTING .*|/* unhinted */|' \
    -e 's|^#define TT_CONFIG_OPTION_GX_VAR_SUPPORT|/* no variations */|' \
    -e 's|^#define TT_CONFIG_OPTION_COLOR_LAYERS|/* no colour glyphs */|' \
    -e 's|^#define FT_CONFIG_OPTION_SVG|/* no SVG glyphs */|' \
    -e 's|^#define TT_CONFIG_OPTION_EMBEDDED_BITMAPS|/* outlines only */|' \
    -e 's|^#define TT_CONFIG_OPTION_BDF|/* no BDF table */|' \
    -e 's|^#define FT_CONFIG_OPTION_POSTSCRIPT_NAMES|/* no glyph names */|' \
    -e 's|^#define FT_CONFIG_OPTION_ADOBE_GLYPH_LIST|/* no glyph names */|' \
    -e 's|^#define TT_CONFIG_OPTION_POSTSCRIPT_NAMES|/* no glyph names */|' \
    "$s/include/freetype/config/ftoption.h" >"$conf/ftoption.h"
  files=$(ls "$s"/src/base/ftsystem.c "$s"/src/base/ftinit.c "$s"/src/base/ftdebug.c "$s"/src/base/ftbase.c \
    "$s"/src/base/ftbbox.c "$s"/src/base/ftglyph.c "$s"/src/base/ftbitmap.c "$s"/src/truetype/truetype.c \
    "$s"/src/sfnt/sfnt.c "$s"/src/smooth/smooth.c)
  # shellcheck disable=SC2086
  compile_all "$DEPS/lib/libfreetype.a" -O2 -DFT2_BUILD_LIBRARY -I"$OUT/obj/freetype-config" -I"$s/include" -- $files
  rm -rf "$DEPS/include/freetype2" && mkdir -p "$DEPS/include/freetype2"
  cp -r "$s/include/ft2build.h" "$s/include/freetype" "$DEPS/include/freetype2/"
  cp "$conf/ftmodule.h" "$conf/ftoption.h" "$DEPS/include/freetype2/freetype/config/"
  built freetype
}

# ---- stb: the implementations Debian's libstb carries, compiled from the installed headers ----
build_stb() {
  v=$(dpkg-query -W -f='${Version}' libstb-dev)
  ready stb "$v" && return 0
  echo "build-deps: stb $v for wasm"
  mkdir -p "$OUT/obj"
  printf '%s\n' '#define STB_TRUETYPE_IMPLEMENTATION' '#include <stb_truetype.h>' \
    '#define STB_IMAGE_WRITE_IMPLEMENTATION' '#include <stb_image_write.h>' >"$OUT/obj/stb_impl.c"
  compile_all "$DEPS/lib/libstb.a" -O2 -I/usr/include/stb -- "$OUT/obj/stb_impl.c"
  echo "$v" >"$DEPS/stb.stamp"
}

# ---- GoogleTest: from the system's /usr/src/googletest, so the unit tests can run under node ----
build_gtest() {
  # Its exceptions are WebAssembly's own, as the game's (cmake/web/toolchain.cmake).
  v="$(dpkg-query -W -f='${Version}' libgtest-dev) wasm-exceptions"
  ready gtest "$v" && return 0
  echo "build-deps: GoogleTest $v for wasm"
  g=/usr/src/googletest
  for lib in gtest:googletest/src/gtest-all.cc gtest_main:googletest/src/gtest_main.cc \
    gmock:googlemock/src/gmock-all.cc; do
    compile_all "$DEPS/lib/lib${lib%%:*}.a" -O2 -std=c++20 -fwasm-exceptions -I"$g/googletest" \
      -I"$g/googletest/include" -I"$g/googlemock" -I"$g/googlemock/include" -- "$g/${lib#*:}"
  done
  echo "$v" >"$DEPS/gtest.stamp"
}

# Header-only libraries: the system's own, each seen alone (never all of /usr/include, whose
# glibc headers would shadow emscripten's), and pkg-config files for the wasm libraries. They name
# the archives by path: emcc takes -lSDL2 and -lSDL2_mixer for its own downloadable ports.
link_headers() {
  for d in nlohmann CLI stb gtest gmock; do ln -sfn "/usr/include/$d" "$DEPS/include/$d"; done
  mkdir -p "$DEPS/lib/pkgconfig"
  pc() { printf 'Name: %s\nDescription: %s for wasm\nVersion: %s\nLibs: %s\nCflags: %s\n' "$1" "$1" "$2" "$3" "$4" \
    >"$DEPS/lib/pkgconfig/$1.pc"; }
  pc sdl2 "$(dpkg-query -W -f='${Version}' libsdl2-dev | sed 's/+.*//')" "$DEPS/lib/libSDL2.a" "-I$DEPS/include/SDL2 -D_REENTRANT"
  pc SDL2_mixer "$(dpkg-query -W -f='${Version}' libsdl2-mixer-dev | sed 's/+.*//')" "$DEPS/lib/libSDL2_mixer.a" "-I$DEPS/include/SDL2"
  pc stb 0.0 "$DEPS/lib/libstb.a" "-I$DEPS/include/stb"
  pc freetype2 "$(dpkg-query -W -f='${Version}' libfreetype-dev | sed 's/+.*//')" "$DEPS/lib/libfreetype.a" "-I$DEPS/include/freetype2"
}

build_sdl2
build_mixer
build_freetype
build_stb
build_gtest
link_headers
echo "build-deps: libraries in $DEPS/lib"

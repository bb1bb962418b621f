#!/bin/sh
# The WebAssembly builds, all under build-web/ (override with GW_WEB_OUT):
#   page  the game for the browser, put together in build-web/site (what `make serve-web` serves)
#   node  `gravewatch sim` and the unit tests as wasm for node (build-web/wasm)
# Installs what is missing (emscripten, dpkg-dev for apt-get source, the native -dev packages
# whose versions the wasm libraries follow), then builds the wasm libraries once (build-deps.sh).
#
# usage: tools/web/build.sh page|node...
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
OUT=${GW_WEB_OUT:-$ROOT/build-web}
JOBS=${JOBS:-$(nproc)}
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}

"$ROOT/tools/install-deps.sh" "$ROOT/tools/packages.txt"
"$ROOT/tools/install-deps.sh" "$ROOT/tools/web/packages.txt"
JOBS=$JOBS "$ROOT/tools/web/build-deps.sh" "$OUT"

# One build folder for every wasm target, so they share the compiled core.
WASM=$OUT/wasm
# The compile flags are cached: a folder configured with emscripten's JavaScript exceptions (before
# cmake/web/toolchain.cmake asked for WebAssembly's) starts over.
if [ -f "$WASM/CMakeCache.txt" ] && ! grep -q -e '-fwasm-exceptions' "$WASM/CMakeCache.txt"; then rm -rf "$WASM"; fi
cmake -S "$ROOT" -B "$WASM" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/web/toolchain.cmake" \
  -DGW_WEB_DEPS="$OUT/deps" -DGW_DEPS_CACHE="$OUT" -DCMAKE_BUILD_TYPE=Release >"$OUT/configure.log" 2>&1 || {
  cat "$OUT/configure.log" >&2
  exit 1
}

build_node() {
  cmake --build "$WASM" -j "$JOBS" --target gravewatch gravewatch_tests
}

# compress DIR: NAME.br and NAME.gz beside every file worth it (serve.py sends them with their
# Content-Encoding); a twin that would not be smaller is not kept. PNGs are compressed already.
compress() {
  find "$1" -type f ! -name '*.png' ! -name '*.br' ! -name '*.gz' | while read -r f; do
    brotli -f -q 11 -o "$f.br" "$f"
    gzip -9 -n -c "$f" >"$f.gz"
    for z in "$f.br" "$f.gz"; do
      [ "$(stat -c %s "$z")" -lt "$(stat -c %s "$f")" ] || rm -f "$z"
    done
  done
}

build_page() {
  cmake --build "$WASM" -j "$JOBS" --target gravewatch_web
  site=$OUT/site
  rm -rf "$site.new" && mkdir -p "$site.new/icons"
  # The wasm's data section travels inside the page, as the image of the memory it fills.
  python3 "$ROOT/tools/web/split_wasm_data.py" "$WASM/page/gravewatch.wasm" "$site.new/gravewatch.wasm" \
    "$WASM/page/gravewatch.memory"
  cp "$ROOT"/web/manifest.webmanifest "$site.new/"
  # The loader counts its progress in bytes and checks what it unpacks: it is told the sizes.
  sizes=$(for f in "$site.new/gravewatch.wasm" "$WASM/page/gravewatch.data" "$WASM/page/gravewatch.memory"; do
    printf '"%s": %s, ' "${f##*/}" "$(stat -c %s "$f")"; done)
  sed "s/@GW_SIZES@/{${sizes%, }}/" "$ROOT/web/boot.js" >"$WASM/page/boot.js"
  # The script, the data file, the memory image and the loader go inside the page, which comes
  # before the wasm anyway.
  python3 "$ROOT/tools/web/inline_page.py" "$ROOT/web/index.html" "$site.new/index.html" \
    --text GW_SCRIPT="$WASM/page/gravewatch.js" --bytes GW_DATA="$WASM/page/gravewatch.data" \
    --bytes GW_MEMORY="$WASM/page/gravewatch.memory" --text GW_BOOT="$WASM/page/boot.js"
  python3 "$ROOT/tools/web/make_icons.py" "$ROOT/assets/sprites" "$site.new/icons"
  # The offline cache is named after the files it holds: a new build replaces it whole.
  version=$(cd "$site.new" && find . -type f | sort | xargs sha256sum | sha256sum | cut -c1-16)
  sed "s/@GW_VERSION@/$version/" "$ROOT/web/sw.js" >"$site.new/sw.js"
  compress "$site.new"
  rm -rf "$site" && mv "$site.new" "$site"
  echo "web: the page is in $site (version $version)"
}

[ $# -gt 0 ] || set -- page
for what in "$@"; do
  case $what in
    page) build_page ;;
    node) build_node ;;
    *) echo "usage: $0 page|node..." >&2; exit 2 ;;
  esac
done

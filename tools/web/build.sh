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
# So does one configured before the file names compiled in were made relative.
if [ -f "$WASM/CMakeCache.txt" ] && ! grep -q -e '-fwasm-exceptions.*-ffile-prefix-map' "$WASM/CMakeCache.txt"; then rm -rf "$WASM"; fi
# Configured once (a build re-runs CMake itself when a CMakeLists changes), and again for a folder
# configured without the place of the fetched sources.
if [ ! -f "$WASM/Makefile" ] || ! grep -q '^GW_DEPS_CACHE' "$WASM/CMakeCache.txt"; then
  cmake -S "$ROOT" -B "$WASM" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/web/toolchain.cmake" \
    -DGW_WEB_DEPS="$OUT/deps" -DGW_DEPS_CACHE="$OUT" -DCMAKE_BUILD_TYPE=Release >"$OUT/configure.log" 2>&1 || {
    cat "$OUT/configure.log" >&2
    rm -f "$WASM/Makefile"
    exit 1
  }
fi

build_node() {
  cmake --build "$WASM" -j "$JOBS" --target gravewatch gravewatch_tests
}

# compress DIR: NAME.br and NAME.gz beside every file worth it (serve.py sends them with their
# Content-Encoding); a twin that would not be smaller is not kept. PNGs are compressed already.
# Brotli -q 11 takes seconds for the page: twins are kept by the hash of what they compress
# (in $OUT/compressed) and made again only for a file that changed.
compress() {
  cache=$OUT/compressed
  mkdir -p "$cache" && : >"$cache/used"
  find "$1" -type f ! -name '*.png' ! -name '*.br' ! -name '*.gz' | while read -r f; do
    sum=$(sha256sum "$f" | cut -c1-64)
    echo "$sum" >>"$cache/used"
    if [ ! -f "$cache/$sum.done" ]; then
      brotli -f -q 11 -o "$cache/$sum.br" "$f"
      gzip -9 -n -c "$f" >"$cache/$sum.gz"
      : >"$cache/$sum.done"
    fi
    for z in br gz; do
      if [ "$(stat -c %s "$cache/$sum.$z")" -lt "$(stat -c %s "$f")" ]; then cp "$cache/$sum.$z" "$f.$z"; fi
    done
  done
  # What no file of this build used is dropped.
  for done in "$cache"/*.done; do
    sum=$(basename "$done" .done)
    grep -qx "$sum" "$cache/used" || rm -f "$cache/$sum".*
  done
}

# The inputs of the site besides the wasm build: a site made from the same ones is not made again.
site_inputs() {
  sha256sum "$WASM/page/gravewatch.wasm" "$WASM/page/gravewatch.js" "$WASM/page/gravewatch.data" \
    "$ROOT"/web/boot.js "$ROOT"/web/board_outbox.js "$ROOT"/web/index.html "$ROOT"/web/sw.js "$ROOT"/web/manifest.webmanifest \
    "$ROOT"/tools/web/build.sh "$ROOT"/tools/web/inline_page.py "$ROOT"/tools/web/split_wasm_data.py \
    "$ROOT"/tools/web/make_icons.py "$ROOT"/assets/sprites/*
}

# minify SRC DST: SRC without its comments and spaces, by the pass emscripten runs on its own
# script (its acorn-optimizer); names stay as they are. A script that does not parse stops the build.
minify() {
  node /usr/share/emscripten/tools/acorn-optimizer.js "$1" minifyWhitespace >"$2.tmp" || {
    echo "web: $1 could not be minified (see above)" >&2
    exit 1
  }
  mv "$2.tmp" "$2"
}

build_page() {
  cmake --build "$WASM" -j "$JOBS" --target gravewatch_web
  site=$OUT/site
  inputs=$(site_inputs | sha256sum | cut -c1-64)
  if [ -f "$site/index.html" ] && [ "$(cat "$OUT/site.inputs" 2>/dev/null)" = "$inputs" ]; then
    echo "web: the page in $site is up to date"
    return 0
  fi
  rm -f "$OUT/site.inputs"
  rm -rf "$site.new" && mkdir -p "$site.new/icons"
  # The wasm's data section travels inside the page, as the image of the memory it fills.
  python3 "$ROOT/tools/web/split_wasm_data.py" "$WASM/page/gravewatch.wasm" "$site.new/gravewatch.wasm" \
    "$WASM/page/gravewatch.memory"
  cp "$ROOT"/web/manifest.webmanifest "$site.new/"
  # The loader counts its progress in bytes and checks what it unpacks: the page's head tells it
  # the sizes.
  sizes=$(for f in "$site.new/gravewatch.wasm" "$WASM/page/gravewatch.data" "$WASM/page/gravewatch.memory"; do
    printf '"%s": %s, ' "${f##*/}" "$(stat -c %s "$f")"; done)
  sed "s/@GW_SIZES@/{${sizes%, }}/" "$ROOT/web/index.html" >"$WASM/page/index.html"
  # The file packager names its data file with a random UUID (a key for a cache the page does not
  # use): one made from the data file's hash instead, so that the same data give the same page.
  uuid=$(sha256sum "$WASM/page/gravewatch.data" | sed 's/^\(.\{8\}\)\(.\{4\}\)\(.\{4\}\)\(.\{4\}\)\(.\{12\}\).*/\1-\2-\3-\4-\5/')
  sed "s/\"package_uuid\":\"[0-9a-f-]*\"/\"package_uuid\":\"$uuid\"/" "$WASM/page/gravewatch.js" >"$WASM/page/gravewatch.page.js"
  [ "$(grep -c "\"package_uuid\":\"$uuid\"" "$WASM/page/gravewatch.page.js")" = 1 ] || {
    echo "web: the data file's package_uuid was not found once in gravewatch.js (another emscripten?)" >&2
    exit 1
  }
  # The script, the data file, the memory image and the loader go inside the page, which comes
  # before the wasm anyway.
  # The loader and the board's outbox go minified, as the game's script does (a third of their
  # brotli bytes were comments and indentation).
  minify "$ROOT/web/boot.js" "$WASM/page/boot.min.js"
  minify "$ROOT/web/board_outbox.js" "$WASM/page/board_outbox.min.js"
  python3 "$ROOT/tools/web/inline_page.py" "$WASM/page/index.html" "$site.new/index.html" \
    --text GW_SCRIPT="$WASM/page/gravewatch.page.js" --bytes GW_DATA="$WASM/page/gravewatch.data" \
    --bytes GW_MEMORY="$WASM/page/gravewatch.memory" --text GW_BOOT="$WASM/page/boot.min.js" \
    --text GW_OUTBOX="$WASM/page/board_outbox.min.js"
  python3 "$ROOT/tools/web/make_icons.py" "$ROOT/assets/sprites" "$site.new/icons"
  # The offline cache is named after the files it holds: a new build replaces it whole.
  version=$(cd "$site.new" && find . -type f | LC_ALL=C sort | xargs sha256sum | sha256sum | cut -c1-16)
  # The worker sends the board's waiting submissions too: the outbox the page has goes after it.
  { sed "s/@GW_VERSION@/$version/" "$ROOT/web/sw.js" && cat "$WASM/page/board_outbox.min.js"; } >"$site.new/sw.js"
  compress "$site.new"
  rm -rf "$site" && mv "$site.new" "$site"
  echo "$inputs" >"$OUT/site.inputs"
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

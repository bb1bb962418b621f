#!/bin/sh
# Builds the asset preview tool (a target of the build, linked against the game's library) and
# renders every sprite (PNG) and sound (WAV) to build/asset-preview/.
set -eu
cd "$(dirname "$0")/.."
out=build/asset-preview
[ -f build/CMakeCache.txt ] || cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build --target asset_preview -j "${JOBS:-4}"
mkdir -p "$out"
./build/asset_preview "$out" assets/sprites/*.sprite assets/sounds/*.sound
echo "written to $out"

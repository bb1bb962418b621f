#!/bin/sh
# Builds the asset preview tool and renders every sprite (PNG) and sound (WAV) to build/asset-preview/.
set -eu
cd "$(dirname "$0")/.."
out=build/asset-preview
mkdir -p "$out"
c++ -std=c++20 -O2 -Wall -Wextra -Isrc -I/usr/include \
  tools/asset_preview.cpp src/platform/assets/*.cpp src/platform/core/file_io.cpp -o build/asset_preview
./build/asset_preview "$out" assets/sprites/*.sprite assets/sounds/*.sound
echo "written to $out"

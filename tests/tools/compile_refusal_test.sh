#!/bin/sh
# Shared settings of plain values compile; settings holding a Ref (or a vector of them) are
# refused at compile time with the reason (a clone would not remap it).
#
# usage: tests/tools/compile_refusal_test.sh CXX SOURCE_DIR
set -eu
cxx=$1
src=$2
file=$src/tests/compile/ref_in_shared_settings.cpp
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"$cxx" -std=c++20 -fsyntax-only -I"$src/src" "$file" || { echo "plain settings did not compile" >&2; exit 1; }
for holds in REF REFS; do
  if "$cxx" -std=c++20 -fsyntax-only -I"$src/src" -DGW_HOLDS_$holds "$file" >"$out" 2>&1; then
    echo "settings holding $holds compiled" >&2; exit 1
  fi
  grep -q 'a Ref in shared settings' "$out" || { echo "settings holding $holds: refused for another reason:" >&2; cat "$out" >&2; exit 1; }
done
echo "2 passed, 0 failed"

#!/bin/sh
# Two clones of the committed tree, in folders of different names and depths, must build
# byte-identical sites: otherwise every player would download the game again after a rebuild.
# Then a second `make web` in one of them, with nothing to do, must take under a second.
#
# usage: tools/web/test-reproducible.sh [WORK_DIR]   (default: a new temp folder, removed after)
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
WORK=${1:-$(mktemp -d "${TMPDIR:-/tmp}/gw-repro.XXXXXX")}
[ $# -gt 0 ] || trap 'rm -rf "$WORK"' EXIT
JOBS=${JOBS:-6}
commit=$(git -C "$ROOT" rev-parse HEAD)

for dir in "$WORK/a" "$WORK/second/clone-b"; do
  rm -rf "$dir" && mkdir -p "$(dirname "$dir")"
  git clone -q --no-local "$ROOT" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
  # The Debian source packages fetched already, so the test needs no network.
  if [ -d "$ROOT/build-web/src" ]; then mkdir -p "$dir/build-web" && cp -a "$ROOT/build-web/src" "$dir/build-web/"; fi
  echo "== make web in $dir"
  make -C "$dir" web JOBS="$JOBS" >"$dir.log" 2>&1 || { tail -n 40 "$dir.log" >&2; exit 1; }
done

if ! diff -r "$WORK/a/build-web/site" "$WORK/second/clone-b/build-web/site"; then
  echo "test-reproducible: the two clones of $commit built different sites" >&2
  exit 1
fi
echo "the two clones built the same site ($(find "$WORK/a/build-web/site" -type f | wc -l) files)"

start=$(date +%s%N)
make -C "$WORK/a" web JOBS="$JOBS" >"$WORK/again.log" 2>&1 || { cat "$WORK/again.log" >&2; exit 1; }
ms=$(( ($(date +%s%N) - start) / 1000000 ))
grep -q 'is up to date' "$WORK/again.log" || { cat "$WORK/again.log" >&2; echo "test-reproducible: a make web with nothing to do made the site again" >&2; exit 1; }
[ "$ms" -lt 1000 ] || { echo "test-reproducible: a make web with nothing to do took $ms ms (at most 1000)" >&2; exit 1; }
echo "a make web with nothing to do: $ms ms"

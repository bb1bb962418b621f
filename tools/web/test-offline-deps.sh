#!/bin/sh
# An offline run of build-deps.sh must fail with a message that says so, and must not be
# remembered as done: the next run tries the download again (and, offline, says the same).
# The mirror is a closed port on loopback, so this needs no network and takes a second.
#
# usage: tools/web/test-offline-deps.sh
set -eu

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
echo 'deb-src http://127.0.0.1:9/debian bookworm main' >"$tmp/sources.list"

for run in 1 2; do
  if GW_APT_SOURCES=$tmp/sources.list "$ROOT/tools/web/build-deps.sh" "$tmp/out" >"$tmp/log" 2>&1; then
    echo "offline deps, run $run: succeeded without a source index" >&2; cat "$tmp/log" >&2; exit 1
  fi
  if ! grep -q 'fetched no source index' "$tmp/log"; then
    echo "offline deps, run $run: not the offline message:" >&2; cat "$tmp/log" >&2; exit 1
  fi
  if [ -e "$tmp/out/apt/state/.updated" ]; then
    echo "offline deps, run $run: the failed update was marked done" >&2; exit 1
  fi
done
# The native build's Box2D (run by cmake at configure time) fetches the same way.
if GW_APT_SOURCES=$tmp/sources.list "$ROOT/tools/deps/box2d.sh" "$tmp/cache" "$tmp/box2d" >"$tmp/log" 2>&1; then
  echo "offline Box2D: succeeded without a source index" >&2; cat "$tmp/log" >&2; exit 1
fi
grep -q 'fetched no source index' "$tmp/log" || { echo "offline Box2D: not the offline message:" >&2; cat "$tmp/log" >&2; exit 1; }
[ ! -e "$tmp/box2d" ] || { echo "offline Box2D: a source tree was left" >&2; exit 1; }
echo "offline deps: refused twice with the offline message, nothing marked done; Box2D the same"

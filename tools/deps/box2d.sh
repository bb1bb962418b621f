#!/bin/sh
# Box2D from Debian's source package at a pinned version, changed by patch-box2d.sh: the library of
# the native and the web build alike (cmake/box2d.cmake runs this at configure time and builds it).
#
# usage: tools/deps/box2d.sh CACHE OUT
#   CACHE  apt's private configuration and state, and the unpacked package (shared by build trees)
#   OUT    the changed copy (include/, src/, LICENSE); made again only when the version or change differ
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
PACKAGE=box2d
VERSION=2.4.1-3
CACHE=$1
OUT=$2
APT=$CACHE/apt
SRC=$CACHE/src
. "$HERE/apt-source.sh"

stamp="$PACKAGE $VERSION $(cksum <"$HERE/patch-box2d.sh")"
[ -f "$OUT/.stamp" ] && [ "$(cat "$OUT/.stamp")" = "$stamp" ] && exit 0

mkdir -p "$CACHE"
# One fetch at a time: build trees configured at once share the cache.
exec 9>"$CACHE/.lock"
flock 9
echo "deps: Box2D $VERSION from Debian's source package"
fetch "$PACKAGE" "$VERSION"
exec 9>&-

rm -rf "$OUT.tmp" && mkdir -p "$OUT.tmp"
cp -r "$SRC/$PACKAGE-$VERSION/include" "$SRC/$PACKAGE-$VERSION/src" "$SRC/$PACKAGE-$VERSION/LICENSE" "$OUT.tmp/"
"$HERE/patch-box2d.sh" "$OUT.tmp"
echo "$stamp" >"$OUT.tmp/.stamp"
rm -rf "$OUT" && mv "$OUT.tmp" "$OUT"

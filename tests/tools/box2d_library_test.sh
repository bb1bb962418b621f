#!/bin/sh
# The Box2D library as built (tools/deps/patch-box2d.sh): no query statistics, no clock read, and
# the shape overlap test defined once, by the engine (the library's own under its new name).
#
# usage: tests/tools/box2d_library_test.sh LIBBOX2D.a
set -eu
lib=$1
symbols=$(nm -C "$lib")
fail() { echo "box2d library: $*" >&2; exit 1; }
if echo "$symbols" | grep -E 'b2_gjk(Calls|Iters|MaxIters)|b2_toi(Calls|Iters|MaxIters|RootIters|MaxRootIters|Time|MaxTime)$'; then
  fail "query statistics are still in $lib (above)"
fi
if echo "$symbols" | grep -E ' U (gettimeofday|clock_gettime)$'; then fail "$lib reads a clock (above)"; fi
defined=$(echo "$symbols" | grep -c ' T b2TestOverlap(b2Shape const\*' || true)
[ "$defined" -eq 1 ] || fail "b2TestOverlap of shapes defined $defined times in $lib, not once"
echo "$symbols" | grep -q ' T b2TestOverlapOfLibrary(' || fail "the library's own overlap test is missing"
echo "box2d library: no statistics, no clock, one overlap test"

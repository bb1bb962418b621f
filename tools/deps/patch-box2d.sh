#!/bin/sh
# The engine's changes to Box2D 2.4.1, made to a copy of Debian's source package at build time.
# Each change names the text it expects and stops the build when that is not there (another version).
#
# usage: tools/deps/patch-box2d.sh TREE     (TREE holds the package's include/ and src/)
set -eu
tree=$1

# change FILE EXPECTED SED_SCRIPT: FILE must hold EXPECTED (a grep pattern); SED_SCRIPT edits it in place.
change() {
  grep -q -- "$2" "$tree/$1" || { echo "patch-box2d: $1 has no '$2' (not Box2D 2.4.1?)" >&2; exit 1; }
  sed -i "$3" "$tree/$1"
}

# Query statistics: process-wide counters that every distance and time-of-impact query writes,
# one cache line shared by every thread stepping a world (15 lab threads played 2.7x one).
change src/collision/b2_distance.cpp 'b2_gjkCalls' '/b2_gjk\(Calls\|Iters\|MaxIters\)/d'
change src/collision/b2_time_of_impact.cpp 'b2_toiCalls' \
  '/b2_toi\(Calls\|Iters\|MaxIters\|RootIters\|MaxRootIters\|Time\|MaxTime\)\b/d; /^\tb2Timer timer;$/d; /= timer.GetMilliseconds();$/d'

# The step clock: b2World's profile timer reads no clock (gettimeofday around every island was a
# fifth of a game's time); every profile figure reads 0.
for f in include/box2d/b2_timer.h src/common/b2_timer.cpp; do
  change "$f" '^#elif defined(__linux__) || defined (__APPLE__)$' \
    's/^#elif defined(__linux__) || defined (__APPLE__)$/#elif 0 \/\/ the engine reads no step clock/'
done

# The shape overlap test: the library's own is renamed, so the engine's b2TestOverlap (answering
# far-apart and deep pairs from their bounds) is the one the library calls; it asks this one the rest.
change src/collision/b2_collision.cpp '^bool b2TestOverlap([[:space:]]*const b2Shape\* shapeA' \
  's/^bool b2TestOverlap([[:space:]]*const b2Shape\* shapeA/bool b2TestOverlapOfLibrary(const b2Shape* shapeA/'
change include/box2d/b2_collision.h '^inline bool b2TestOverlap(const b2AABB& a, const b2AABB& b)$' \
  '/^inline bool b2TestOverlap(const b2AABB& a, const b2AABB& b)$/i\
/// The library'"'"'s own shape overlap test (the engine defines b2TestOverlap, which asks this one).\
B2_API bool b2TestOverlapOfLibrary(const b2Shape* shapeA, int32 indexA, const b2Shape* shapeB, int32 indexB,\
	const b2Transform\& xfA, const b2Transform\& xfB);\
'

# Lengths for the engine's world: the physics bridge hands Box2D metres at 16 world units a metre
# (PhysicsWorld::kDefaultMetresPerUnit), and the game's boxes are a unit or two. The library's
# tolerances scale with b2_lengthUnitsPerMeter, so they are set for a unit: the fattened boxes
# 0.1 unit past a shape instead of 1.6 (pairs kept with every neighbour in a crowd), the slop
# half the skin the bridge gives every box. The step's largest move stays 2 m (a limit against
# numerical trouble, not a tolerance: falls reach 150 units a second).
change include/box2d/b2_settings.h '^#define b2_lengthUnitsPerMeter 1.0f$' \
  's|^#define b2_lengthUnitsPerMeter 1.0f$|#define b2_lengthUnitsPerMeter (1.0f / 16) // one world unit of the engine|'
change include/box2d/b2_common.h '^#define b2_maxTranslation[[:space:]]*(2.0f \* b2_lengthUnitsPerMeter)$' \
  's|^#define b2_maxTranslation[[:space:]]*(2.0f \* b2_lengthUnitsPerMeter)$|#define b2_maxTranslation 2.0f // metres, whatever the length unit|'

# Nothing of the statistics is left.
if grep -rn 'b2_gjk\|b2_toi\(Calls\|Iters\|MaxIters\|RootIters\|MaxRootIters\|Time\|MaxTime\)\b' "$tree/src" "$tree/include"; then
  echo "patch-box2d: query statistics left (above)" >&2
  exit 1
fi

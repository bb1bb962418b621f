// Box2D's overlap test of two shapes, answering from their bounds where those tell for sure.
//
// Box2D keeps a contact for every pair of shapes whose fattened boxes meet, and for a sensor pair
// it asks this test every step whether the shapes touch; the distance query the library runs for
// each was a third of a whole game's time. Most pairs in a crowd are near but apart, and most of
// the rest are upright boxes well inside each other: where the bounds are apart, or two filled
// upright boxes overlap, by more than the query's rounding could ever move its answer across its
// touching distance (ten float epsilons), the bounds answer; every other pair gets the library's
// own test, so every answer is the one the library gives. The build renames the library's own
// (tools/deps/patch-box2d.sh) and compiles this file into the library (cmake/box2d.cmake), so the
// library's calls land here, natively and in the web build.

#include <box2d/b2_collision.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_shape.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

/// A shape's bounds without its skin, and whether the shape fills them (an upright rectangle).
struct Bounds {
    b2Vec2 lo, hi;
    bool filled = false;
};

/// Bounds of a polygon placed without a turn: its vertices moved by `at`.
Bounds placedPolygon(const b2PolygonShape& p, b2Vec2 at) {
    const b2Vec2* v = p.m_vertices;
    // A box as Box2D makes it: corners in turn, each sharing an x or a y with the next.
    if (p.m_count == 4 && v[0].x == v[3].x && v[1].x == v[2].x && v[0].y == v[1].y && v[2].y == v[3].y)
        return {b2Min(v[0], v[2]) + at, b2Max(v[0], v[2]) + at, true};
    b2Vec2 lo = v[0], hi = lo;
    for (int32 i = 1; i < p.m_count; ++i) {
        lo = b2Min(lo, v[i]);
        hi = b2Max(hi, v[i]);
    }
    return {lo + at, hi + at, false};
}

bool unturned(const b2Transform& xf) { return xf.q.s == 0 && xf.q.c == 1; }

/// The margin beyond which bounds tell for sure: a millimetre, and more far from the origin, where
/// a float's step grows (the distance query computes at the size of the coordinates and is never
/// off by more than a few steps of them).
float sureMargin(const Bounds& a, const Bounds& b) {
    const float size = std::max({std::fabs(a.lo.x), std::fabs(a.lo.y), std::fabs(a.hi.x), std::fabs(a.hi.y),
                                 std::fabs(b.lo.x), std::fabs(b.lo.y), std::fabs(b.hi.x), std::fabs(b.hi.y)});
    return 1e-3f + 64 * FLT_EPSILON * size;
}

/// What the bounds tell: apart, touching, or not sure (the distance query decides).
enum class Answer { Apart, Touching, Unsure };

Answer fromBounds(const Bounds& a, const Bounds& b, float skins) {
    // How far the bounds overlap on each axis (negative: the gap between them).
    const float x = std::min(a.hi.x, b.hi.x) - std::max(a.lo.x, b.lo.x);
    const float y = std::min(a.hi.y, b.hi.y) - std::max(a.lo.y, b.lo.y);
    const float margin = sureMargin(a, b);
    // Comparisons with NaN are false: such shapes go on to the query.
    if (-x - skins > margin || -y - skins > margin) return Answer::Apart;
    // Two filled bounds overlapping by more than the margin: the shapes' insides meet, and the
    // query finds the origin inside their difference (distance 0).
    if (a.filled && b.filled && x > margin && y > margin) return Answer::Touching;
    return Answer::Unsure;
}

} // namespace

bool b2TestOverlap(const b2Shape* shapeA, int32 indexA, const b2Shape* shapeB, int32 indexB, const b2Transform& xfA,
                   const b2Transform& xfB) {
    Answer answer = Answer::Unsure;
    if (shapeA->GetType() == b2Shape::e_polygon && shapeB->GetType() == b2Shape::e_polygon && unturned(xfA) &&
        unturned(xfB)) {
        // The engine's boxes: upright rectangles on bodies that do not turn.
        answer = fromBounds(placedPolygon(static_cast<const b2PolygonShape&>(*shapeA), xfA.p),
                            placedPolygon(static_cast<const b2PolygonShape&>(*shapeB), xfB.p),
                            shapeA->m_radius + shapeB->m_radius);
    } else {
        b2AABB a, b;
        shapeA->ComputeAABB(&a, xfA, indexA); // skins included
        shapeB->ComputeAABB(&b, xfB, indexB);
        answer = fromBounds({a.lowerBound, a.upperBound}, {b.lowerBound, b.upperBound}, 0);
    }
    if (answer != Answer::Unsure) return answer == Answer::Touching;
    return b2TestOverlapOfLibrary(shapeA, indexA, shapeB, indexB, xfA, xfB);
}

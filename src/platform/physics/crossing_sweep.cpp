#include "platform/physics/crossing_sweep.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace gw::detail {

bool moveMayCross(const b2AABB& a, b2Vec2 d) {
    // A move shorter than the box along both axes can only brush past the corners of what lies
    // beside its path: like the steps themselves, those touches are not reported.
    const b2Vec2 size = a.upperBound - a.lowerBound;
    return std::fabs(d.x) >= size.x || std::fabs(d.y) >= size.y;
}

std::optional<float> crossedAt(const b2AABB& a, b2Vec2 d, const b2AABB& b) {
    // The centre of `a` moving along d against `b` grown by the half size of `a`: slab by slab.
    const b2Vec2 half = 0.5f * (a.upperBound - a.lowerBound);
    const b2Vec2 centre = a.GetCenter();
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    for (int axis = 0; axis < 2; ++axis) {
        const float c = axis == 0 ? centre.x : centre.y;
        const float step = axis == 0 ? d.x : d.y;
        const float lo = (axis == 0 ? b.lowerBound.x - half.x : b.lowerBound.y - half.y);
        const float hi = (axis == 0 ? b.upperBound.x + half.x : b.upperBound.y + half.y);
        if (step == 0) {
            if (c <= lo || c >= hi) return std::nullopt;
            continue;
        }
        const float t0 = (lo - c) / step;
        const float t1 = (hi - c) / step;
        enter = std::max(enter, std::min(t0, t1));
        exit = std::min(exit, std::max(t0, t1));
    }
    // Overlapping at the start (enter < 0 < exit) or at the end (enter < 1 < exit) is Box2D's
    // to report; only a pass strictly inside the move is a crossing.
    if (enter < exit && enter >= 0 && exit <= 1) return enter;
    return std::nullopt;
}

} // namespace gw::detail

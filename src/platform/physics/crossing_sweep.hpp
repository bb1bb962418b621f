#pragma once
// Engine-internal: the swept test that finds the triggers a body moved by code passed through
// between two physics steps (a fast enemy crossing a thin stair trigger in one move), which
// Box2D, seeing only where the body ends, never reports.

#include <box2d/box2d.h>

#include <optional>

namespace gw::detail {

/// True when box `a` moved by `d` jumps at least its own size along an axis, so it may pass
/// through a box it overlaps neither before nor after the move.
bool moveMayCross(const b2AABB& a, b2Vec2 d);

/// The fraction of the move at which box `a`, moved by `d`, first overlaps box `b`, when it
/// overlaps `b` neither before nor after the move; nothing otherwise.
std::optional<float> crossedAt(const b2AABB& a, b2Vec2 d, const b2AABB& b);

} // namespace gw::detail

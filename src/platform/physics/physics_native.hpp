#pragma once
// Engine-internal: the Box2D side of bodies and shapes. Included only by the physics sources;
// the game sees Body2D and BoxShape2D.

#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"

#include <box2d/box2d.h>

#include <cstdint>

namespace gw {

/// The one conversion between world units (everything above the bridge: positions, sizes,
/// velocities, gravity, impulses) and Box2D metres. Masses are the bodies' own in both, so an
/// impulse (mass x velocity) scales like a length.
struct UnitScale {
    float metresPerUnit = 1;

    b2Vec2 toMetres(Vec2 v) const { return {v.x * metresPerUnit, v.y * metresPerUnit}; }
    b2Vec2 toMetres(float x, float y) const { return {x * metresPerUnit, y * metresPerUnit}; }
    float toMetres(float length) const { return length * metresPerUnit; }
    Vec2 toUnits(b2Vec2 v) const { return {v.x / metresPerUnit, v.y / metresPerUnit}; }
    float toUnits(float length) const { return length / metresPerUnit; }
};

/// One b2Body: a Body2D's, or the static body of a shape whose object has no Body2D.
struct Body2D::Native {
    // Ordered so that nothing pads: one a body, 48 bytes.
    b2Body* body = nullptr;
    SceneObject* object = nullptr;
    Body2D* owner = nullptr;               ///< null for a lone shape's static body
    UnitScale scale;                       ///< the world's, fixed while any body exists
    std::uint32_t slot = 0;                ///< index in the world's body list (where and when it last moved)
    std::uint32_t frozenSlot = kNotFrozen; ///< index in the world's list of bodies with frozen axes
    static constexpr std::uint32_t kNotFrozen = ~std::uint32_t{0};
    /// Whether rotation is fixed changed since Box2D last heard (settleFixedRotation tells it).
    bool rotationPending = false;
    b2Vec2 held{0, 0}; ///< coordinates kept on frozen position axes, in metres (read only while frozen)
};

/// One b2Fixture of a BoxShape2D. `incarnation` changes with every fixture made, so a queued
/// contact can tell whether it still names the fixture that exists now.
struct BoxShape2D::Native {
    // Ordered so that nothing pads: one a shape, 40 bytes.
    BoxShape2D* shape = nullptr;
    b2Fixture* fixture = nullptr;
    Body2D::Native* body = nullptr;
    std::uint32_t incarnation = 0;
    /// Below the box's narrowest side with skins, in metres, a little short of it: its bounds are
    /// at least this wide and high however the body is turned (a move this short crosses nothing).
    float shortSide = 0;
    // The hooks declared by the object's components, cached: components are only ever added,
    // so a changed count is the one sign the cache is stale.
    std::uint16_t objectHooks = 0;
    static_assert(kHookPointerUp <= 0xFFFF, "every hook bit fits the cache");
    bool ownsBody = false;
    std::uint32_t componentsSeen = 0;

    std::uint32_t hooks() {
        const auto& comps = shape->object().components();
        if (comps.size() != componentsSeen) {
            std::uint32_t all = 0;
            for (const auto& c : comps) all |= c->type().hooks();
            objectHooks = static_cast<std::uint16_t>(all);
            componentsSeen = static_cast<std::uint32_t>(comps.size());
        }
        return objectHooks;
    }
};
// Their sizes with 64-bit pointers: a field added or moved shows here first.
static_assert(sizeof(void*) != 8 || (sizeof(Body2D::Native) == 48 && sizeof(BoxShape2D::Native) == 40));

/// b2 angle (radians) from the object's z rotation (degrees), and back.
inline float radiansFromDegrees(float d) { return d * (b2_pi / 180.0f); }
inline float degreesFromRadians(float r) { return r * (180.0f / b2_pi); }

} // namespace gw

namespace gw {
/// Gives a dynamic body its Body2D's mass whatever its shapes (Box2D would take it from their
/// areas), keeping the inertia the shapes give in proportion. Call after every shape change.
void applyMass(Body2D::Native& body);
/// Tells Box2D a pending change of whether the body's rotation is fixed (see setConstraints).
void settleFixedRotation(Body2D::Native& body);
} // namespace gw

#pragma once
// The 2D physics world (Box2D underneath). The engine drives it once per fixed step, in this
// order: pushPositions, (physics-step hooks run), step, dispatchContacts, pullPositions.
// Body2D and BoxShape2D components register themselves with it. Everything it takes and gives
// is in world units; Box2D works in metres, one scale apart (metresPerUnit).

#include "platform/core/math.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace gw {

class Body2D;
class BoxShape2D;
class Engine;
class PhysicsSettings;

/// The largest magnitude of a physics value (coordinate, size, speed, scale): far beyond any
/// scene, far below where Box2D's float arithmetic overflows into values it asserts on.
constexpr float kMaxPhysicsMagnitude = 1e6f;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Positions written by code since the last step reach the bodies (velocities kept); static
    /// triggers a move jumped over are queued as contacts that began and ended on the way. False,
    /// with `problem` naming the object, when a position or a velocity is not finite or beyond
    /// kMaxPhysicsMagnitude: Box2D cannot step it, so the world must not step again.
    bool pushPositions(std::string& problem);
    /// Advances the world by `dt` seconds; contact callbacks only queue.
    void step(float dt);
    /// Delivers the queued trigger contacts: begins, continues (every touching pair), ends.
    void dispatchContacts();
    /// Body positions back to their objects; objects beyond the lower or left world bound are
    /// destroyed.
    void pullPositions();
    /// Drops every queued contact and returns to the default settings (scene unload), without
    /// delivering anything; bodies leave with their components.
    void clear();

    /// Box2D metres per game unit. Box2D moves a body at most 2 m a step and is at ease with
    /// moving shapes of 0.1 to 10 m: at 1/16 the fastest thing in the game (an arrow near the end
    /// of its life, about 9 units a step) moves about a quarter of that limit, and heroes (4 x 8
    /// units) measure 0.25 x 0.5 m. A power of two, so conversions are exact.
    static constexpr float kDefaultMetresPerUnit = 1.0f / 16;
    float metresPerUnit() const;
    /// Changes the scale; refused (false) for a value that is not finite and positive, or once
    /// the world holds bodies (they were made at the old one).
    bool setMetresPerUnit(float metresPerUnit);

    /// Gravity in world units per second squared (the live PhysicsSettings', or (0, -9.81)).
    Vec2 gravity() const;
    /// Bodies in the world, including the static bodies of shapes without a Body2D.
    std::size_t bodyCount() const;
    /// Trigger pairs touching after the last step.
    std::size_t touchingTriggerCount() const;
    /// Pairs Box2D keeps now (fattened boxes overlapping, touching or not): its per-step work.
    std::size_t contactCount() const;
    /// Fixed steps taken since the world was made (a baseline world can step in lockstep).
    std::uint64_t stepCount() const;

    struct Impl;

private:
    friend class Body2D;
    friend class BoxShape2D;
    friend class PhysicsSettings;
    // Engine-side: the physics components call these as their objects enter and leave the live
    // hierarchy. Removal ends the contacts of what is removed (the partners get their contact end).
    /// Creates the body of a Body2D and moves onto it the live shapes of its object.
    void addBody(Body2D& body);
    /// A Body2D's constraints changed (frozen axes are held at every push and pull).
    void constraintsChanged(Body2D& body);
    /// Code set a Body2D's velocity (one out of range stops the world at the next push).
    void velocityChanged(Body2D& body);
    /// Removes a Body2D's body; `final` (component deletion) also frees its native state.
    void removeBody(Body2D& body, bool final);
    /// Creates a shape's fixture on its object's body (or on a static body of its own).
    void addShape(BoxShape2D& shape);
    void removeShape(BoxShape2D& shape, bool final);
    /// A settings object went live: the first one sets gravity and the lower bound.
    void useSettings(const PhysicsSettings& settings);
    /// A settings object left: if it was the one in use, the defaults return.
    void dropSettings(const PhysicsSettings& settings);

    Impl& impl() { return *impl_; }
    std::unique_ptr<Impl> impl_;
};

} // namespace gw

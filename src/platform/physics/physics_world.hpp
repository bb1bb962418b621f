#pragma once
// The 2D physics world (Box2D underneath). The engine drives it once per fixed step, in this
// order: pushPositions, (physics-step hooks run), step, dispatchContacts, pullPositions.
// Body2D and BoxShape2D components register themselves with it.

#include <memory>

namespace gw {

class Engine;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();

    /// Positions written by code since the last step reach the bodies (velocities kept).
    void pushPositions();
    /// Advances the world by `dt` seconds; contact callbacks only queue.
    void step(float dt);
    /// Delivers the queued trigger contacts: begins, continues (every touching pair), ends.
    void dispatchContacts();
    /// Body positions back to their objects; objects below the lower world bound are destroyed.
    void pullPositions();
    /// Drops every body and queued contact (scene unload), without delivering anything.
    void clear();

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    std::unique_ptr<Impl> impl_;
};

} // namespace gw

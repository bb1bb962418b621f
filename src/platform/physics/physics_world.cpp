// Placeholder world: no bodies yet. Replaced by the Box2D bridge.
#include "platform/physics/physics_world.hpp"

namespace gw {

struct PhysicsWorld::Impl {};

PhysicsWorld::PhysicsWorld(Engine&) : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::pushPositions() {}
void PhysicsWorld::step(float) {}
void PhysicsWorld::dispatchContacts() {}
void PhysicsWorld::pullPositions() {}
void PhysicsWorld::clear() {}

} // namespace gw

/*
 * Builds a Box2D world of boxes and advances it in one of two ways over the same body list. For
 * walking bodies, frame() shifts positions itself and turns elapsed time into fixed steps. For
 * mirrored ones, place() copies positions and velocities in, and the caller then asks steps() for
 * the stepping. place() leaves null entries for bodies it removed while frame() expects a body in
 * each entry it visits, so the two ways are not for the same world.
 */
#include "bare_sensor_world.hpp"

#include "platform/physics/physics_world.hpp"

namespace gwbench {

namespace {
constexpr float kShapeSkin = 0.01f; // world units, as the engine keeps it

b2PolygonShape boxOf(const BareSensorWorld& w, b2Vec2 half, b2Vec2 offset) {
    b2PolygonShape box;
    const b2Vec2 h = w.metres(half);
    box.SetAsBox(h.x, h.y, w.metres(offset), 0);
    // A polygon starts with Box2D's own radius in metres, and SetAsBox leaves it alone. The skin
    // replaces it, scaled like the box, so their proportion holds at any scale.
    box.m_radius = w.metres(b2Vec2(kShapeSkin, 0)).x;
    return box;
}
} // namespace

void BareSensorWorld::CountingListener::BeginContact(b2Contact* c) {
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++begins;
}

const float BareSensorWorld::kEngineScale = gw::PhysicsWorld::kDefaultMetresPerUnit;

BareSensorWorld::BareSensorWorld(float wrapBelow, float wrapBy, float metresPerUnit)
    : world_(b2Vec2(0, -9.81f * metresPerUnit)), metres_(metresPerUnit), wrapBelow_(wrapBelow), wrapBy_(wrapBy) {
    world_.SetContactListener(&listener_);
    world_.SetAllowSleeping(false); // as the engine: bodies moved by position writes
}

void BareSensorWorld::add(b2Vec2 at, float hx, float hy, float speed) {
    addEnemy(at, b2Vec2(hx, hy), b2Vec2(0, 0));
    // Bodies that came from addEnemy() have no speed entry yet, so resize fills the gap with 0:
    // two addEnemy() calls and then add() give {0, 0, speed}.
    speeds_.resize(bodies_.size());
    speeds_.back() = speed;
}

void BareSensorWorld::addEnemy(b2Vec2 at, b2Vec2 half, b2Vec2 offset) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.fixedRotation = true;
    def.position = metres(at);
    b2Body* b = world_.CreateBody(&def);
    const b2PolygonShape box = boxOf(*this, half, offset);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.isSensor = true;
    b->CreateFixture(&fd);
    bodies_.push_back(b);
}

void BareSensorWorld::addStatic(b2Vec2 at, float hx, float hy, bool sensor) {
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = metres(at);
    b2Body* b = world_.CreateBody(&def);
    const b2PolygonShape box = boxOf(*this, b2Vec2(hx, hy), b2Vec2(0, 0));
    b2FixtureDef fd;
    fd.shape = &box;
    fd.isSensor = sensor;
    b->CreateFixture(&fd);
}

void BareSensorWorld::place(const std::vector<Placement>& placements) {
    for (std::size_t i = 0; i < bodies_.size() && i < placements.size(); ++i) {
        b2Body* b = bodies_[i];
        if (!b) continue;
        const Placement& p = placements[i];
        if (!p.live) {
            world_.DestroyBody(b);
            // The slot is emptied, not erased, so later bodies keep the index that pairs them with
            // their placements.
            bodies_[i] = nullptr;
            continue;
        }
        const b2Vec2 at = metres(p.at);
        if (at != b->GetPosition()) b->SetTransform(at, 0);
        b->SetLinearVelocity(metres(p.velocity));
    }
}

void BareSensorWorld::frame(double dt) {
    const float step = static_cast<float>(dt);
    for (std::size_t i = 0; i < bodies_.size() && i < speeds_.size(); ++i) {
        b2Vec2 p = bodies_[i]->GetPosition();
        p.x -= speeds_[i] * step * metres_;
        if (p.x < wrapBelow_ * metres_) p.x += wrapBy_ * metres_;
        bodies_[i]->SetTransform(p, 0);
    }
    accumulator_ += dt;
    int due = 0;
    constexpr double kStep = 0.02;
    // The small tolerance keeps rounding from delaying a step. At 1/60 s a frame, six frames make
    // 0.1 s and must give 5 steps: none in the first, one in each of the rest, the last with a
    // remainder of almost exactly 0.02.
    while (accumulator_ + 1e-7 >= kStep) {
        accumulator_ -= kStep;
        ++due;
    }
    steps(due);
}

void BareSensorWorld::steps(int count) {
    constexpr float kStep = 0.02f; // the engine's fixed step
    for (int i = 0; i < count; ++i) world_.Step(kStep, 8, 3);
}

} // namespace gwbench

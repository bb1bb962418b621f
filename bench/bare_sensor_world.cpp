#include "bare_sensor_world.hpp"

namespace gwbench {

void BareSensorWorld::CountingListener::BeginContact(b2Contact* c) {
    if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) ++begins;
}

BareSensorWorld::BareSensorWorld(float wrapBelow, float wrapBy)
    : world_(b2Vec2(0, -9.81f)), wrapBelow_(wrapBelow), wrapBy_(wrapBy) {
    world_.SetContactListener(&listener_);
    world_.SetAllowSleeping(false); // as the engine: bodies moved by position writes
}

void BareSensorWorld::add(b2Vec2 at, float hx, float hy, float speed) {
    addEnemy(at, b2Vec2(hx, hy), b2Vec2(0, 0));
    speeds_.resize(bodies_.size());
    speeds_.back() = speed;
}

void BareSensorWorld::addEnemy(b2Vec2 at, b2Vec2 half, b2Vec2 offset) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.fixedRotation = true;
    def.position = at;
    b2Body* b = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(half.x, half.y, offset, 0);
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
    def.position = at;
    b2Body* b = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(hx, hy);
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
            bodies_[i] = nullptr;
            continue;
        }
        if (p.at != b->GetPosition()) b->SetTransform(p.at, 0);
        b->SetLinearVelocity(p.velocity);
    }
}

void BareSensorWorld::frame(double dt) {
    const float step = static_cast<float>(dt);
    for (std::size_t i = 0; i < bodies_.size() && i < speeds_.size(); ++i) {
        b2Vec2 p = bodies_[i]->GetPosition();
        p.x -= speeds_[i] * step;
        if (p.x < wrapBelow_) p.x += wrapBy_;
        bodies_[i]->SetTransform(p, 0);
    }
    accumulator_ += dt;
    int due = 0;
    constexpr double kStep = 0.02;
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

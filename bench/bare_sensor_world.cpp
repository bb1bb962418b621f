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
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.gravityScale = 0;
    def.position = at;
    b2Body* b = world_.CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(hx, hy);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.density = 1;
    fd.isSensor = true;
    b->CreateFixture(&fd);
    bodies_.push_back(b);
    speeds_.push_back(speed);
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

void BareSensorWorld::frameAt(const std::vector<b2Vec2>& positions, double dt) {
    for (std::size_t i = 0; i < bodies_.size() && i < positions.size(); ++i) bodies_[i]->SetTransform(positions[i], 0);
    steps(dt);
}

void BareSensorWorld::frame(double dt) {
    const float step = static_cast<float>(dt);
    for (std::size_t i = 0; i < bodies_.size(); ++i) {
        b2Vec2 p = bodies_[i]->GetPosition();
        p.x -= speeds_[i] * step;
        if (p.x < wrapBelow_) p.x += wrapBy_;
        bodies_[i]->SetTransform(p, 0);
    }
    steps(dt);
}

void BareSensorWorld::steps(double dt) {
    accumulator_ += dt;
    constexpr double kStep = 0.02;
    while (accumulator_ + 1e-7 >= kStep) {
        accumulator_ -= kStep;
        world_.Step(static_cast<float>(kStep), 8, 3);
    }
}

} // namespace gwbench

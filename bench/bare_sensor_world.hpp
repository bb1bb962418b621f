#pragma once
// The baseline the engine's physics is held to: a bare b2World of dynamic bodies without gravity,
// each with one sensor box, walked towards decreasing x by position writes at their own speeds
// (wrapped back to the right past a bound) and stepped on the engine's fixed 0.02 s clock.

#include <box2d/box2d.h>

#include <vector>

namespace gwbench {

class BareSensorWorld {
public:
    BareSensorWorld(float wrapBelow, float wrapBy);
    BareSensorWorld(const BareSensorWorld&) = delete;
    BareSensorWorld& operator=(const BareSensorWorld&) = delete;

    /// A body with a sensor box of half extents (hx, hy) at `at`, walking at `speed`.
    void add(b2Vec2 at, float hx, float hy, float speed);
    /// A static box (the scene's ground, stairs and zones) centred at `at`.
    void addStatic(b2Vec2 at, float hx, float hy, bool sensor);
    /// One frame of `dt` seconds: position writes, then as many fixed steps as the clock asks.
    void frame(double dt);
    /// One frame with the bodies placed at the given positions (those the game's enemies reached),
    /// so both worlds see the same overlaps.
    void frameAt(const std::vector<b2Vec2>& positions, double dt);
    /// Sensor contacts begun so far.
    long begins() const { return listener_.begins; }

private:
    void steps(double dt);
    struct CountingListener final : b2ContactListener {
        void BeginContact(b2Contact* c) override;
        long begins = 0;
    };

    b2World world_;
    CountingListener listener_;
    std::vector<b2Body*> bodies_;
    std::vector<float> speeds_;
    double accumulator_ = 0;
    float wrapBelow_, wrapBy_;
};

} // namespace gwbench

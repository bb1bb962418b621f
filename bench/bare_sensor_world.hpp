#pragma once
// The baseline the engine's physics is held to: a bare b2World of dynamic bodies without gravity,
// each with one sensor box, beside static boxes. Either the bodies walk by themselves (towards
// decreasing x by position writes at their own speeds, wrapped back to the right past a bound,
// stepped on the engine's fixed 0.02 s clock), or they mirror a game: placed where the game's
// enemies stand and stepped exactly when the game's world steps, so both do the same Box2D work.
// Everything is given in world units and handed to Box2D in metres at the engine's scale, with
// the engine's polygon skin, so both worlds keep the same pairs.

#include <box2d/box2d.h>

#include <cstddef>
#include <vector>

namespace gwbench {

class BareSensorWorld {
public:
    /// Walking bodies that pass `wrapBelow` jump `wrapBy` to the right; `metresPerUnit` as the
    /// engine's world is set (its default unless a benchmark changes it).
    explicit BareSensorWorld(float wrapBelow = -60, float wrapBy = 240, float metresPerUnit = kEngineScale);
    static const float kEngineScale;
    BareSensorWorld(const BareSensorWorld&) = delete;
    BareSensorWorld& operator=(const BareSensorWorld&) = delete;

    /// A walking body with a sensor box of half extents (hx, hy) at `at`, at `speed`.
    void add(b2Vec2 at, float hx, float hy, float speed);
    /// A mirrored enemy: a body at `at` with a sensor box of half extents `half` centred at `offset`.
    void addEnemy(b2Vec2 at, b2Vec2 half, b2Vec2 offset);
    /// A static box (the scene's ground, stairs and zones) centred at `at`.
    void addStatic(b2Vec2 at, float hx, float hy, bool sensor);
    /// Where an enemy of the game stands and how fast its body moves; `live` false once it is gone.
    struct Placement {
        b2Vec2 at{0, 0}, velocity{0, 0};
        bool live = false;
    };
    /// Enemy bodies (in the order added) to the given placements: a position write only where a
    /// body moved (as the engine does); the bodies of enemies gone leave the world.
    void place(const std::vector<Placement>& placements);
    /// One walking frame of `dt` seconds: position writes, then as many fixed steps as the clock asks.
    void frame(double dt);
    /// `count` fixed steps of 0.02 s.
    void steps(int count);
    /// Box2D's metres for a point in world units.
    b2Vec2 metres(b2Vec2 units) const { return b2Vec2(units.x * metres_, units.y * metres_); }
    /// Sensor contacts begun so far.
    long begins() const { return listener_.begins; }
    /// Pairs Box2D keeps now (fattened boxes overlapping, touching or not).
    std::size_t contactCount() const { return static_cast<std::size_t>(world_.GetContactCount()); }

private:
    struct CountingListener final : b2ContactListener {
        void BeginContact(b2Contact* c) override;
        long begins = 0;
    };

    b2World world_;
    CountingListener listener_;
    std::vector<b2Body*> bodies_; // null once a mirrored enemy is gone
    std::vector<float> speeds_;   // world units per second
    float metres_;                // metres per world unit
    double accumulator_ = 0;
    float wrapBelow_, wrapBy_;
};

} // namespace gwbench

#pragma once
// Test scaffolding for physics: a component that records the trigger contacts it gets and can
// act inside them, and a small scene builder around an engine running one physics step a frame.

#include "platform/core/engine.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"

#include <optional>
#include <string>
#include <vector>

namespace gwtest {

class ContactProbe final : public gw::Component {
    GW_COMPONENT(ContactProbe)
public:
    static void reflect(gw::TypeBuilder<ContactProbe>& t);
    void onTriggerEnter(gw::SceneObject& other) override;
    void onTriggerStay(gw::SceneObject& other) override;
    void onTriggerExit(gw::SceneObject& other) override;

    enum class Act { None, DestroyOther, HideOther, MoveOtherAway, MoveSelfAway, MoveAndDestroyOther };
    Act onEnter = Act::None; ///< what to do inside the first begin
    int enters = 0, stays = 0, exits = 0;
    std::vector<std::string> log;               ///< "enter:Name", "stay:Name", "exit:Name"
    std::vector<std::string>* mirror = nullptr; ///< also written here (outlives a destroyed probe)

private:
    void record(std::string entry);
};

/// Applies an impulse every physics step.
class Pusher final : public gw::Component {
    GW_COMPONENT(Pusher)
public:
    static void reflect(gw::TypeBuilder<Pusher>&) {}
    void fixedUpdate() override { getComponent<gw::Body2D>()->addImpulse(impulse); }
    gw::Vec2 impulse;
};

struct PhysicsScene {
    PhysicsScene();
    /// One frame of exactly one physics step.
    void step(int steps = 1);
    /// A live object at `pos` with a box shape; a Body2D of `type` unless `type` is empty.
    gw::SceneObject* box(const std::string& name, gw::Vec3 pos, gw::Vec2 size, bool trigger,
                         std::optional<gw::BodyType> type = gw::BodyType::Dynamic, float gravityScale = 0,
                         gw::SceneObject* parent = nullptr);
    ContactProbe* probe(gw::SceneObject* o) { return o->addComponent<ContactProbe>(); }

    gw::Engine engine;
    gw::Scene& scene;
};

} // namespace gwtest

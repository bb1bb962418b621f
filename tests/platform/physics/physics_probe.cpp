/*
 * Records trigger contacts as text and counters, and can make one scene change from inside a begin
 * callback, while the physics step is still running. PhysicsScene owns the engine, adds boxes to
 * its scene and advances it frame by frame; the callbacks then fill the probes a test reads.
 */
#include "physics_probe.hpp"

GW_DEFINE_COMPONENT(gwtest::ContactProbe)
GW_DEFINE_COMPONENT(gwtest::Pusher)

namespace gwtest {

namespace {
gw::Engine::Options quiet() {
    gw::Engine::Options o;
    o.seed = 99;
    o.quietLog = true;
    o.contractChecks = false;
    return o;
}
} // namespace

void ContactProbe::reflect(gw::TypeBuilder<ContactProbe>&) {}

void ContactProbe::record(std::string entry) {
    // The mirror gets its copy first, because the next line moves the text away.
    if (mirror) mirror->push_back(entry);
    log.push_back(std::move(entry));
}

void ContactProbe::onTriggerEnter(gw::SceneObject& other) {
    ++enters;
    record("enter:" + other.name());
    // Taken out and cleared before it runs, so an armed action happens once and a later begin only
    // records.
    const Act act = onEnter;
    onEnter = Act::None;
    switch (act) {
    case Act::DestroyOther: scene().destroy(other); break;
    case Act::HideOther: other.setActive(false); break;
    case Act::MoveOtherAway: other.setPosition({100, 100, 0}); break;
    case Act::MoveSelfAway: object().setPosition({-100, -100, 0}); break;
    case Act::MoveAndDestroyOther:
        other.setPosition({100, 100, 0});
        scene().destroy(other);
        break;
    case Act::None: break;
    }
}

void ContactProbe::onTriggerStay(gw::SceneObject& other) {
    ++stays;
    record("stay:" + other.name());
}

void ContactProbe::onTriggerExit(gw::SceneObject& other) {
    ++exits;
    record("exit:" + other.name());
}

// The scene reference points into the engine, so `engine` must stay declared before `scene`.
PhysicsScene::PhysicsScene() : engine(quiet()), scene(engine.scene()) {}

void PhysicsScene::step(int steps) {
    for (int i = 0; i < steps; ++i) engine.runFrame(0.02);
}

gw::SceneObject* PhysicsScene::box(const std::string& name, gw::Vec3 pos, gw::Vec2 size, bool trigger,
                                   std::optional<gw::BodyType> type, float gravityScale, gw::SceneObject* parent) {
    gw::SceneObject* o = scene.createObject(name, parent);
    o->setPosition(pos);
    if (type) {
        auto* b = o->addComponent<gw::Body2D>();
        b->setBodyType(*type);
        b->setGravityScale(gravityScale);
    }
    auto* s = o->addComponent<gw::BoxShape2D>();
    s->setSize(size);
    s->setTrigger(trigger);
    return o;
}

} // namespace gwtest

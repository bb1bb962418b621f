#pragma once
// Small components for the engine's own tests: they record what the engine calls on them.

#include "platform/core/component.hpp"
#include "platform/core/singleton.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/type_builder.hpp"

#include <string>
#include <vector>

namespace gwtest {

/// Every hook call, in order, as "name:hook".
std::vector<std::string>& hookLog();

class Recorder final : public gw::Component {
    GW_COMPONENT(Recorder)
public:
    static void reflect(gw::TypeBuilder<Recorder>& t);
    void awake() override { hookLog().push_back(label + ":awake"); }
    void start() override { hookLog().push_back(label + ":start"); }
    void update() override {
        hookLog().push_back(label + ":update");
        if (cloneOnUpdate.exists() && !cloned) {
            cloned = true;
            scene().clone(*cloneOnUpdate, {});
        }
    }
    void ping() {
        hookLog().push_back(label + ":ping");
        ++pings;
    }

    std::string label = "r";
    gw::Ref<gw::SceneObject> cloneOnUpdate;
    int pings = 0; // not serialized: a clone starts at 0
    bool cloned = false;
};

/// Serialized and private fields, and references, for clone tests.
class Holder final : public gw::Component {
    GW_COMPONENT(Holder)
public:
    static void reflect(gw::TypeBuilder<Holder>& t);
    int publicCount = 0;
    float speed = 0;
    std::vector<gw::Ref<gw::SceneObject>> things;
    gw::Ref<gw::SceneObject> anchor;
    gw::Ref<Holder> peer;
    int privateCount = 7; // not serialized
    static gw::Singleton<Holder> instance;
    void awake() override {
        if (!instance.exists()) instance = this;
    }
};

/// Engine with a quiet log and a fixed seed, and the test types known by name.
gw::Engine::Options quietOptions();
void registerTestTypes();

} // namespace gwtest

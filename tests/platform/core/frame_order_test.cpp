// One frame's phases in the order Engine::runFrame documents: input, physics steps with their
// contacts, pointer events, first-frame then per-frame hooks, scheduled calls then routines,
// destruction, and last a requested scene load. One probe takes part in every phase of one frame.
#include "platform/core/engine.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/physics/box_shape2d.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace gwtest {
namespace {

std::vector<std::string>& phases() {
    static std::vector<std::string> log;
    return log;
}

class PhaseProbe final : public gw::Component {
    GW_COMPONENT(PhaseProbe)
public:
    static void reflect(gw::TypeBuilder<PhaseProbe>& t) {
        t.field("label", &PhaseProbe::label).method("due", &PhaseProbe::due);
    }
    void awake() override { phases().push_back(label + " awake"); }
    void start() override {
        phases().push_back("start");
        scheduleCall("due", 0);
        startRoutine(steps());
    }
    void update() override { phases().push_back("update"); }
    void fixedUpdate() override {
        // The axis set before the frame is already gathered when the first physics step runs.
        phases().push_back("physics step, axis " + std::to_string(engine().input().axis("Horizontal")));
    }
    void onTriggerEnter(gw::SceneObject& other) override { phases().push_back("contact " + other.name()); }
    void onTap() override { phases().push_back("tap"); }
    void onDestroy() override { phases().push_back(label + " destroyed"); }
    void due() {
        phases().push_back("scheduled call");
        scene().destroy(object());
        engine().requestSceneLoad(0);
    }

    std::string label = "probe";

private:
    gw::Routine steps() {
        co_yield 0; // the first resume is the engine's, in the routine phase
        phases().push_back("routine");
    }
};

GW_DEFINE_COMPONENT(gwtest::PhaseProbe)

TEST(FrameOrder, EveryPhaseOfOneFrameRunsInItsDocumentedPlace) {
    PhaseProbe::staticType();
    const auto dir = std::filesystem::temp_directory_path() / ("gw-frame-order-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string next = (dir / "next.json").string();
    std::ofstream(next)
        << R"({"objects": [{"name": "Next", "components": [{"type": "PhaseProbe", "label": "next"}]}]})";

    gw::Engine::Options options;
    options.seed = 7;
    options.quietLog = true;
    gw::Engine engine(options);
    engine.setScenePaths({next});
    gw::Scene& scene = engine.scene();

    gw::SceneObject* probe = scene.createObject("Probe");
    probe->addComponent<gw::Body2D>()->setGravityScale(0);
    auto* shape = probe->addComponent<gw::BoxShape2D>();
    shape->setSize({1, 1});
    shape->setTrigger(true);
    probe->addComponent<PhaseProbe>();
    gw::SceneObject* zone = scene.createObject("Zone");
    zone->addComponent<gw::BoxShape2D>()->setSize({2, 2});
    zone->getComponent<gw::BoxShape2D>()->setTrigger(true);

    engine.input().setAxis("Horizontal", 1);
    engine.input().queueDirect({gw::PointerEvent::Kind::Tap, probe->handle()});
    phases().clear();
    engine.runFrame(0.02); // exactly one physics step

    EXPECT_EQ(phases(),
              (std::vector<std::string>{"physics step, axis 1.000000", "contact Zone", "tap", "start", "update",
                                        "scheduled call", "routine", "probe destroyed", "next awake"}));
    EXPECT_NE(engine.scene().findByPath("/Next"), nullptr);
    EXPECT_EQ(engine.scene().findByPath("/Probe"), nullptr);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace gwtest

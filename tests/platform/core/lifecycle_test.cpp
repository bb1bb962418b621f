// Hook order within a frame, for objects that exist at load and objects cloned mid-frame.
#include "test_components.hpp"

#include <gtest/gtest.h>

using gwtest::hookLog;
using gwtest::Recorder;

namespace {

std::vector<std::string> take() {
    auto v = hookLog();
    hookLog().clear();
    return v;
}

TEST(Lifecycle, CreationInsideAddFirstFrameBeforeUpdateInCreationOrder) {
    gw::Engine engine(gwtest::quietOptions());
    hookLog().clear();
    auto* a = engine.scene().createObject("A")->addComponent<Recorder>();
    a->label = "a";
    auto* b = engine.scene().createObject("B")->addComponent<Recorder>();
    b->label = "b";
    // Creation hooks ran inside addComponent (labels were set after, so they read "r").
    EXPECT_EQ(take(), (std::vector<std::string>{"r:awake", "r:awake"}));
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:start", "b:start", "a:update", "b:update"}));
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"a:update", "b:update"}));
}

TEST(Lifecycle, CloneMadeInUpdateWakesInsideCloneAndStartsNextFrame) {
    gw::Engine engine(gwtest::quietOptions());
    gw::Scene& s = engine.scene();
    gw::SceneObject* tmpl = s.createTemplate("T");
    tmpl->addComponent<Recorder>()->label = "clone";
    auto* spawner = s.createObject("S")->addComponent<Recorder>();
    spawner->label = "s";
    spawner->cloneOnUpdate = tmpl;
    hookLog().clear();
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"s:start", "s:update", "clone:awake"}));
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"clone:start", "s:update", "clone:update"}));
}

TEST(Lifecycle, InactiveObjectsWaitForActivation) {
    gw::Engine engine(gwtest::quietOptions());
    gw::SceneObject* o = engine.scene().createObject("Hidden");
    o->setActive(false);
    hookLog().clear();
    auto* r = o->addComponent<Recorder>();
    r->label = "h";
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(take().empty());
    o->setActive(true);
    EXPECT_EQ(take(), (std::vector<std::string>{"h:awake"}));
    engine.runFrame(1.0 / 60);
    EXPECT_EQ(take(), (std::vector<std::string>{"h:start", "h:update"}));
    // Hiding a parent stops the child's hooks.
    gw::SceneObject* parent = engine.scene().createObject("P");
    o->setParent(parent);
    parent->setActive(false);
    engine.runFrame(1.0 / 60);
    EXPECT_TRUE(take().empty());
}

} // namespace

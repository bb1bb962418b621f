// Hook order within a frame, for objects that exist at load and objects cloned mid-frame.
#include "test_components.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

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

TEST(Lifecycle, ComponentsStillWaitingOutliveTheStartQueueShrinkingAfterACrowd) {
    // A crowd far beyond the queue's starting room, two of them hidden between creation and
    // their first frame: the queue gives its room back with those two still in it.
    gw::Engine engine(gwtest::quietOptions());
    constexpr int kCrowd = 3000;
    std::vector<gw::SceneObject*> crowd;
    for (int i = 0; i < kCrowd; ++i) {
        gw::SceneObject* o = engine.scene().createObject("C");
        o->addComponent<Recorder>()->label = "c" + std::to_string(i);
        crowd.push_back(o);
    }
    crowd[2500]->setActive(false);
    crowd[10]->setActive(false);
    hookLog().clear();
    engine.runFrame(1.0 / 60);
    const auto first = take();
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](const std::string& h) { return h.ends_with(":start"); }),
              kCrowd - 2);
    crowd[2500]->setActive(true);
    crowd[10]->setActive(true);
    engine.runFrame(1.0 / 60);
    std::vector<std::string> starts;
    for (const std::string& h : take())
        if (h.ends_with(":start")) starts.push_back(h);
    EXPECT_EQ(starts, (std::vector<std::string>{"c10:start", "c2500:start"}));
}

} // namespace

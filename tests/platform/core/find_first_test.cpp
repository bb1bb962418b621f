// findFirst answers from what is in the scene now: the earliest created live component of the type
// on an object active in the hierarchy, as components are added, cloned, hidden and destroyed
// after the first question (which the scene remembers the type's components from).
#include "test_components.hpp"

#include <gtest/gtest.h>

using gwtest::Holder;
using gwtest::Recorder;

TEST(FindFirst, FollowsComponentsThatComeAndGoAfterTheFirstQuestion) {
    gw::Engine engine(gwtest::quietOptions());
    gw::Scene& s = engine.scene();
    gw::SceneObject* tmpl = s.createTemplate("Enemy");
    tmpl->addComponent<Holder>();
    EXPECT_EQ(s.findFirst<Holder>(), nullptr) << "a template is never found";

    gw::SceneObject* first = s.clone(*tmpl, {});
    gw::SceneObject* second = s.clone(*tmpl, {1, 0, 0});
    EXPECT_EQ(s.findFirst<Holder>(), first->getComponent<Holder>());

    first->setActive(false);
    EXPECT_EQ(s.findFirst<Holder>(), second->getComponent<Holder>()) << "hidden objects are passed over";
    first->setActive(true);
    EXPECT_EQ(s.findFirst<Holder>(), first->getComponent<Holder>()) << "creation order, not the order shown again";

    // Added to a live object after the question, on a child, or by a clone of a live object.
    gw::SceneObject* plain = s.createObject("Plain");
    EXPECT_EQ(s.findFirst<Recorder>(), nullptr);
    auto* late = plain->addComponent<Recorder>();
    EXPECT_EQ(s.findFirst<Recorder>(), late);
    gw::SceneObject* copy = s.clone(*plain, {});
    s.destroy(*plain);
    EXPECT_EQ(s.findFirst<Recorder>(), late) << "still there until the end of the frame";
    s.flushDestroyed();
    EXPECT_EQ(s.findFirst<Recorder>(), copy->getComponent<Recorder>());

    s.destroy(*first);
    s.flushDestroyed();
    EXPECT_EQ(s.findFirst<Holder>(), second->getComponent<Holder>());
    gw::SceneObject* parent = s.createObject("Parent");
    gw::SceneObject* child = s.createObject("Child", parent);
    auto* onChild = child->addComponent<Holder>();
    s.destroy(*second);
    s.flushDestroyed();
    EXPECT_EQ(s.findFirst<Holder>(), onChild);
    parent->setActive(false);
    EXPECT_EQ(s.findFirst<Holder>(), nullptr) << "a hidden parent hides its child";
    parent->setActive(true);
    s.destroy(*parent); // the child goes with it
    s.flushDestroyed();
    EXPECT_EQ(s.findFirst<Holder>(), nullptr);
    gw::SceneObject* again = s.clone(*tmpl, {});
    EXPECT_EQ(s.findFirst<Holder>(), again->getComponent<Holder>());
}

TEST(FindFirst, ObjectsWithATypeComeOnceEachInCreationOrder) {
    gw::Engine engine(gwtest::quietOptions());
    gw::Scene& s = engine.scene();
    gw::SceneObject* a = s.createObject("A");
    gw::SceneObject* b = s.createObject("B");
    gw::SceneObject* hidden = s.createObject("Hidden");
    std::vector<const gw::SceneObject*> found;
    s.objectsWith(Holder::staticType(), found);
    EXPECT_TRUE(found.empty());
    // Components added later than the objects' creation, the later object's first.
    b->addComponent<Holder>();
    a->addComponent<Holder>();
    a->addComponent<Holder>();
    hidden->addComponent<Holder>();
    hidden->setActive(false);
    s.objectsWith(Holder::staticType(), found);
    EXPECT_EQ(found, (std::vector<const gw::SceneObject*>{a, b}));
    s.destroy(*a);
    s.flushDestroyed();
    hidden->setActive(true);
    s.objectsWith(Holder::staticType(), found);
    EXPECT_EQ(found, (std::vector<const gw::SceneObject*>{b, hidden}));
}

// A component added to an old object long after its creation (hundreds of objects later) keeps
// the creation number it was given then: later than every component made in between.
TEST(FindFirst, ComponentsAddedLongAfterTheirObjectKeepTheirCreationOrder) {
    gw::Engine engine(gwtest::quietOptions());
    gw::Scene& s = engine.scene();
    gw::SceneObject* old = s.createObject("Old");
    gw::SceneObject* tmpl = s.createTemplate("Filler");
    tmpl->addComponent<Recorder>();
    for (int i = 0; i < 300; ++i) s.clone(*tmpl, {});
    gw::SceneObject* middle = s.createObject("Middle");
    auto* inMiddle = middle->addComponent<Holder>();
    for (int i = 0; i < 300; ++i) s.clone(*tmpl, {});
    auto* late = old->addComponent<Holder>();
    EXPECT_EQ(s.findFirst<Holder>(), inMiddle) << "the old object's component came last";
    s.destroy(*middle);
    s.flushDestroyed();
    EXPECT_EQ(s.findFirst<Holder>(), late);
    // Another late one on a newer object: still ordered by when each was added.
    gw::SceneObject* newer = s.createObject("Newer");
    for (int i = 0; i < 300; ++i) s.clone(*tmpl, {});
    auto* later = newer->addComponent<Holder>();
    EXPECT_EQ(s.findFirst<Holder>(), late);
    s.destroy(*old);
    s.flushDestroyed();
    EXPECT_EQ(s.findFirst<Holder>(), later);
}

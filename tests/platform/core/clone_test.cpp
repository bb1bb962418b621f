// Clone: serialized fields copied, private ones at construction defaults, references inside the
// hierarchy remapped to the copies, references outside kept.
#include "test_components.hpp"

#include <gtest/gtest.h>

using gwtest::Holder;

TEST(Clone, CopiesSerializedFieldsRemapsInternalReferencesKeepsOthers) {
    gw::Engine engine(gwtest::quietOptions());
    gw::Scene& s = engine.scene();
    gw::SceneObject* outside = s.createObject("Outside");
    gw::SceneObject* tmpl = s.createTemplate("Enemy");
    tmpl->setTag("Enemy");
    gw::SceneObject* anchor = s.createTemplate("Anchor", tmpl);
    anchor->setLocalPosition({0, 2, 0});
    auto* h = tmpl->addComponent<Holder>();
    auto* childHolder = anchor->addComponent<Holder>();
    h->publicCount = 3;
    h->speed = 1.5f;
    // The 99 must not reach the clone: a plain copy of the whole component would carry it over,
    // while the check below expects the 7 that a newly built Holder has.
    h->privateCount = 99;
    h->anchor = anchor;
    h->peer = childHolder;
    // One list mixes a target outside the cloned hierarchy with one inside it, so remapping has to
    // be decided for each element, not for the list as a whole.
    h->things = {outside, anchor};

    gw::SceneObject* c = s.clone(*tmpl, {10, 5, 1});
    auto* ch = c->getComponent<Holder>();
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->publicCount, 3);
    EXPECT_EQ(ch->speed, 1.5f);
    EXPECT_EQ(ch->privateCount, 7);
    // Must hold before child(0) is used below, so a failure ends the test here.
    ASSERT_EQ(c->childCount(), 1u);
    EXPECT_EQ(ch->anchor.get(), c->child(0));
    EXPECT_EQ(ch->peer.get(), c->child(0)->getComponent<Holder>());
    EXPECT_EQ(ch->things[0].get(), outside);
    EXPECT_EQ(ch->things[1].get(), c->child(0));
    EXPECT_EQ(c->tag(), "Enemy");
    EXPECT_EQ(c->position(), (gw::Vec3{10, 5, 1}));
    // The child keeps its local offset {0, 2, 0} under the moved root, so its height is 5 + 2 = 7.
    EXPECT_EQ(c->child(0)->position(), (gw::Vec3{10, 7, 1}));
    EXPECT_EQ(c->rotation(), (gw::Vec3{}));
    // Templates are not found by look-ups; clones are.
    EXPECT_EQ(s.findAllWithTag("Enemy"), (std::vector<gw::SceneObject*>{c}));
    // Changing the template changes later clones only.
    h->speed = 3.0f;
    // ch was cloned while speed was 1.5 and holds its own value, so the write to the template
    // leaves it alone.
    EXPECT_EQ(ch->speed, 1.5f);
    EXPECT_EQ(s.clone(*tmpl, {})->getComponent<Holder>()->speed, 3.0f);
}

TEST(Clone, OfALiveObjectCopiesItsCurrentValues) {
    gw::Engine engine(gwtest::quietOptions());
    gw::Scene& s = engine.scene();
    gw::SceneObject* live = s.createObject("Live");
    live->setRotation({0, 180, 0});
    auto* h = live->addComponent<Holder>();
    h->publicCount = 42;
    gw::SceneObject* c = s.clone(*live, {1, 2, 3});
    EXPECT_EQ(c->getComponent<Holder>()->publicCount, 42);
    // The source is turned by 180, yet the clone's root starts unrotated: clone takes the position
    // it is given and does not carry over the root's rotation.
    EXPECT_EQ(c->rotation(), (gw::Vec3{}));
}

TEST(Transform, HalfTurnMirrorsChildrenAndRightAxisExactly) {
    gw::Engine engine(gwtest::quietOptions());
    gw::Scene& s = engine.scene();
    gw::SceneObject* hero = s.createObject("Hero");
    gw::SceneObject* hand = s.createObject("Hand", hero);
    hero->setPosition({5, 1, 0});
    hand->setLocalPosition({2, 0.5f, 0});
    EXPECT_EQ(hand->position(), (gw::Vec3{7, 1.5f, 0}));
    hero->setRotation({0, 180, 0});
    // A half turn about y negates the local x offset, giving 5 - 2 = 3, and leaves the height at 1
    // + 0.5. The comparison is with whole expected values, so z has to come out as 0, without the
    // residue a rounded sine of pi would leave.
    EXPECT_EQ(hand->position(), (gw::Vec3{3, 1.5f, 0}));
    EXPECT_EQ(hero->right(), (gw::Vec3{-1, 0, 0}));
    // Moving under a new parent keeps the world position.
    gw::SceneObject* canvas = s.createObject("Canvas");
    canvas->setPosition({100, 100, 0});
    hand->setParent(canvas);
    EXPECT_EQ(hand->position(), (gw::Vec3{3, 1.5f, 0}));
    // The local position is recomputed against the unrotated canvas: 3 - 100 = -97 and 1.5 - 100 =
    // -98.5.
    EXPECT_EQ(hand->localPosition(), (gw::Vec3{-97, -98.5f, 0}));
}

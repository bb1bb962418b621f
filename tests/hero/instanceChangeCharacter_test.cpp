/*
 * Checks how tapping a selection button puts a hero in play, and how a tap replaces a hero already
 * there. A first tap takes effect at once, while a later one changes the sign immediately and
 * finishes the swap about half a second on. The tests therefore assert some results right after
 * the tap and others only after running frames. Hero, spawn counter, attack button and markers are
 * all read back from the shared scene.
 */
#include "../enemies/graveyard.hpp"

#include "hero/changeCharacter.hpp"
#include "hero/instanceChangeCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"

using namespace game;

namespace gwtest {
namespace {

class Selection : public Graveyard {
protected:
    void tap(const char* path) {
        static_cast<gw::Component&>(*find(path).getComponent<instanceChangeCharacter>()).onTap();
    }
    changeCharacter& spawn() { return *find("/Managers").getComponent<changeCharacter>(); }
    gw::SceneObject* active() { return ControlActiveCharacter::activeHero(); }
    std::string signHero() { return find("/Sign/Labels/Hero").getComponent<gw::TextLabel>()->text(); }
    // Both children must be active, so a half-shown marker does not count as marked.
    bool marked(const char* path) { return find(path).child(0)->activeSelf() && find(path).child(1)->activeSelf(); }
    playerAttack& button() { return *find("/AttackButton").getComponent<playerAttack>(); }
    gw::FillImage& gauge() { return *find("/AttackButton").getComponent<gw::FillImage>(); }
};

TEST_F(Selection, FirstTapClonesAtTheSpawnPointAndLeavesTheButtonAlone) {
    // A value other than none, so that a reset like the one a swap makes would show up below.
    button()._statusAttack = statusAttack::timerChangeMoreAttack;
    find("/SelectMage").child(0)->setActive(true);
    tap("/SelectArcher");
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->name(), "Archer");
    EXPECT_EQ(active()->position(), find("/Spawn").position());
    EXPECT_EQ(spawn().countPlayerInScene, 1);
    EXPECT_TRUE(marked("/SelectArcher"));
    EXPECT_TRUE(find("/SelectMage").child(0)->activeSelf()) << "no other markers are hidden";
    EXPECT_EQ(signHero(), "HERO: Archer");
    EXPECT_EQ(button()._statusAttack, statusAttack::timerChangeMoreAttack);
}

TEST_F(Selection, SwapReplacesTheHeroHalfASecondLaterWhereItStoodAtTheTap) {
    tap("/SelectArcher");
    frames(1);
    gw::SceneObject& old = *active();
    const gw::Ref<gw::SceneObject> oldRef(&old); // `old` itself is freed once the swap has run
    // The non-zero z matters: the tap flattens the old hero to z 0, yet the new one must appear at
    // z 4, so the position has to be taken before the flattening.
    old.setPosition({2, 3, 4});
    gauge().setFillAmount(0.5f);
    tap("/SelectWarrior");
    EXPECT_EQ(old.position(), (gw::Vec3{2, 3, 0}));
    EXPECT_EQ(signHero(), "HERO: Warrior") << "the sign names the new hero at once";
    old.setPosition({9, 9, 0}); // moving during the half second changes nothing
    // At 0.02 s a frame, half a second is 25 frames: after 24 the old hero is still active, and
    // after 26 the swap must have run.
    frames(24);
    EXPECT_EQ(active(), &old);
    frames(2);
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->name(), "Warrior");
    EXPECT_EQ(active()->position(), (gw::Vec3{2, 3, 4}));
    EXPECT_TRUE(!oldRef.exists() || oldRef->destroyPending());
    EXPECT_EQ(spawn().countPlayerInScene, 2);
    EXPECT_EQ(button()._statusAttack, statusAttack::none);
    EXPECT_EQ(gauge().fillAmount(), 0.0f);
    EXPECT_TRUE(marked("/SelectWarrior"));
    EXPECT_FALSE(find("/SelectArcher").child(0)->activeSelf());
}

TEST_F(Selection, TwoTapsWithinHalfASecondBothCompleteAndTheLaterOneWins) {
    tap("/SelectArcher");
    frames(1);
    active()->setPosition({1, 0, 0});
    tap("/SelectMage");
    // The second tap lands 10 frames into the first one's wait, so the swaps fall due around
    // frames 25 and 35, and the 60 frames below cover both.
    frames(10);
    active()->setPosition({5, 0, 0});
    tap("/SelectWarrior");
    EXPECT_EQ(signHero(), "HERO: Warrior");
    frames(60);
    EXPECT_EQ(spawn().countPlayerInScene, 3);
    ASSERT_NE(active(), nullptr);
    EXPECT_EQ(active()->name(), "Warrior");
    // 5 is where the Archer stood at the second tap; 1 would mean the first tap's position was
    // used.
    EXPECT_EQ(active()->position().x, 5.0f);
    EXPECT_TRUE(marked("/SelectWarrior"));
    EXPECT_FALSE(find("/SelectMage").child(0)->activeSelf());
    std::size_t heroes = 0;
    scene().forEachObject([&](gw::SceneObject& o) { heroes += o.getComponent<playerAttribute>() != nullptr; });
    // One hero left means the Mage from the earlier swap was removed too, not just the Archer.
    EXPECT_EQ(heroes, 1u);
}

} // namespace
} // namespace gwtest

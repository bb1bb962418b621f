// Names and tags held as shared text: every holder keeps its own text whatever the others do
// (renamed, gone, assigned to itself), and a clone renamed leaves its template's name alone.
#include "platform/core/engine.hpp"
#include "platform/core/shared_text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

TEST(SharedText, EachHolderKeepsItsTextWhateverTheOthersDo) {
    auto first = std::make_unique<gw::SharedText>("HealthBarBackground");
    gw::SharedText copy = *first;
    gw::SharedText same("HealthBarBackground");
    gw::SharedText other("boy");
    EXPECT_TRUE(copy == same);
    EXPECT_FALSE(copy == other);
    first.reset(); // the first holder goes: the others keep the text
    EXPECT_EQ(copy.str(), "HealthBarBackground");
    same = other; // one holder takes another text: the rest keep theirs
    EXPECT_EQ(same.str(), "boy");
    EXPECT_EQ(copy.str(), "HealthBarBackground");
    const gw::SharedText& itself = copy;
    copy = itself; // assigned to itself, the last holder keeps it
    EXPECT_EQ(copy.str(), "HealthBarBackground");
    {
        gw::SharedText empty;
        EXPECT_EQ(empty.str(), "");
    }
    // Gone with its last holder, a text comes back anew.
    copy = other;
    EXPECT_EQ(gw::SharedText("HealthBarBackground").str(), "HealthBarBackground");
}

TEST(SharedText, ClonesShareTheirTemplatesNamesAndTagsUntilRenamed) {
    gw::Engine engine(gw::Engine::Options{.seed = 1, .quietLog = true});
    gw::Scene& scene = engine.scene();
    gw::SceneObject* enemy = scene.createTemplate("EnemyWithALongName");
    enemy->setTag("Enemy");
    scene.createTemplate("BarAnchorWithALongName", enemy);
    gw::SceneObject* a = scene.clone(*enemy, {0, 0, 0});
    gw::SceneObject* b = scene.clone(*enemy, {1, 0, 0});
    a->setName("Renamed");
    a->child(0)->setTag("Bar");
    EXPECT_EQ(a->name(), "Renamed");
    EXPECT_EQ(b->name(), "EnemyWithALongName");
    EXPECT_EQ(enemy->name(), "EnemyWithALongName");
    EXPECT_EQ(b->tag(), "Enemy");
    EXPECT_EQ(b->child(0)->name(), "BarAnchorWithALongName");
    EXPECT_EQ(b->child(0)->tag(), "Untagged");
    EXPECT_EQ(a->child(0)->tag(), "Bar");
    EXPECT_EQ(scene.find("Renamed"), a);
    EXPECT_EQ(scene.find("EnemyWithALongName"), b);
    EXPECT_EQ(scene.findAllWithTag("Enemy").size(), 2u);
}

// Keys made before any holder of their text, and the same text named twice.
const gw::TextKey kBoy{"boy"};
const gw::TextKey kBoyAgain{"boy"};
const gw::TextKey kEnemy{"Enemy"};

TEST(TextKey, IsItsTextOnEveryThreadAndNothingElse) {
    auto check = [](std::vector<std::string>& failures) {
        const struct {
            const char* text;
            bool boy, enemy;
        } cases[] = {{"boy", true, false},
                     {"Enemy", false, true},
                     {"enemy", false, false},
                     {"", false, false},
                     {"boy ", false, false}};
        for (const auto& c : cases) {
            gw::SharedText held(c.text);
            if (held.is(kBoy) != c.boy || held.is(kBoyAgain) != c.boy || held.is(kEnemy) != c.enemy)
                failures.push_back(std::string("'") + c.text + "'");
        }
        // Every holder gone and back: the key still finds the thread's copy.
        if (!gw::SharedText("boy").is(kBoy)) failures.push_back("boy made anew");
        if (gw::SharedText(kEnemy).str() != "Enemy") failures.push_back("the key's own copy");
    };
    std::vector<std::string> here, there;
    check(here);
    std::thread([&] { check(there); }).join();
    EXPECT_TRUE(here.empty()) << here.front();
    EXPECT_TRUE(there.empty()) << there.front();
    EXPECT_EQ(kBoyAgain.text(), "boy");

    gw::Engine engine(gw::Engine::Options{.seed = 1, .quietLog = true});
    gw::SceneObject* o = engine.scene().createObject("boy");
    EXPECT_TRUE(o->hasName(kBoy));
    EXPECT_FALSE(o->hasTag(kEnemy));
    o->setTag("Enemy");
    o->setName("girl");
    EXPECT_TRUE(o->hasTag(kEnemy));
    EXPECT_FALSE(o->hasName(kBoy));
}

} // namespace

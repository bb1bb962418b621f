// The whole of the actors in one short game: enemies walk down two stairs toward the tomb stone;
// an archer, then (swapped in mid-game) a mage, then a warrior each kill one with the attack
// button; an enemy left alone reaches the stone and costs a health point.
#include "../enemies/graveyard.hpp"

#include "game/game_types.hpp"
#include "hero/instanceChangeCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "platform/core/engine_types.hpp"

using namespace game;

namespace gwtest {
namespace {

class Descent : public testing::Test {
protected:
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        gw::registerEngineTypes();
        game::registerGameTypes();
        engine.trace().addListener([this](const nlohmann::json& e) { events.push_back(e); });
        std::vector<std::string> errors;
        ASSERT_TRUE(engine.loadSceneFile(GW_TEST_FIXTURES "/hero/descent.json", 1, &errors))
            << (errors.empty() ? "" : errors.front());
        engine.runFrame(kFrame);
    }
    void TearDown() override {
        for (const auto& f : engine.failures()) ADD_FAILURE() << f;
    }
    gw::SceneObject& object(const char* path) { return *engine.scene().findByPath(path); }
    void tap(const char* path) {
        static_cast<gw::Component&>(*object(path).getComponent<instanceChangeCharacter>()).onTap();
    }
    std::size_t count(const char* kind) const {
        std::size_t n = 0;
        for (const auto& e : events) n += e["event"] == kind;
        return n;
    }
    const char* activeClass() {
        gw::SceneObject* hero = ControlActiveCharacter::activeHero();
        return hero ? hero->name().c_str() : "";
    }

    // An enemy from the right; the hero attacks once it has come down the first stair, until it dies.
    void killOne() {
        gw::SceneObject& enemy = *engine.scene().clone(*engine.scene().findTemplate("boy"), {20, 5, 0});
        const gw::Ref<gw::SceneObject> ref(&enemy);
        const std::size_t deaths = count("death");
        float lowest = 5;
        for (int f = 0; f < 1500 && count("death") == deaths; ++f) {
            if (ref.exists()) lowest = std::min(lowest, ref->position().y);
            if (lowest < 2) object("/AttackButton").getComponent<playerAttack>()->Attack();
            engine.runFrame(kFrame);
        }
        EXPECT_EQ(count("death"), deaths + 1) << activeClass() << " killed nothing";
        EXPECT_LT(lowest, 2.0f) << "the enemy came down the stairs first";
        for (int f = 0; f < 60 && ref.exists(); ++f) engine.runFrame(kFrame);
        EXPECT_FALSE(ref.exists()) << "a dead enemy is removed";
    }
    void swapTo(const char* selection, const char* hero) {
        tap(selection);
        for (int f = 0; f < 30; ++f) engine.runFrame(kFrame);
        EXPECT_STREQ(activeClass(), hero);
    }

    gw::Engine engine{gw::Engine::Options{.seed = 11, .quietLog = true}};
    std::vector<nlohmann::json> events;
};

TEST_F(Descent, EachClassKillsAnEnemyOnTheStairsAndTheStoneCostsAPoint) {
    tap("/SelectArcher");
    EXPECT_STREQ(activeClass(), "Archer");
    killOne();
    swapTo("/SelectMage", "Mage");
    killOne();
    swapTo("/SelectWarrior", "Warrior");
    killOne();
    EXPECT_EQ(GameManager::instance->PlayerHealth, 5);

    const gw::Ref<gw::SceneObject> walker(engine.scene().clone(*engine.scene().findTemplate("boy"), {20, 5, 0}));
    for (int f = 0; f < 1500 && walker.exists(); ++f) engine.runFrame(kFrame);
    EXPECT_FALSE(walker.exists());
    EXPECT_EQ(GameManager::instance->PlayerHealth, 4);
    EXPECT_GE(count("health"), 1u);
}

} // namespace
} // namespace gwtest

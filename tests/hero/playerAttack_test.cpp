#include "../enemies/graveyard.hpp"

#include "hero/playerAttack.hpp"
#include "platform/physics/body2d.hpp"
#include "platform/ui/fill_image.hpp"

#include <random>

using namespace game;

namespace gwtest {
namespace {

class AttackButton : public Graveyard {
protected:
    playerAttack& button() { return *find("/AttackButton").getComponent<playerAttack>(); }
    float gauge() { return find("/AttackButton").getComponent<gw::FillImage>()->fillAmount(); }
    void press() { static_cast<gw::Component&>(button()).onPointerDown(); }
    void release() { static_cast<gw::Component&>(button()).onPointerUp(); }
    std::size_t shots(const char* templ) {
        std::size_t n = 0;
        for (const auto& e : eventsOf("clone")) n += e["template"] == templ;
        return n;
    }
    // Frames until the count of clones of `templ` changes, at most `limit`.
    int framesUntilShot(const char* templ, int limit = 200) {
        const std::size_t before = shots(templ);
        for (int f = 1; f <= limit; ++f) {
            frames(1);
            if (shots(templ) != before) return f;
        }
        return -1;
    }
};

TEST_F(AttackButton, GaugeFillsOverAttackTimeEmptiesWhenFullAndGatesThePress) {
    gw::SceneObject& hero = spawnHero("Archer"); // timeAttack 0.5
    auto& attr = *hero.getComponent<playerAttribute>();
    frames(1);
    button().Attack();
    EXPECT_TRUE(attr.attack);
    EXPECT_EQ(shots("Arrow"), 1u);
    EXPECT_EQ(soundPlays(0), 1);
    frames(10);
    EXPECT_NEAR(gauge(), 0.4f, 1e-5);
    button()._statusAttack = statusAttack::timerChangeMoreAttack;
    button().Attack(); // refused mid-gauge, yet it stops the hold timer
    EXPECT_EQ(shots("Arrow"), 1u);
    EXPECT_EQ(button()._statusAttack, statusAttack::isAttackOne);
    int f = 0;
    while (attr.attack && f < 100) {
        frames(1);
        ++f;
        EXPECT_LT(gauge(), 1.0f) << "a full gauge is never shown";
    }
    EXPECT_NEAR(f, 15, 1);
    EXPECT_EQ(gauge(), 0.0f);
    button().Attack();
    EXPECT_EQ(shots("Arrow"), 2u);
}

TEST_F(AttackButton, NothingWhileFrozenOrWithoutAHero) {
    spawnHero("Archer");
    frames(1);
    engine.time().setTimeScale(0);
    press();
    button().Attack();
    EXPECT_EQ(button()._statusAttack, statusAttack::isAttackOne);
    EXPECT_EQ(shots("Arrow"), 0u);
    button().isPointed = true;
    release();
    EXPECT_FALSE(button().isPointed) << "pointer-up works whatever the time scale";
    engine.time().setTimeScale(1);
    ControlActiveCharacter::instance->staticPlayer = nullptr;
    button().Attack();
    frames(5);
    EXPECT_EQ(shots("Arrow"), 0u);
}

struct HoldCase {
    const char* hero;
    const char* shot;
    int period;     // frames of 0.02 s
    double seconds; // the period held repeats come at
};
class HoldTimer : public AttackButton, public testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTimer, FirstTickOfANewPressFiresNothingLaterTicksFireEveryPeriod) {
    const HoldCase& c = GetParam();
    spawnHero(c.hero);
    frames(1);
    press();
    // The first tick (timerChange reaches 1 after about 50 frames) only arms isPointed.
    EXPECT_EQ(framesUntilShot(c.shot, 55), -1);
    EXPECT_TRUE(button().isPointed);
    framesUntilShot(c.shot);
    EXPECT_NEAR(framesUntilShot(c.shot), c.period, 1);
    const int period = framesUntilShot(c.shot); // whole frames, as float sums fall
    EXPECT_NEAR(period, c.period, 1);
    release(); // a release with no Attack after it (off the button) ends the hold all the same
    EXPECT_EQ(framesUntilShot(c.shot, 10 * period), -1);
    EXPECT_EQ(button()._statusAttack, statusAttack::isAttackOne);
}

INSTANTIATE_TEST_SUITE_P(Classes, HoldTimer,
                         testing::Values(HoldCase{"Archer", "Arrow", 25, 0.5}, HoldCase{"Mage", "Bolt", 35, 0.7}),
                         [](const auto& info) { return std::string(info.param.hero); });

// A held button repeats on the first frame at which its period has passed, float sums of the frame
// times counting as reached within 0.1 ms: 30 frames of 1/60 s make 0.5 s, not 31.
TEST_P(HoldTimer, RepeatsOnTheFirstFrameItsPeriodHasPassedAtEveryFrameTime) {
    const HoldCase& c = GetParam();
    struct Rate {
        const char* label;
        double dt;
        double jitter;
    };
    const Rate table[] = {{"1/30", 1.0 / 30, 0},          {"1/59.99", 1.0 / 59.99, 0}, {"1/60", 1.0 / 60, 0},
                          {"1/90", 1.0 / 90, 0},          {"1/144", 1.0 / 144, 0},     {"0.05", 0.05, 0},
                          {"16.7+-1.5ms", 0.0167, 0.0015}};
    constexpr double kSlack = 1e-4;
    std::mt19937 jitter(3);
    spawnHero(c.hero);
    frames(1);
    for (const Rate& r : table) {
        SCOPED_TRACE(r.label);
        press();
        std::vector<double> intervals; // time between shots, and the last frame's length
        std::vector<double> lastFrames;
        double sinceShot = -1; // negative until the first shot of this press
        std::size_t seen = shots(c.shot);
        for (int f = 0; f < 20000 && intervals.size() < 6; ++f) {
            const double dt = r.dt + r.jitter * (2.0 * jitter() / double(std::mt19937::max()) - 1.0);
            frames(1, dt);
            if (sinceShot >= 0) sinceShot += dt;
            if (shots(c.shot) == seen) continue;
            seen = shots(c.shot);
            if (sinceShot >= 0) {
                intervals.push_back(sinceShot);
                lastFrames.push_back(dt);
            }
            sinceShot = 0;
        }
        ASSERT_EQ(intervals.size(), 6u);
        for (std::size_t i = 0; i < intervals.size(); ++i) {
            EXPECT_GE(intervals[i], c.seconds - kSlack) << "shot " << i;
            EXPECT_LT(intervals[i] - lastFrames[i], c.seconds - kSlack) << "shot " << i << " a frame late";
        }
        release();
        button()._statusAttack = statusAttack::isAttackOne; // the hold's end, without a mage's delayed cast
    }
}

TEST_F(AttackButton, PressTimeAddsUpAcrossShortPresses) {
    spawnHero("Archer");
    frames(1);
    press();
    frames(30); // 0.6 s
    button()._statusAttack = statusAttack::isAttackOne;
    release();
    frames(10);
    press();
    frames(15); // 0.9 s held in all
    EXPECT_FALSE(button().isPointed);
    frames(10); // past 1 s: the tick
    EXPECT_TRUE(button().isPointed);
}

TEST_F(AttackButton, WarriorHoldStrikeOpensTheHitZoneForHalfASecond) {
    gw::SceneObject& hero = spawnHero("Warrior");
    frames(1);
    button().isPointed = true;
    press();
    frames(52);
    EXPECT_TRUE(hero.child(0)->activeSelf());
    EXPECT_EQ(soundPlays(1), 1);
    release(); // a tap's release, then its command
    button().Attack();
    frames(25);
    EXPECT_FALSE(hero.child(0)->activeSelf());
}

TEST_F(AttackButton, WarriorHoldingTheButtonHitsAWalkingEnemyAtAnyFrameTime) {
    // Each hold strike opens the hit zone for its own half second: the switch-off of the strike
    // before, due in the same frame as the next strike, must not close the new one. The enemy
    // reaches the zone seconds into the hold, long after the first strike's window.
    struct Case {
        const char* label;
        double dt;
        double jitter;
    };
    const Case table[] = {{"1/20", 1.0 / 20, 0},   {"1/30", 1.0 / 30, 0},     {"1/59.99", 1.0 / 59.99, 0},
                          {"1/60", 1.0 / 60, 0},   {"1/62.5", 1.0 / 62.5, 0}, {"1/90", 1.0 / 90, 0},
                          {"1/120", 1.0 / 120, 0}, {"1/144", 1.0 / 144, 0},   {"16.7+-1.5ms", 0.0167, 0.0015}};
    std::mt19937 jitter(5);
    for (const Case& c : table) {
        SCOPED_TRACE(c.label);
        events.clear();
        gw::SceneObject& hero = spawnHero("Warrior", {0, 40, 0});
        gw::SceneObject& enemy = spawnEnemy({12, 40, 0});
        const std::string enemyName = enemy.describe();
        const gw::Ref<gw::SceneObject> enemyRef(&enemy); // dies of its hits and goes
        // Dynamic, as the game's enemies are: the zone (a shape of its own) only meets moving bodies.
        auto* body = enemy.getComponent<gw::Body2D>();
        body->setBodyType(gw::BodyType::Dynamic);
        body->setGravityScale(0);
        const gw::Ref<gw::SceneObject> heroRef(&hero);
        frames(1);
        press();
        double t = 0;
        while (t < 12) {
            const double dt = c.dt + c.jitter * (2.0 * jitter() / double(std::mt19937::max()) - 1.0);
            frames(1, dt);
            t += dt;
        }
        release();
        std::size_t hits = 0;
        for (const auto& e : eventsOf("hit")) hits += e["object"] == enemyName;
        EXPECT_GE(hits, 2u) << "the enemy walks through the zone for over a second: two strikes or more";
        button().Attack(); // ends the hold
        scene().destroy(hero);
        if (gw::SceneObject* left = enemyRef.get()) scene().destroy(*left);
        frames(60, 0.02);
        EXPECT_FALSE(heroRef.exists());
    }
}

TEST_F(AttackButton, WarriorPressHitsTheFirstLivingEnemyInReachThenOnlyCloserOnes) {
    struct Case {
        const char* name;
        std::vector<float> distances;
        std::vector<float> health;
        std::vector<bool> hit;
    };
    const Case table[] = {
        {"8 9 5", {8, 9, 5}, {3, 3, 3}, {true, false, true}},
        {"exactly 10 is out of reach", {10, 3}, {3, 3}, {false, true}},
        {"dead ones are skipped", {2, 4}, {0, 3}, {false, true}},
    };
    for (const Case& c : table) {
        gw::SceneObject& hero = spawnHero("Warrior", {0, 100, 0});
        std::vector<gw::SceneObject*> enemies;
        for (std::size_t i = 0; i < c.distances.size(); ++i) {
            // Spread round the hero so the plane distance is what the table says.
            const float d = c.distances[i];
            enemies.push_back(&spawnEnemy(i % 2 ? gw::Vec3{0, 100 + d, 5} : gw::Vec3{-d, 100, 0}));
        }
        frames(1);
        for (std::size_t i = 0; i < enemies.size(); ++i)
            enemies[i]->getComponent<enemyAttribute>()->Health = c.health[i];
        // The gauge only moves for a hero that attacked; the last case's hero is gone.
        find("/AttackButton").getComponent<gw::FillImage>()->setFillAmount(0);
        button().Attack();
        for (std::size_t i = 0; i < enemies.size(); ++i)
            EXPECT_EQ(enemies[i]->getComponent<enemyAttribute>()->Health, c.hit[i] ? c.health[i] - 2 : c.health[i])
                << c.name << " #" << i;
        for (gw::SceneObject* e : enemies) scene().destroy(*e);
        scene().destroy(hero);
        frames(30);
    }
}

TEST_F(AttackButton, MagePressCastsAfterFourTenthsByTheFacingThen) {
    gw::SceneObject& hero = spawnHero("Mage");
    frames(1);
    button().Attack();
    hero.getComponent<playerAttribute>()->flip = true;
    EXPECT_NEAR(framesUntilShot("Bolt"), 20, 1);
    EXPECT_EQ(soundPlays(2), 1);
    const auto clone = eventsOf("clone").back();
    gw::SceneObject* bolt = nullptr;
    scene().forEachObject([&](gw::SceneObject& o) {
        if (o.describe() == clone["object"]) bolt = &o;
    });
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->rotation().y, 180.0f);
}

} // namespace
} // namespace gwtest

// The shipped game played the same way at every frame time: what a player does with the stick
// and the attack button must not depend on the device's frame rate.
#include "hero/ControlActiveCharacter.hpp"
#include "enemies/enemyMotion.hpp"
#include "flow/GameManager.hpp"
#include "game/game_types.hpp"
#include "hero/arrowAndMageDefault.hpp"
#include "hero/playerAttribute.hpp"
#include "hero/playerAttack.hpp"
#include "platform/ads/simulated_ads_sdk.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/ui/ui_rect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

using namespace game;

namespace gwtest {
namespace {

// The shipped game scene in an engine of its own, seeded as a sim run is.
std::unique_ptr<gw::Engine> gameScene(std::uint64_t seed) {
    gw::registerEngineTypes();
    game::registerGameTypes();
    auto engine = std::make_unique<gw::Engine>(gw::Engine::Options{.seed = seed, .quietLog = true});
    engine->screen().setSize(1280, 720);
    engine->setAds(std::make_unique<gw::SimulatedAdsSdk>(nullptr));
    engine->setScenePaths(gw::scenePathsIn(std::string(GW_SOURCE_DIR) + "/scenes"));
    std::vector<std::string> errors;
    EXPECT_TRUE(engine->loadScene(1, &errors)) << (errors.empty() ? "" : errors.front());
    return engine;
}

// Frames of `dt` until `seconds` of game time have passed.
void playFor(gw::Engine& engine, double dt, double seconds) {
    while (engine.time().gameTime() + dt * 0.5 < seconds) engine.runFrame(dt);
}

TEST(FrameTimePlay, HoldingRightAndUpClimbsTheHillToTheTopLedgeAtEveryRate) {
    // The stair zones switch gravity off; a fall speed carried into them once sank the climb
    // at 24-30 fps while the stick lifted the hero by its own move each frame. The archer walks
    // 12 units a second: the top ledge is about 8 s away.
    for (std::uint64_t seed : {1, 2}) {
        for (int fps = 20; fps <= 240; ++fps) {
            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(fps) + " fps");
            auto engine = gameScene(seed);
            const double dt = 1.0 / fps;
            playFor(*engine, dt, 1.0);
            engine->input().setAxis("Horizontal", 1);
            engine->input().setAxis("Vertical", 1);
            playFor(*engine, dt, 14.0);
            const gw::SceneObject* hero = ControlActiveCharacter::activeHero();
            ASSERT_NE(hero, nullptr);
            const gw::Vec3 p = hero->position();
            EXPECT_GT(p.x, 84.0f) << "on the top ledge, against the right wall";
            EXPECT_GT(p.y, 17.5f) << "standing on it (feet at 20), bobbing under the up stick";
            EXPECT_LT(p.y, 22.0f);
        }
    }
}

// The frame-time table every timing rule is held to: real seconds a frame, and a jitter around it.
struct FrameTime {
    const char* label;
    double dt;
    double jitter;
};
const FrameTime kFrameTimes[] = {{"1/30", 1.0 / 30, 0},   {"1/59.99", 1.0 / 59.99, 0},
                                 {"1/60", 1.0 / 60, 0},   {"1/90", 1.0 / 90, 0},
                                 {"1/144", 1.0 / 144, 0}, {"60 Hz +-1.5 ms", 1.0 / 60, 0.0015}};

// What a player does to the attack button, at a real time: fingers as the window driver sends them
// (a release where the press was is followed by a tap, which runs the button's Attack).
struct Step {
    enum class What { Down, Up, UpOff, MoveOff, MoveOn, Swap, Pause, Resume, DownInFreeze };
    double at;
    What what;
    int finger = 1;
};
// Shots (arrows and bolts) cloned while the real time is in [from, to).
struct Window {
    double from, to;
    int least, most;
};
struct HoldCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<Window> shots;
};

using W = Step::What;
const HoldCase kHoldCases[] = {
    {"press and release on it (a tap)", {{2, W::Down}, {2.05, W::Up}}, {{0, 20, 1, 1}}},
    {"hold, release on it", {{2, W::Down}, {8, W::Up}}, {{2, 8.05, 9, 11}, {8.1, 20, 0, 0}}},
    {"hold, release off it", {{2, W::Down}, {3, W::MoveOff}, {8, W::UpOff}}, {{2, 8.05, 9, 11}, {8.1, 20, 0, 0}}},
    {"slide off and back",
     {{2, W::Down}, {3, W::MoveOff}, {4, W::MoveOn}, {8, W::Up}},
     {{2, 8.05, 9, 11}, {8.1, 20, 0, 0}}},
    // The bolt comes every 0.7 s: seven in five seconds.
    {"swap to the mage during a hold", {{2, W::Down}, {4, W::Swap}, {10, W::Up}}, {{5, 10, 6, 8}, {10.1, 20, 0, 0}}},
    {"pause during a hold",
     {{2, W::Down}, {4, W::Pause}, {6, W::Resume}, {9, W::Up}},
     {{4.05, 6, 0, 0}, {6.05, 9, 5, 7}, {9.1, 20, 0, 0}}},
    {"released during the pause", {{2, W::Down}, {4, W::Pause}, {5, W::Up}, {6, W::Resume}}, {{4.05, 20, 0, 0}}},
    // The second finger's tap strikes once more when the gauge lets it.
    {"two fingers: the second one's tap leaves the first one holding",
     {{2, W::Down, 1}, {3, W::Down, 2}, {4, W::Up, 2}, {8, W::Up, 1}},
     {{2, 8.05, 9, 12}, {8.1, 20, 0, 0}}},
    // The tick into wave 3 (40 s of game time) freezes the game for a real second, the banner up.
    {"held through the wave banner's freeze", {{37, W::Down}, {48, W::Up}}, {{42.5, 48, 10, 12}, {48.1, 52, 0, 0}}},
    {"pressed during the wave banner's freeze",
     {{39.5, W::DownInFreeze}, {48, W::Up}},
     {{42.5, 48, 10, 12}, {48.1, 52, 0, 0}}},
};

TEST(FrameTimePlay, AttackButtonHoldsFromPressToTheLastReleaseAtEveryFrameTime) {
    for (const FrameTime& ft : kFrameTimes) {
        for (const HoldCase& c : kHoldCases) {
            SCOPED_TRACE(std::string(ft.label) + ": " + c.name);
            auto engine = gameScene(1);
            std::vector<double> shotTimes;
            double now = 0; // real seconds
            engine->trace().addListener([&](const nlohmann::json& e) {
                if (e["event"] == "clone" && (e["template"] == "Arrow" || e["template"] == "Bolt"))
                    shotTimes.push_back(now);
            });
            GameManager::instance->PlayerHealth = 1000; // the game outlives every case
            gw::SceneObject& button =
                engine->scene().findByPath("/HUD/AttackButton")->getComponent<playerAttack>()->object();
            const gw::Vec2 on = button.getComponent<gw::UiRect>()->screenRect(1280, 720).centre();
            const gw::Vec2 off{on.x - 90, on.y - 40};
            auto pointer = [&](gw::PointerEvent::Kind kind, int finger, gw::Vec2 at) {
                engine->input().queue({kind, finger, at.x, at.y});
            };
            auto command = [&](const char* method) {
                gw::InputAction a;
                a.kind = gw::InputAction::Kind::Command;
                a.target = "/Managers/GameManager";
                a.method = method;
                std::string problem;
                ASSERT_TRUE(gw::applyInputAction(*engine, a, problem)) << problem;
            };
            std::size_t next = 0;
            std::mt19937 jitter(3);
            const double end = c.shots.back().to;
            while (now < end) {
                while (next < c.steps.size() && c.steps[next].at <= now) {
                    const Step& s = c.steps[next];
                    if (s.what == W::DownInFreeze && engine->time().timeScale() != 0) break; // not yet
                    switch (s.what) {
                    case W::Down:
                    case W::DownInFreeze: pointer(gw::PointerEvent::Kind::Down, s.finger, on); break;
                    case W::Up:
                        pointer(gw::PointerEvent::Kind::Up, s.finger, on);
                        pointer(gw::PointerEvent::Kind::Tap, s.finger, on);
                        break;
                    case W::UpOff: pointer(gw::PointerEvent::Kind::Up, s.finger, off); break;
                    case W::MoveOff: pointer(gw::PointerEvent::Kind::Move, s.finger, off); break;
                    case W::MoveOn: pointer(gw::PointerEvent::Kind::Move, s.finger, on); break;
                    case W::Swap: {
                        gw::InputAction a;
                        a.kind = gw::InputAction::Kind::Tap;
                        a.target = "/HUD/SelectMage";
                        std::string problem;
                        ASSERT_TRUE(gw::applyInputAction(*engine, a, problem)) << problem;
                        break;
                    }
                    case W::Pause: command("activeMenuRestartAndMainMenuGame"); break;
                    case W::Resume: command("resumeGame"); break;
                    }
                    ++next;
                }
                const double dt = ft.dt + ft.jitter * (2.0 * jitter() / double(std::mt19937::max()) - 1.0);
                now += dt;
                engine->runFrame(dt);
            }
            EXPECT_EQ(next, c.steps.size()) << "every step was taken";
            for (const Window& w : c.shots) {
                int n = 0;
                for (double t : shotTimes) n += t >= w.from && t < w.to;
                EXPECT_GE(n, w.least) << "shots from " << w.from << " s to " << w.to << " s";
                EXPECT_LE(n, w.most) << "shots from " << w.from << " s to " << w.to << " s";
            }
        }
    }
}

TEST(FrameTimePlay, ArrowsAndBoltsFlyAsFarAtEveryFrameTime) {
    struct Shooter {
        const char* hero;
        const char* select;
        float least, most; // flight, in world units
    };
    // An arrow flies about 37 units, a bolt 48 (at the speed Box2D caps a step at).
    const Shooter shooters[] = {{"archer", "/HUD/SelectArcher", 32, 40}, {"mage", "/HUD/SelectMage", 45, 50}};
    for (const Shooter& sh : shooters) {
        std::map<std::string, float> flights;
        for (const FrameTime& ft : kFrameTimes) {
            for (double dt : {ft.dt, 1.0 / 20}) {
                if (ft.jitter != 0 && dt != ft.dt) continue;
                SCOPED_TRACE(std::string(sh.hero) + " at " + (dt == ft.dt ? ft.label : "1/20"));
                auto engine = gameScene(1);
                gw::InputAction a;
                a.kind = gw::InputAction::Kind::Tap;
                a.target = sh.select;
                std::string problem;
                ASSERT_TRUE(gw::applyInputAction(*engine, a, problem)) << problem;
                playFor(*engine, dt, 1.0);
                engine->input().setAxis("Horizontal", -1); // face the empty graveyard behind the stone
                playFor(*engine, dt, 1.2);
                engine->input().setAxis("Horizontal", 0);
                a.kind = gw::InputAction::Kind::Command;
                a.target = "/HUD/AttackButton";
                a.method = "Attack";
                ASSERT_TRUE(gw::applyInputAction(*engine, a, problem)) << problem;
                float from = 0, farthest = 0;
                bool seen = false, gone = false;
                // Where the shot was cloned: at once for the arrow, in a frame's last phase (after
                // its physics steps) for the mage's delayed cast.
                auto look = [&] {
                    bool alive = false;
                    engine->scene().forEachObject([&](gw::SceneObject& o) {
                        if (!o.getComponent<arrowAndMageDefault>() || o.destroyPending()) return;
                        alive = true;
                        if (!seen) from = o.position().x;
                        seen = true;
                        farthest = std::max(farthest, from - o.position().x);
                    });
                    gone = seen && !alive;
                };
                look();
                std::mt19937 jitter(9);
                for (int f = 0; f < 400 && !gone; ++f) {
                    const double step = dt + ft.jitter * (2.0 * jitter() / double(std::mt19937::max()) - 1.0);
                    engine->runFrame(step);
                    look();
                }
                ASSERT_TRUE(gone) << "the shot was made and its life ended";
                EXPECT_GE(farthest, sh.least);
                EXPECT_LE(farthest, sh.most);
                flights[dt == ft.dt ? ft.label : "1/20"] = farthest;
            }
        }
        const auto [low, high] = std::minmax_element(flights.begin(), flights.end(),
                                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        // Seen between frames, a shot's last place before it goes is one frame behind its end:
        // at most a frame's flight apart (a life a frame too long flew 5 units and more further).
        EXPECT_LT(high->second - low->second, 4.0f)
            << sh.hero << ": " << low->first << " " << low->second << ", " << high->first << " " << high->second;
    }
}

// An enemy's stair walks each end on the first frame past their mark, so it reaches every next
// trigger a little further left the longer the frames: down every staircase, fast enemies (the
// frightened from its own 13 to some thirty waves of speed-ups) still land on each level and cost a
// point at the tomb stone, at every frame time and at 0.05 s frames. The drift depends on how the
// walks fall between frames, so several speeds, and ten enemies from each spawn point a fraction
// of a frame's walk apart. At 0.05 s and 13.26 a second, a layout with the triggers on their drops
// lost 14 of 40 through the ground.
TEST(FrameTimePlay, FastEnemiesWalkDownEveryStaircaseToTheTombStoneAtEveryFrameTime) {
    std::vector<FrameTime> times(std::begin(kFrameTimes), std::end(kFrameTimes));
    times.push_back({"0.05", 0.05, 0});
    constexpr int kEnemies = 10;
    for (const FrameTime& ft : times) {
        for (float speed : {13.0f, 13.26f, 13.5f, 14.0f, 14.5f, 15.0f}) {
            SCOPED_TRACE(std::string(ft.label) + ", speed " + std::to_string(speed));
            auto engine = gameScene(1);
            gw::Scene& scene = engine->scene();
            scene.findByPath("/Managers/spawnEnemys")->setActive(false); // only the enemies cloned here
            GameManager::instance->PlayerHealth = 1000;
            std::mt19937 jitter(3);
            auto frame = [&] {
                engine->runFrame(ft.dt + ft.jitter * (2.0 * jitter() / double(std::mt19937::max()) - 1.0));
            };
            for (int i = 0; i < 3; ++i) frame(); // past the first frame's wave banner
            gw::SceneObject& frightened = *scene.findTemplate("frightened");
            frightened.getComponent<enemyMotion>()->speed = speed;
            const float ground = scene.findByPath("/HeroSpawn")->position().y;
            std::vector<gw::Ref<gw::SceneObject>> enemies;
            float lowest = 1e9f;
            auto walking = [&] {
                bool any = false;
                for (const auto& e : enemies) {
                    if (const gw::SceneObject* o = e.get()) {
                        any = true;
                        lowest = std::min(lowest, o->position().y);
                    }
                }
                return any;
            };
            // From every spawn point, each a little further right: 0.37 of a frame's walk apart.
            for (const char* point : {"P0", "P1", "P2", "P3"}) {
                const gw::Vec3 at = scene.findByPath(std::string("/SpawnPoints/") + point)->position();
                for (int i = 0; i < kEnemies; ++i)
                    enemies.push_back(scene.clone(frightened, {at.x + i * 0.37f * speed * float(ft.dt), at.y, at.z}));
            }
            while (walking() && engine->time().gameTime() < 90) frame();
            EXPECT_FALSE(walking());
            EXPECT_GT(lowest, ground - 1.5f) << "walked on the ground, never sank through a level";
            EXPECT_EQ(GameManager::instance->PlayerHealth, 1000 - 4 * kEnemies);
        }
    }
}
// The charge gauge fills by frame deltas until their float sum reaches 1 (within float error), a
// whole number of frames: each hero's shipped timeAttack is chosen so that this takes as long at
// every steady frame time the balance is played at (1.05 would take 1.067 s at 1/30, 1.05 at 0.05).
TEST(FrameTimePlay, EachHerosGaugeFillsInTheSameTimeAtEverySteadyFrameTime) {
    for (const char* hero : {"Archer", "Mage", "Warrior"}) {
        std::map<std::string, double> took;
        for (const auto& [label, dt] : std::vector<std::pair<const char*, double>>{
                 {"1/30", 1.0 / 30}, {"1/60", 1.0 / 60}, {"1/90", 1.0 / 90}, {"1/144", 1.0 / 144}, {"0.05", 0.05}}) {
            SCOPED_TRACE(std::string(hero) + " at " + label);
            auto engine = gameScene(1);
            const float timeAttack = engine->scene().findTemplate(hero)->getComponent<playerAttribute>()->timeAttack;
            playFor(*engine, dt, 1.0);
            auto& record = *ControlActiveCharacter::activeHero()->getComponent<playerAttribute>();
            record.timeAttack = timeAttack; // the starting archer's gauge, timed as this hero's
            record.attack = true;
            int frames = 0;
            while (record.attack && frames < 1000) {
                engine->runFrame(dt);
                ++frames;
            }
            took[label] = frames * dt;
            EXPECT_NEAR(took[label], timeAttack, dt);
        }
        const auto [low, high] = std::minmax_element(took.begin(), took.end(),
                                                     [](const auto& a, const auto& b) { return a.second < b.second; });
        EXPECT_LT(high->second - low->second, 0.005)
            << hero << ": " << low->first << " " << low->second << " s, " << high->first << " " << high->second << " s";
    }
}

} // namespace
} // namespace gwtest

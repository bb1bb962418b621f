// Sixty waves of the fixture game scene at a fixed seed: every group follows its wave's table,
// the banner and sign follow the wave, "TopWave" is stored, the templates speed up once per wave
// from the eighth, the endless bands finish drifting, and interstitials come on the ticks into
// waves 20, 40 and 60.
#include "../flow/game_scene.hpp"
#include "../screen/fake_ads_sdk.hpp"

#include "enemies/enemyMotion.hpp"

#include <map>
#include <set>

using namespace game;

namespace gwtest {
namespace {

using nlohmann::json;

const std::map<std::string, int> kKinds{{"boy", 0}, {"girl", 1}, {"frightened", 2}, {"punk", 3}};

// Which kinds a wave may clone, how many spawn points it uses, and the most clones at a point.
struct Allowed {
    std::set<int> kinds;
    int points;
    int most(int point) const { return mostAt[point]; }
    int mostAt[4];
};

Allowed allowedIn(int wave) {
    switch (wave) {
    case 1: return {{0}, 2, {2, 2, 0, 0}};
    case 2:
    case 3: return {{0, 1}, 3, {2, 2, 2, 0}};
    case 4: return {{0, 1, 3}, 3, {2, 2, 2, 0}};
    case 5: return {{0, 1, 2, 3}, 3, {2, 2, 2, 0}};
    case 6:
    case 7: return {{0, 1, 2, 3}, 4, {3, 3, 3, 3}};
    default: return {{0, 1, 2, 3}, 4, {3, 3, 3, 4}};
    }
}

class SixtyWaves : public GameScene {
protected:
    FakeAdsSdk& ads = installFakeAds(engine);
};

TEST_F(SixtyWaves, RunAtAFixedSeedFollowsTheTablesAndPacesTheAds) {
    std::vector<int> adWaves;
    ads.onCreate = [&] { adWaves.push_back(manager().wave); };
    load();
    engine.time().setMaxFrameTime(0.25f);

    std::size_t ticksSeen = 0;
    bool signDue = false;
    for (int frame = 0; frame < 5000 && manager().wave < 61; ++frame) {
        engine.runFrame(0.25);
        const int wave = manager().wave;
        if (signDue) { // the sign is written every frame before the ticks run: it shows a tick a frame later
            EXPECT_EQ(text("/Sign/Texts/Wave"), "WAVE: " + std::to_string(wave));
            EXPECT_EQ(text("/Sign/Texts/Best"), "BEST: " + std::to_string(wave - 1) + " WAVE");
            signDue = false;
        }
        const std::size_t ticks = events("waveTick").size();
        if (ticks == ticksSeen) continue;
        ticksSeen = ticks;
        signDue = true;
        ASSERT_TRUE(shown("/HUD/WaveMenu/Banner")) << "wave " << wave;
        EXPECT_EQ(text("/HUD/WaveMenu/Banner/Number"), std::to_string(wave));
    }
    ASSERT_EQ(manager().wave, 61);
    EXPECT_EQ(ticksSeen, 60u);
    EXPECT_EQ(engine.store().get("TopWave"), 61);
    EXPECT_EQ(adWaves, (std::vector<int>{20, 40, 60}));
    EXPECT_EQ(director().adCounter(), 1);

    // Groups: the clones that follow each spawn tick in the trace.
    int wave = 0, groups = 0, emptyGroups = 0, spawnTicks = 0, spawnSounds = 0;
    std::vector<json> group;
    auto checkGroup = [&] {
        if (wave == 0) return;
        if (group.empty()) {
            ++emptyGroups;
            return;
        }
        ++groups;
        const Allowed allowed = allowedIn(wave);
        const std::string kind = group[0]["template"];
        const json pos = group[0]["pos"];
        const int point = static_cast<int>(pos[1].get<double>()) / 2;
        SCOPED_TRACE(testing::Message() << "wave " << wave << " group of " << group.size() << " " << kind << " at "
                                        << point);
        EXPECT_TRUE(allowed.kinds.count(kKinds.at(kind)));
        EXPECT_LT(point, allowed.points);
        EXPECT_LE(static_cast<int>(group.size()), allowed.most(point));
        for (const json& c : group) {
            EXPECT_EQ(c["template"], kind);
            EXPECT_EQ(c["pos"], pos);
        }
        if (wave >= 47) { EXPECT_NE(group.size(), 2u) << "band 2 is empty once the drift is complete"; }
    };
    for (const json& e : trace) {
        if (e["event"] == "spawnTick") {
            checkGroup();
            group.clear();
            wave = e["wave"];
            ++spawnTicks;
        } else if (e["event"] == "clone" && wave > 0 && kKinds.count(e["template"].get<std::string>())) {
            // Only enemies: each clone also clones its own health bar on its first frame.
            group.push_back(e);
        } else if (e["event"] == "sound" && e["slot"] == 4) {
            EXPECT_GE(wave, 2);
            ++spawnSounds;
        }
    }
    checkGroup();
    EXPECT_EQ(spawnSounds + 3, spawnTicks); // all but wave 1's three spawn ticks
    EXPECT_GT(groups, 100);
    EXPECT_GT(emptyGroups, 0);

    // Timed pauses from the tick into wave 3 on, and nothing else froze the game.
    int freezes = 0;
    for (const json& e : events("timeScale")) freezes += e["value"] == 0.0;
    EXPECT_EQ(freezes, 59);

    // One speed-up per wave from the eighth, in single precision.
    float speed = 2.0f;
    for (int w = 8; w <= 61; ++w) speed += (speed * 0.5f) / 100.0f;
    EXPECT_EQ(engine.scene().findTemplate("punk")->getComponent<enemyMotion>()->speed, speed);
    EXPECT_EQ(director().countBands(), (EndlessBands{0, 1, 0, 0, 1, 50, 51, 100}));
    EXPECT_TRUE(engine.failures().empty()) << engine.failures().front();
}

} // namespace
} // namespace gwtest

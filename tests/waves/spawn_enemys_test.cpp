// The wave director in a small game scene: groups cloned for injected rolls, the best-wave record,
// the spawn sound, the speed-up once per wave after that tick's clones, and the drift per wave.
#include "../flow/game_scene.hpp"

#include "enemies/enemyAttribute.hpp"
#include "enemies/enemyMotion.hpp"

using namespace game;

namespace gwtest {
namespace {

using nlohmann::json;

// Drives the wave director inside a loaded scene and judges it by what the run records: traced
// events, log lines, stored values and the sign's texts. Some tests hand fixed rolls to
// spawnGroup, so one group can be predicted exactly; the others set the starting wave in the
// scene's JSON, load it and run frames up to a chosen tick. JSON edits and a stored best must be
// in place before load().
class WaveDirector : public GameScene {
protected:
    gw::SceneObject& templ(const char* name) { return *engine.scene().findTemplate(name); }
    enemyAttribute& attribute(const char* name) { return *templ(name).getComponent<enemyAttribute>(); }
    // Reads the template's speed, which later clones start from; enemies already cloned keep their
    // own.
    float speed(const char* name) { return templ(name).getComponent<enemyMotion>()->speed; }
    void loadWith(const json& enemys) {
        json s = gameSceneJson();
        componentIn(s, "/Director", "spawnEnemys")["enemys"] = enemys;
        load(s);
    }
    // Finds the live enemy a clone event speaks of by matching its description. The result is null
    // once that enemy has left the scene, so look clones up while they are still there.
    gw::SceneObject* cloned(const json& event) {
        for (gw::SceneObject* e : engine.scene().findAllWithTag("Enemy"))
            if (e->describe() == event["object"]) return e;
        return nullptr;
    }
    bool runToWave(int wave) {
        return runUntil([&] { return manager().wave >= wave; }, 100000);
    }
};

TEST_F(WaveDirector, EveryTemplateOfTheRolledKindIsClonedAtTheRolledPoint) {
    loadWith({"boy", "girl", "boy", "punk"});
    attribute("girl")._randomChangeTypeMin = 1; // left by an earlier wave: overwritten before the test
    attribute("girl")._randomChangeTypeMax = 100;
    // Kind roll 10 falls in boy's range 1 to 100, and the list holds boy twice, so both entries
    // are cloned: four clones in all, at the second spawn point (y = 2).
    director().spawnGroup(wave_1(), {10, 60, 70});
    const auto clones = events("clone");
    ASSERT_EQ(clones.size(), 4u);
    for (const json& c : clones) {
        EXPECT_EQ(c["template"], "boy");
        EXPECT_EQ(c["pos"], json::array({10.0, 2.0, 0.0}));
    }
    EXPECT_EQ(attribute("boy")._randomChangeTypeMin, 1.0f);
    EXPECT_EQ(attribute("boy")._randomChangeTypeMax, 100.0f);
    // Had girl kept the 1 to 100 set above, roll 10 would have matched it too.
    EXPECT_EQ(attribute("girl")._randomChangeTypeMax, 0.0f);
    EXPECT_EQ(attribute("punk")._randomChangeTypeMax, 0.0f);
}

TEST_F(WaveDirector, RollsOutsideEveryRangeCloneNothing) {
    load();
    // Kind roll 65 lies in the gap between boy, which ends at 60, and girl, which starts at 71.
    director().spawnGroup(wave_3(), {65, 0, 1});
    EXPECT_TRUE(events("clone").empty());
    EXPECT_EQ(attribute("girl")._randomChangeTypeMin, 71.0f);
    EXPECT_EQ(attribute("boy")._randomChangeTypeMax, 60.0f);
}

TEST_F(WaveDirector, WaveFiveLogsASingleCloneAtPointZeroOnly) {
    load();
    struct Case {
        WaveRolls rolls;
        std::size_t lines;
    };
    // Each case changes one roll of {10, 0, 1}: a count of 60 or a point of 40 silences the log,
    // while kind 95 still logs.
    for (const Case c : {Case{{10, 0, 1}, 1}, Case{{10, 0, 60}, 0}, Case{{10, 40, 1}, 0}, Case{{95, 0, 1}, 1}}) {
        // Emptied for each case, so that index 0 below is this case's own line and clone.
        logLines.clear();
        trace.clear();
        director().spawnGroup(wave_5(), c.rolls);
        ASSERT_EQ(logLines.size(), c.lines) << c.rolls.kind << "/" << c.rolls.point << "/" << c.rolls.count;
        if (c.lines) { EXPECT_EQ(logLines[0], events("clone").at(0)["object"]); }
    }
}

TEST_F(WaveDirector, FirstInstallRecordsNothingInWaveOneAndStoresTwoOnTheTickIntoWaveTwo) {
    load();
    ASSERT_TRUE(runUntil([&] { return !events("waveTick").empty(); }));
    const auto ticks = events("spawnTick");
    ASSERT_EQ(ticks.size(), 4u); // 0.2 s, 0.9 s, 1.8 s, then the wave tick at 2 s
    std::vector<std::string> current;
    // A search limited to position 0 matches only at the start, so this keeps lines with that
    // prefix.
    for (const auto& l : logLines)
        if (l.rfind("Current: ", 0) == 0) current.push_back(l);
    EXPECT_EQ(current, (std::vector<std::string>{"Current: 0", "Current: 0", "Current: 0", "Current: 2"}));
    EXPECT_EQ(engine.store().get("TopWave"), 2);
    EXPECT_EQ(events("store").size(), 2u); // CurrentNumberGameStart, then TopWave
    // The manager's best stays one behind the stored 2, and the sign shows the manager's.
    EXPECT_EQ(manager().topWave, 1);
    frames(1);
    EXPECT_EQ(text("/Sign/Texts/Wave"), "WAVE: 2");
    EXPECT_EQ(text("/Sign/Texts/Best"), "BEST: 1 WAVE");
    for (const json& e : events("timeScale")) EXPECT_EQ(e["value"], 1.0) << e.dump(); // no timed pause
    for (const json& e : events("sound")) EXPECT_GE(e["frame"], ticks.back()["frame"]) << "spawn sound before wave 2";
    EXPECT_EQ(events("sound").size(), 1u);
}

TEST_F(WaveDirector, StoredBestTenShowsTenUntilTheTickIntoElevenAndThenOneLess) {
    // Stored before load(), so that the scene starts with a record to beat.
    engine.store().set("TopWave", 10);
    json s = gameSceneJson();
    componentIn(s, "/Manager", "GameManager")["wave"] = 9;
    load(s);
    frames(1);
    EXPECT_EQ(text("/Sign/Texts/Best"), "BEST: 10 WAVE");
    ASSERT_TRUE(runToWave(10));
    frames(1);
    // Reaching wave 10 only equals the record, so neither value moves yet.
    EXPECT_EQ(manager().topWave, 10);
    EXPECT_EQ(engine.store().get("TopWave"), 10);
    ASSERT_TRUE(runToWave(11));
    EXPECT_EQ(engine.store().get("TopWave"), 11);
    // From here the two part: 11 is stored while the manager holds 10, then 12 against 11.
    EXPECT_EQ(manager().topWave, 10);
    ASSERT_TRUE(runToWave(12));
    EXPECT_EQ(engine.store().get("TopWave"), 12);
    EXPECT_EQ(manager().topWave, 11);
    frames(1);
    EXPECT_EQ(text("/Sign/Texts/Best"), "BEST: 11 WAVE");
}

TEST_F(WaveDirector, WaveZeroClonesNothingAndPlaysNothing) {
    json s = gameSceneJson();
    componentIn(s, "/Manager", "GameManager")["wave"] = 0;
    load(s);
    // Waiting for three spawn ticks shows that the director did run, so the missing clones mean
    // something.
    ASSERT_TRUE(runUntil([&] { return events("spawnTick").size() == 3; }));
    // The size is tested first, so the index is never used on an empty list.
    EXPECT_TRUE(events("clone").size() == 1u && events("clone")[0]["template"] == "hero");
    EXPECT_TRUE(events("sound").empty());
    EXPECT_EQ(manager().topWave, 0);
}

TEST_F(WaveDirector, SpeedUpOncePerWaveAfterTheWaveTicksClones) {
    json s = gameSceneJson();
    componentIn(s, "/Manager", "GameManager")["wave"] = 7;
    load(s);
    ASSERT_TRUE(runToWave(8));
    const float s0 = 2.0f;
    // Half a percent more: 2 + (2 * 0.5) / 100 = 2.01. The comparisons are exact, so keep the
    // arithmetic in float and in this order.
    const float s1 = s0 + (s0 * 0.5f) / 100.0f;
    for (const char* kind : {"boy", "girl", "frightened", "punk"}) EXPECT_EQ(speed(kind), s1) << kind;
    const auto tick = events("waveTick").back();
    int tickClones = 0;
    for (const json& c : events("clone")) {
        if (c["template"] == "healthBar") continue; // each enemy's own bar, cloned on its first frame
        // Keeps only clones made in the wave tick's own frame; the hero and wave 7's enemies came
        // earlier.
        if (c["frame"] != tick["frame"]) continue;
        ++tickClones;
        EXPECT_EQ(cloned(c)->getComponent<enemyMotion>()->speed, s0); // made before the speed-up
    }
    EXPECT_GT(tickClones, 0) << "the fixed seed should give the tick into wave 8 a group";
    EndlessBands one;
    one.drift();
    EXPECT_EQ(director().countBands(), one);

    // The in-wave ticks of wave 8: same bands, no further speed-up, clones at the new speed.
    const std::size_t before = events("spawnTick").size();
    ASSERT_TRUE(runUntil([&] { return manager().wave == 9 || events("spawnTick").size() >= before + 2; }));
    // Still in wave 8, so the wait ended on two in-wave ticks and not on the next wave's.
    ASSERT_EQ(manager().wave, 8);
    EXPECT_EQ(speed("boy"), s1);
    EXPECT_EQ(director().countBands(), one);
    for (const json& c : events("clone")) {
        if (c["template"] == "healthBar") continue; // each enemy's own bar, cloned on its first frame
        if (c["frame"] > tick["frame"]) { EXPECT_EQ(cloned(c)->getComponent<enemyMotion>()->speed, s1); }
    }

    ASSERT_TRUE(runToWave(9));
    // The raise compounds on the last speed: 2.01 + 0.01005 = 2.02005.
    const float s2 = s1 + (s1 * 0.5f) / 100.0f;
    EXPECT_EQ(speed("punk"), s2);
    one.drift();
    EXPECT_EQ(director().countBands(), one);
}

TEST_F(WaveDirector, ARestartStartsFromTheTemplatesStoredSpeedsWithAFreshDirector) {
    json s = gameSceneJson();
    componentIn(s, "/Manager", "GameManager")["wave"] = 8;
    load(s);
    ASSERT_TRUE(runToWave(10));
    EXPECT_GT(speed("boy"), 2.0f);
    manager().restartGame();
    frames(1);
    EXPECT_EQ(speed("boy"), 2.0f);
    EXPECT_EQ(director().countBands(), EndlessBands{});
    EXPECT_EQ(director().adCounter(), 1);
    // The wave returns to the 8 written in the edited scene, not to the 10 that was reached.
    EXPECT_EQ(manager().wave, 8);
}

TEST_F(WaveDirector, SpawnSoundPlaysOnEverySpawnTickFromWaveTwo) {
    json s = gameSceneJson();
    // Starting past wave 1 leaves out its silent ticks, so sounds and spawn ticks can be compared
    // one to one.
    componentIn(s, "/Manager", "GameManager")["wave"] = 3;
    load(s);
    ASSERT_TRUE(runToWave(5));
    int sounds = 0;
    for (const json& e : events("sound")) sounds += e["slot"] == 4 && e["action"] == "play";
    EXPECT_EQ(static_cast<std::size_t>(sounds), events("spawnTick").size());
    EXPECT_TRUE(object("/Sounds/S4").getComponent<gw::AudioSource>()->isPlaying());
}

} // namespace
} // namespace gwtest

// The scene contract of the flow and wave components: what they use without a test is checked when
// a scene loads, with a message naming the object and the item, and the scene is not built.
#include "../flow/game_scene.hpp"

#include <functional>

namespace gwtest {
namespace {

using nlohmann::json;

class SceneContract : public GameScene {};

// Each case damages its own copy of the working scene in one place, loads it, and looks for one
// exact message among the errors returned.
TEST_F(SceneContract, EachBrokenItemIsNamedAndTheSceneIsRefused) {
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        const char* problem;
    };
    // Numeric erases go by position in the scene's arrays, so reordering components, templates or
    // slots there would make a case break something else. The indices of two lists need not agree:
    // templates[2] is the girl that the message calls enemys[1]. The two spawn point cases expect
    // the same text because set points are counted: dropping the last of four leaves three, and
    // nulling one leaves four entries with three set. The periods probe the 0.02 limit with zero,
    // a tiny positive value and 0.019, just under it.
    const Case cases[] = {
        {"wave menu without its pause panel", [](json& s) { removeObject(s, "/HUD/WaveMenu/Pause"); },
         "/Manager: GameManager.menuWave (/HUD/WaveMenu) has 2 children; it needs 3: game-over panel, wave banner, "
         "pause panel"},
        {"banner without its number label",
         [](json& s) { objectAt(s, "/HUD/WaveMenu/Banner/Number").erase("components"); },
         "/Manager: GameManager.menuWave (/HUD/WaveMenu) needs a TextLabel on child 1 of its wave banner (child 1)"},
        {"best-wave label without its text", [](json& s) { removeObject(s, "/HUD/TopWave/Text"); },
         "/Manager: GameManager.topWaveText (/HUD/TopWave) needs child 0 and a TextLabel on child 1"},
        {"sign without its best-wave text", [](json& s) { removeObject(s, "/Sign/Texts/Best"); },
         "/Manager: GameManager.SignTable (/Sign) needs child 0 holding TextLabels at children 0 (wave), 1 (hero) and "
         "2 (best wave)"},
        {"sign whose hero text has no label", [](json& s) { objectAt(s, "/Sign/Texts/Hero").erase("components"); },
         "/Manager: GameManager.SignTable (/Sign) needs child 0 holding TextLabels at children 0 (wave), 1 (hero) and "
         "2 (best wave)"},
        {"starting hero that is no hero",
         [](json& s) { componentIn(s, "/Manager", "GameManager")["startPlayerGame"] = "/Sign"; },
         "/Manager: GameManager.startPlayerGame (/Sign) needs a playerAttribute (it becomes the active hero)"},
        {"starting hero without a spawn record", [](json& s) { objectAt(s, "/Heroes")["components"].erase(1); },
         "/Manager: GameManager.startPlayerGame is set but the scene has no changeCharacter with a spawnPosition"},
        {"three spawn points", [](json& s) { componentIn(s, "/Director", "spawnEnemys")["points"].erase(3); },
         "/Director: spawnEnemys.points needs at least 4 spawn points, all set (has 3)"},
        {"an unset spawn point", [](json& s) { componentIn(s, "/Director", "spawnEnemys")["points"][2] = nullptr; },
         "/Director: spawnEnemys.points needs at least 4 spawn points, all set (has 3)"},
        {"three templates", [](json& s) { componentIn(s, "/Director", "spawnEnemys")["enemys"].erase(0); },
         "/Director: spawnEnemys.enemys needs at least 4 templates (has 3)"},
        {"a template without enemyAttribute", [](json& s) { s["templates"][2]["components"].erase(4); },
         "/Director: spawnEnemys.enemys[1] (girl) needs enemyMotion and enemyAttribute"},
        {"a zero wave period", [](json& s) { componentIn(s, "/Director", "spawnEnemys")["TimerVave"] = 0; },
         "/Director: spawnEnemys.TimerVave must be at least 0.02 s (one physics step), not 0"},
        // A tiny period passed "> 0" and ticked thousands of times a frame, each tick an enemy.
        {"a tiny spawn period",
         [](json& s) { componentIn(s, "/Director", "spawnEnemys")["TimerInWaveProcess"] = 1e-7; },
         "/Director: spawnEnemys.TimerInWaveProcess must be at least 0.02 s (one physics step), not 1e-07"},
        {"a wave period below one physics step",
         [](json& s) { componentIn(s, "/Director", "spawnEnemys")["TimerVave"] = 0.019; },
         "/Director: spawnEnemys.TimerVave must be at least 0.02 s (one physics step), not 0.019"},
        {"no timed pause", [](json& s) { objectAt(s, "/Manager")["components"].erase(1); },
         "/Director: spawnEnemys needs a pauseInGame in the scene (the timed pause of wave ticks)"},
        {"seven sound slots", [](json& s) { componentIn(s, "/Manager", "GameManager")["audios"].erase(7); },
         "/Manager: GameManager.audios needs at least 8 sound slots, all set, in a scene with spawnEnemys (has 7)"},
        {"no wave menu", [](json& s) { componentIn(s, "/Manager", "GameManager")["menuWave"] = nullptr; },
         "/Manager: GameManager.menuWave must be set in a scene with spawnEnemys"},
    };
    for (const Case& c : cases) {
        // Names the case in any failure below, which matters because all cases run in one test and
        // several expect the same message.
        SCOPED_TRACE(c.what);
        // A fresh scene for each case keeps the damage from adding up; otherwise a later case
        // could pass on an error caused by an earlier one.
        json s = gameSceneJson();
        c.breakIt(s);
        const std::vector<std::string> errors = tryLoad(s);
        // Other checks may name the same fault from their side (an enemy without its record).
        ASSERT_FALSE(errors.empty());
        // The whole string must match, including the scene file's path in front, so rewording a
        // message or changing how a number is printed (1e-7 appears as 1e-07) means updating the
        // table. On failure only the first and last errors are printed, which may leave out others
        // in between.
        EXPECT_NE(std::find(errors.begin(), errors.end(), dir + "/game.json: " + c.problem), errors.end())
            << errors[0] + " / " + errors.back();
        // A refused scene must leave nothing half built. The engine is shared by all cases, so
        // zero here also means that the next case starts with no live objects.
        EXPECT_EQ(engine.scene().liveObjectCount(), 0u);
    }
}

// A lone GameManager with no wave menu, sounds or starting hero must load without errors. This
// guards the condition "in a scene with spawnEnemys" in the messages above: making those checks
// unconditional would refuse menu scenes.
TEST_F(SceneContract, AMenuSceneNeedsNoDirectorItems) {
    EXPECT_TRUE(
        tryLoad(json::parse(R"({"objects": [{"name": "M", "components": [{"type": "GameManager"}]}]})")).empty());
}

} // namespace
} // namespace gwtest

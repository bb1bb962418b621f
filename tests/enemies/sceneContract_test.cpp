// The scene-contract checks for enemies and heroes: each broken item is reported by object and
// item when the scene loads, instead of a crash the first time a behaviour dereferences it.
#include "game/game_types.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/engine_types.hpp"
#include "platform/scenefile/scene_loader.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace gwtest {
namespace {

using nlohmann::json;

// Reads the file anew on each call, so a test can break its copy without touching another's.
json graveyard() {
    std::ifstream in(GW_TEST_FIXTURES "/enemies/graveyard.json");
    return json::parse(in);
}

// Returns a reference into the list, so that edits through it land in the caller's document. A
// missing name throws, as a misspelt one would otherwise leave the fixture unbroken and the test
// misleading. With duplicate names the first is taken.
json& named(json& list, const std::string& name) {
    for (auto& o : list)
        if (o["name"] == name) return o;
    throw std::runtime_error("no " + name);
}

// Removes the first component of the type and returns at once, because erasing invalidates the
// iterator. As in named, a miss throws instead of passing silently.
void dropComponent(json& object, const std::string& type) {
    auto& cs = object["components"];
    for (auto it = cs.begin(); it != cs.end(); ++it)
        if ((*it)["type"] == type) {
            cs.erase(it);
            return;
        }
    throw std::runtime_error("no component " + type);
}

// One row of the table. apply is a plain function pointer, so the lambdas given for it cannot
// capture anything; all they work on is the document passed in.
struct Breakage {
    const char* name;
    void (*apply)(json&);
    const char* message; // a part of the expected problem
};

class ActorSceneContract : public testing::TestWithParam<Breakage> {};

// The fixture names component types as text, so both sets of types must be registered before a
// scene is loaded.
void actorChecksOnly() {
    gw::registerEngineTypes();
    game::registerGameTypes();
}

// The baseline for the table below: the unbroken fixture loads, so a refusal there comes from the
// breakage applied.
TEST(ActorSceneContractFixture, TheGraveyardFixtureIsValid) {
    actorChecksOnly();
    gw::Engine engine(gw::Engine::Options{.seed = 1, .quietLog = true});
    std::vector<std::string> errors;
    EXPECT_TRUE(gw::SceneLoader::loadText(graveyard().dump(), "graveyard.json", engine.scene(), errors))
        << (errors.empty() ? "" : errors.front());
}

// Parses the fixture, applies one breakage, turns the result back into text and loads that, so the
// checks run on the same path as for a file.
TEST_P(ActorSceneContract, NamesTheObjectAndTheItem) {
    actorChecksOnly();
    gw::Engine engine(gw::Engine::Options{.seed = 1, .quietLog = true});
    json doc = graveyard();
    GetParam().apply(doc);
    std::vector<std::string> errors;
    EXPECT_FALSE(gw::SceneLoader::loadText(doc.dump(), "graveyard.json", engine.scene(), errors));
    // The problems are joined into one text because a breakage may cause several. The expected
    // part may then stand in any of them, and a failure prints the full list.
    std::ostringstream all;
    for (const auto& e : errors) all << e << "\n";
    EXPECT_NE(all.str().find(GetParam().message), std::string::npos) << all.str();
}

// Each row damages the fixture in one place and gives the words the loader must use for it. The
// damage need not be on the object named: taking the components from the child of Bar is reported
// against boy, the enemy that uses the bar. The row names become test names through the last
// argument, so they may hold letters and digits but no spaces.
INSTANTIATE_TEST_SUITE_P(
    Table, ActorSceneContract,
    testing::Values(
        Breakage{"EnemyWithoutBody", [](json& d) { dropComponent(named(d["templates"], "boy"), "Body2D"); },
                 "graveyard.json: boy: an enemy needs a Body2D"},
        Breakage{"EnemyWithoutMotion", [](json& d) { dropComponent(named(d["templates"], "boy"), "enemyMotion"); },
                 "boy: an enemy needs an enemyMotion"},
        Breakage{"EnemyWithoutAnchor", [](json& d) { named(d["templates"], "boy").erase("children"); },
                 "boy: an enemy needs a child 0"},
        Breakage{"BarWithoutFill", [](json& d) { named(d["templates"], "Bar")["children"][0].erase("components"); },
                 "boy: an enemy needs a healthBar whose child 0 has a FillImage"},
        Breakage{"NoWorldCanvas", [](json& d) { named(d["objects"], "WorldCanvas")["name"] = "Canvas"; },
                 "no object named \"WorldCanvas\""},
        Breakage{"StairWithoutBox", [](json& d) { named(d["objects"], "Stair").erase("components"); },
                 "/Stair: a \"StepsAndTrigger\" object needs a BoxShape2D"},
        Breakage{"HeroWithoutStairsHandling",
                 [](json& d) { dropComponent(named(d["templates"], "Mage"), "changeGroundPlayer"); },
                 "Mage: a hero needs a changeGroundPlayer"},
        Breakage{"StairsHandlingWithoutRecord",
                 [](json& d) {
                     // The component goes on the child HitZone, not on the hero, so the problem
                     // must name the path of the child.
                     named(d["templates"], "Warrior")["children"][0]["components"].push_back(
                         {{"type", "changeGroundPlayer"}});
                 },
                 "Warrior/HitZone: changeGroundPlayer needs a playerAttribute on its object"},
        Breakage{"PlayerWithoutRecord", [](json& d) { named(d["objects"], "Rock")["tag"] = "Player"; },
                 "/Rock: a \"Player\" object needs a playerAttribute"},
        Breakage{"WarriorWithoutHitZone",
                 [](json& d) { named(d["templates"], "Warrior")["children"][0].erase("components"); },
                 "Warrior: a hero needs (as a warrior) defaultAttackWarrior on child 0"},
        Breakage{"ProjectileWithoutBody", [](json& d) { dropComponent(named(d["templates"], "Arrow"), "Body2D"); },
                 "/AttackButton: playerAttack.arrowObj (Arrow) needs arrowAndMageDefault and a Body2D"},
        Breakage{"SelectionWithoutMarkers", [](json& d) { named(d["objects"], "SelectMage").erase("children"); },
                 "/SelectMage: a selection object needs two marker children"},
        Breakage{"CellWithoutFlag", [](json& d) { named(d["objects"], "Rock")["tag"] = "cell"; },
                 "/Rock: a \"cell\" object needs a cellScene"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace gwtest

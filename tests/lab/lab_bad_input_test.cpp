// A sweep the lab cannot play is refused before any game runs: exit code 2, a message naming the
// sweep file and the place in it, and no result folder.
#include "lab_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using gwtest::ScratchFolder;

// A path of the form the lab asks for, "/Path/Object.Component.field". Cases that use it get past
// the path checks, so the complaint falls on their values or on the second use. The spelling is
// the scene's own: one case below writes TimerWave and expects to be pointed back to TimerVave.
const std::string kTimer = "/Managers/spawnEnemys.spawnEnemys.TimerVave";

// Both arguments are pasted in as raw JSON text, so a caller brings its own brackets and quotes.
// An empty grid leaves the key out altogether, which is a playable sweep, while "[]" writes an
// empty list, which is one of the refused inputs. The range 1 to 2 also matters to the command
// line test, whose shard case expects a message about 2 seeds.
std::string sweepWith(const std::string& players, const std::string& grid) {
    // The parentheses around the choice are needed: + binds tighter than ?:, so without them the
    // whole text before it would become part of the condition.
    return "{\"players\": " + players + ", \"seeds\": {\"from\": 1, \"to\": 2}" +
           (grid.empty() ? "" : ", \"grid\": " + grid) + "}";
}

// Builds a grid with a single axis, which is why the cases using it expect places under /grid/0.
// The path is put between quotes without escaping, whereas the values are raw JSON:
// axis("boy.enemyMotin.speed", "[15]") gives [{"set": "boy.enemyMotin.speed", "values": [15]}].
std::string axis(const std::string& set, const std::string& values) {
    return "[{\"set\": \"" + set + "\", \"values\": " + values + "}]";
}

TEST(LabBadInput, RefusedBeforeAnyGameNamingFileAndPlace) {
    ScratchFolder dir;
    // The first line is a good one and the second holds a word that is no command, so the expected
    // ":2:" shows that the script's own line is counted from 1. The file lies beside sweep.json
    // because the sweep names it by a bare file name. nowhere.txt is deliberately not written.
    gwtest::writeText(dir.path() / "bad_line.txt", "0.5 tap /HUD/SelectMage\n1 wiggle /HUD\n");
    const struct {
        const char* what;
        // The whole text of sweep.json, kept as text rather than built by a JSON library so that
        // it can also be broken. In the first case the second line is a space, "seeds" in quotes,
        // a colon, a space and a brace, which puts the stray brace at column 11.
        std::string sweep;
        // What must follow the sweep's path directly, hence the leading ": ". List places count
        // from 0, so /players/1 is the second player. Some entries stop after "is refused: " and
        // leave the wording of the reason open.
        std::string expect;
    } cases[] = {
        {"not JSON", "{\"players\": [\"archer\"],\n \"seeds\": }", ": line 2, column 11: syntax error"},
        {"not an object", "[1, 2]", ": /: must be a JSON object"},
        {"unknown key", "{\"players\": [\"archer\"], \"seed\": {\"from\": 1, \"to\": 2}}", ": /seed: unknown key"},
        {"no players", "{\"seeds\": {\"from\": 1, \"to\": 2}}", ": /players: missing"},
        {"empty players", sweepWith("[]", ""), ": /players: must be a non-empty list"},
        {"unknown player", sweepWith("[\"archer\", \"knight\"]", ""), ": /players/1: \"knight\" is not a player"},
        {"player twice", sweepWith("[\"mage\", \"mage\"]", ""), ": /players/1: a second player named \"mage\""},
        {"missing script", sweepWith("[{\"script\": \"nowhere.txt\"}]", ""),
         ": /players/0/script: " + (dir.path() / "nowhere.txt").string() + ": cannot be read"},
        {"bad script line", sweepWith("[{\"script\": \"bad_line.txt\"}]", ""),
         ": /players/0/script: " + (dir.path() / "bad_line.txt").string() + ":2:"},
        {"no seeds", "{\"players\": [\"idle\"]}", ": /seeds: missing"},
        {"empty seed range", "{\"players\": [\"idle\"], \"seeds\": {\"from\": 5, \"to\": 4}}", ": /seeds: is empty"},
        {"seed 0 (the clock)", "{\"players\": [\"idle\"], \"seeds\": {\"from\": 0, \"to\": 4}}",
         ": /seeds/from: must be a whole number from 1"},
        {"fractional seed", "{\"players\": [\"idle\"], \"seeds\": {\"from\": 1, \"to\": 4.5}}",
         ": /seeds/to: must be a whole number"},
        {"cap of 0", "{\"players\": [\"idle\"], \"seeds\": {\"from\": 1, \"to\": 2}, \"cap\": 0}",
         ": /cap: must be a number of seconds"},
        {"empty grid", sweepWith("[\"idle\"]", "[]"), ": /grid: must be a non-empty list"},
        {"empty values", sweepWith("[\"idle\"]", axis(kTimer, "[]")), ": /grid/0/values: must be a non-empty list"},
        {"malformed path", sweepWith("[\"idle\"]", axis("TimerVave", "[15]")),
         ": /grid/0/set: must read \"/Path/Object.Component.field\""},
        {"swept twice",
         sweepWith("[\"idle\"]", "[{\"set\": \"" + kTimer + "\", \"values\": [15]}, {\"set\": \"" + kTimer +
                                     "\", \"values\": [20]}]"),
         ": /grid/1/set: \"" + kTimer + "\" is swept twice"},
        {"unknown object", sweepWith("[\"idle\"]", axis("/Managers/Nobody.spawnEnemys.TimerVave", "[15]")),
         ": /grid/0/set: no object or template \"/Managers/Nobody\""},
        {"unknown component", sweepWith("[\"idle\"]", axis("/Managers/spawnEnemys.Lantern.TimerVave", "[15]")),
         ": /grid/0/set: /Managers/spawnEnemys has no component Lantern"},
        {"unknown field", sweepWith("[\"idle\"]", axis("/Managers/spawnEnemys.spawnEnemys.TimerWave", "[15]")),
         ": /grid/0/set: spawnEnemys has no field \"TimerWave\" (did you mean \"TimerVave\"?)"},
        {"misspelt component", sweepWith("[\"idle\"]", axis("boy.enemyMotin.speed", "[15]")),
         ": /grid/0/set: boy has no component enemyMotin (did you mean \"enemyMotion\"?)"},
        {"misspelt object", sweepWith("[\"idle\"]", axis("/Managers/spawnEnemy.spawnEnemys.TimerVave", "[15]")),
         ": /grid/0/set: no object or template \"/Managers/spawnEnemy\" in the game scene (did you mean "
         "\"/Managers/spawnEnemys\"?)"},
        {"no health to lose", sweepWith("[\"idle\"]", axis("/Managers/GameManager.GameManager.PlayerHealth", "[5, 0]")),
         ": /grid/0/values/1: 0 is refused: GameManager.PlayerHealth must be from 1 to 1e+06"},
        {"negative health", sweepWith("[\"idle\"]", axis("/Managers/GameManager.GameManager.PlayerHealth", "[-3]")),
         ": /grid/0/values/0: -3 is refused: GameManager.PlayerHealth must be from 1 to 1e+06"},
        {"an enemy faster than physics", sweepWith("[\"idle\"]", axis("boy.enemyMotion.speed", "[1e9]")),
         ": /grid/0/values/0: 1000000000.0 is refused: enemyMotion.speed must be from 0 to 10000"},
        {"scaled beyond what can be played",
         sweepWith("[\"idle\"]", "[{\"scale\": [\"boy.enemyMotion.speed\"], \"values\": [1, 1e8]}]"),
         ": /grid/0/values/1: 100000000.0 is refused: enemyMotion.speed must be from 0 to 10000"},
        {"a linked path that does not exist",
         sweepWith("[\"idle\"]", "[{\"set\": \"boy.enemyMotion.speed\", \"with\": [\"girl.enemyMotion.sped\"], "
                                 "\"values\": [5]}]"),
         ": /grid/0/with/0: enemyMotion has no field \"sped\" (did you mean \"speed\"?)"},
        {"scaling what is not a number",
         sweepWith("[\"idle\"]", "[{\"scale\": [\"/Managers/GameManager.GameManager.startPlayerGame\"], "
                                 "\"values\": [2]}]"),
         ": /grid/0/scale/0: /Managers/GameManager.GameManager.startPlayerGame is \"Archer\" in the scene, not a "
         "number to scale"},
        {"a budget of nothing", "{\"players\": [\"idle\"], \"seeds\": {\"from\": 1, \"to\": 2}, \"budget\": 0}",
         ": /budget: must be a number of seconds"},
        {"value of the wrong type", sweepWith("[\"idle\"]", axis(kTimer, "[15, \"soon\"]")),
         ": /grid/0/values/1: \"soon\" is refused: "},
        {"value the game refuses", sweepWith("[\"idle\"]", axis(kTimer, "[20, 0]")),
         ": /grid/0/values/1: 0 is refused: "},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, so the cases run one after another and none sees an
        // earlier sweep.
        const auto sweep = dir.path() / "sweep.json";
        // Shared by all cases and not removed between them: if one case made this folder, the
        // check for it would fail in the later cases too.
        const auto out = dir.path() / "out";
        gwtest::writeText(sweep, c.sweep);
        const gwtest::CommandResult r = gwtest::runLab(sweep.string() + " --out " + out.string() + " --jobs 1");
        // EXPECT rather than ASSERT, so one wrong case does not hide the rest. The label is needed
        // because every case has the same paths.
        EXPECT_EQ(r.code, 2) << c.what << "\n" << r.output;
        // Path and place are searched for as one string, so a message that has both but apart does
        // not pass.
        EXPECT_NE(r.output.find(sweep.string() + c.expect), std::string::npos) << c.what << "\n" << r.output;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.what << ": a result folder was made";
    }
}

TEST(LabBadInput, CommandLineRefusedWithExitTwo) {
    ScratchFolder dir;
    const auto sweep = dir.path() / "sweep.json";
    // A sweep that can be played, so in the cases that use it the refusal comes from the arguments
    // around it.
    gwtest::writeText(sweep, sweepWith("[\"idle\"]", ""));
    // The leading space lets this follow a sweep path directly, and also stand alone as the
    // arguments of the case that gives no sweep at all.
    const std::string out = " --out " + (dir.path() / "out").string();
    // Shards count from 1, so 0/2 and 3/2 are both refused as K/N, while 1/3 reads well and fails
    // only against the 2 seeds. The cases with --players describe the sweep by flags, and the
    // message then says "command line" where a file name would be. They pass --check in place of
    // an output folder, as the message about --out allows.
    const struct {
        std::string args;
        // Looked for anywhere in the output, so a case that cares about the file name has to spell
        // it out here.
        std::string expect;
    } cases[] = {
        {sweep.string() + out + " --shard 3/2", "--shard \"3/2\" must read K/N"},
        {sweep.string() + out + " --shard 0/2", "--shard \"0/2\" must read K/N"},
        {sweep.string() + out + " --shard half", "--shard \"half\" must read K/N"},
        {sweep.string() + out + " --shard 1/3", "more shards than the 2 seeds of " + sweep.string()},
        {sweep.string() + out + " --jobs 0", "--jobs"},
        {sweep.string(), "give --out DIR (or --check)"},
        {out, "give a sweep file, or --players and --seeds"},
        {"--players idle --seeds 5..x --check", "--seeds \"5..x\" must read A..B or A"},
        {"--players idle --seeds 1 --grid boy.enemyMotion.speed --check", "--grid \"boy.enemyMotion.speed\" must read"},
        {"--players idle,knight --seeds 1..2 --check", "command line: /players/1: \"knight\" is not a player"},
        {sweep.string() + " --resume " + (dir.path() / "out").string(), "excludes --resume"},
        {(dir.path() / "absent.json").string() + out, (dir.path() / "absent.json").string() + ": cannot be read"},
    };
    // The arguments serve as the label of a failure, since they differ from case to case.
    for (const auto& c : cases) {
        const gwtest::CommandResult r = gwtest::runLab(c.args);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << c.args << "\n" << r.output;
    }
}

} // namespace

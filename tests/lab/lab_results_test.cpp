// The lab's rows say what happened in each game: checked against the event trace of the same game
// played by `gravewatch sim`, for each way a game can end, and for sweeps split into shards.
#include "lab_fixture.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <array>

namespace {

using gwtest::ScratchFolder;
using Row = std::map<std::string, std::string>;

// These names do double duty: they are the template names that readTrace accepts as enemies, and
// the endings of the spawned_, killed_ and leaked_ columns in the lab's files. A kind missing here
// would be dropped from the trace's tallies and never compared.
const std::array<std::string, 4> kKinds{"boy", "girl", "frightened", "punk"};

// Per wave, what the trace shows: spawned, killed and leaked by kind, health lost.
struct TraceWave {
    // A kind gets a key when it is first counted, so a missing key means zero. Readers of a const
    // TraceWave have to ask count() before at().
    std::map<std::string, int> spawned, killed, leaked;
    int healthLost = 0;
};
struct TraceGame {
    // Highest wave number seen so far; 0 until the first tick.
    int wave = 0;
    // Time of the event that first brought health to zero or below. It stays -1 if that never
    // happened, which no row's game time comes near.
    double overAt = -1;
    int interstitials = 0;
    std::map<int, TraceWave> waves;
    // Frames in which the number of enemies destroyed equalled the health lost. The test wants
    // more than zero of them, or its check of leaked kinds could pass without comparing anything.
    int leakFramesCompared = 0;
};

// Reads a sim trace the way a trace reader would. An enemy leaks in the frame the health drops
// and is destroyed at that frame's end; frames where other enemies are destroyed too (fallen into
// the grave) are ambiguous and skipped for the kinds.
TraceGame readTrace(const std::filesystem::path& trace) {
    TraceGame g;
    std::istringstream in(gwtest::readText(trace));
    std::string line;
    // Destroy events are matched by object, so the kind has to be remembered from the clone event
    // that came earlier.
    std::map<std::string, std::string> kindOf; // enemy object -> kind
    std::map<long, int> drops;                 // frame -> health points lost
    std::map<long, int> dropWave;
    std::map<long, std::vector<std::string>> destroyed; // frame -> enemy kinds destroyed
    // A negative value means that no health event has been read yet.
    int health = -1;
    while (std::getline(in, line)) {
        const nlohmann::json e = nlohmann::json::parse(line);
        const std::string event = e["event"];
        const long frame = e["frame"];
        // Events before the first tick are booked to wave 1. The reference is taken before a tick
        // raises g.wave, and it stays valid when later waves are added, because inserting into a
        // std::map moves no elements.
        TraceWave& w = g.waves[std::max(g.wave, 1)];
        if (event == "waveTick" || event == "spawnTick") {
            // With max, a tick that names an earlier wave cannot turn the count back.
            g.wave = std::max(g.wave, e["wave"].get<int>());
            // Looking the wave up creates its entry. A wave in which nothing is spawned, killed or
            // lost must still be there, since the test compares the number of waves and lists a 0
            // for a wave without losses.
            g.waves[g.wave];
        } else if (event == "clone") {
            const std::string templ = e["template"];
            // Clones of other templates are left out of kindOf too, so their destruction later
            // does not disturb the count of enemies destroyed in a frame.
            if (std::find(kKinds.begin(), kKinds.end(), templ) == kKinds.end()) continue;
            kindOf[e["object"]] = templ;
            ++w.spawned[templ];
        } else if (event == "death") {
            ++w.killed[e["kind"].get<std::string>()];
        } else if (event == "health") {
            const int value = e["value"];
            // The first event has no earlier value to subtract from, so it counts as one point.
            // After that the difference counts: values 3, 2, 0 give losses of 1, 1 and 2.
            const int lost = health < 0 ? 1 : health - value;
            health = value;
            w.healthLost += lost;
            drops[frame] += lost;
            // Kinds are worked out after the whole trace is read, when g.wave is already the last
            // wave, so the wave of the drop is kept here.
            dropWave[frame] = std::max(g.wave, 1);
            // The check on overAt keeps the first such moment; further hits on an already fallen
            // stone do not move it.
            if (value <= 0 && g.overAt < 0) g.overAt = e["t"];
        } else if (event == "destroy") {
            const auto it = kindOf.find(e["object"]);
            if (it != kindOf.end()) destroyed[frame].push_back(it->second);
        } else if (event == "ad" && e["call"] == "show") {
            ++g.interstitials;
        }
    }
    // This has to wait until all lines are read, because the enemies are destroyed after the
    // health event of the same frame. If 2 points are lost and a boy and a punk are destroyed,
    // both leaked; if three enemies are destroyed, nothing tells which two did, and the frame is
    // passed over.
    for (const auto& [frame, lost] : drops) {
        if (destroyed[frame].size() != static_cast<std::size_t>(lost)) continue;
        for (const auto& kind : destroyed[frame]) ++g.waves[dropWave[frame]].leaked[kind];
        ++g.leakFramesCompared;
    }
    return g;
}

// Every game is played twice from the same seed, once by the lab as a sweep of one game and once
// by the simulator with a trace. The tallies from readTrace are then compared with the lab's game
// row, its wave rows and the sums across them.
TEST(LabResults, RowsAgreeWithTheTraceOfTheSameGame) {
    ScratchFolder dir;
    const struct {
        const char* player;
        int seed;
    } games[] = {{"archer", 4}, {"warrior", 3}, {"idle", 2}};
    for (const auto& game : games) {
        const std::string player = game.player, seed = std::to_string(game.seed);
        SCOPED_TRACE(player + " seed " + seed);
        const auto sweep = dir.path() / (player + ".json");
        // The same seed at both ends, one player and no grid make exactly one game, hence the
        // single row expected below.
        gwtest::writeText(sweep, "{\"players\": [\"" + player + "\"], \"seeds\": {\"from\": " + seed +
                                     ", \"to\": " + seed + "}}");
        const auto out = dir.path() / (player + "-out");
        const gwtest::CommandResult lab =
            gwtest::runLab(sweep.string() + " --out " + out.string() + " --jobs 1 --quiet");
        // A failed ASSERT leaves the whole test, so the remaining players are not tried either.
        ASSERT_EQ(lab.code, 0) << lab.output;

        const auto trace = dir.path() / (player + ".trace");
        // The idle player is one who never acts, which for the simulator means giving no
        // autoplayer at all.
        const std::string autoplay = player == "idle" ? "" : " --autoplay " + player;
        const gwtest::CommandResult sim =
            gwtest::runCommand(std::string(GW_BINARY) + " sim --scene 1 --seconds 7260 --seed " + seed + autoplay +
                               " --until-game-over --quiet --no-summary --data-dir " + (dir.path() / "store").string() +
                               " --trace " + trace.string());
        ASSERT_EQ(sim.code, 0) << sim.output;
        const TraceGame expected = readTrace(trace);

        const auto rows = gwtest::readCsv(out / "games.csv");
        ASSERT_EQ(rows.size(), 1u);
        const Row& row = rows[0];
        EXPECT_EQ(row.at("end"), "over");
        EXPECT_EQ(std::stoi(row.at("wave")), expected.wave);
        EXPECT_NEAR(std::stod(row.at("game_time")), expected.overAt, 0.001);
        EXPECT_EQ(std::stoi(row.at("interstitials")), expected.interstitials);
        // Losses joined by spaces in wave order, which the map's sorted keys provide: waves that
        // lost 0, 2 and 1 points give "0 2 1".
        std::string lostPerWave;
        for (const auto& [wave, w] : expected.waves)
            lostPerWave += (lostPerWave.empty() ? "" : " ") + std::to_string(w.healthLost);
        EXPECT_EQ(row.at("health_lost_per_wave"), lostPerWave);

        const auto waveRows = gwtest::readCsv(out / "waves.csv");
        ASSERT_EQ(waveRows.size(), expected.waves.size());
        // Adds up the wave rows, so that the totals in games.csv are checked against waves.csv,
        // whose numbers were themselves checked against the trace.
        std::map<std::string, int> killedInAll;
        for (const Row& w : waveRows) {
            const int wave = std::stoi(w.at("wave"));
            SCOPED_TRACE("wave " + std::to_string(wave));
            // at() throws for a wave that the trace does not have, so a wrong wave number in a row
            // fails the test instead of being compared with zeros.
            const TraceWave& t = expected.waves.at(wave);
            int leaked = 0;
            for (const auto& kind : kKinds) {
                EXPECT_EQ(std::stoi(w.at("spawned_" + kind)), t.spawned.count(kind) ? t.spawned.at(kind) : 0) << kind;
                EXPECT_EQ(std::stoi(w.at("killed_" + kind)), t.killed.count(kind) ? t.killed.at(kind) : 0) << kind;
                killedInAll[kind] += std::stoi(w.at("killed_" + kind));
                // Summed over the kinds because the trace cannot always name the kind, while the
                // total is always known from the health: two boys and a punk must match 3 points
                // lost.
                leaked += std::stoi(w.at("leaked_" + kind));
            }
            EXPECT_EQ(std::stoi(w.at("health_lost")), t.healthLost);
            EXPECT_EQ(leaked, t.healthLost) << "each point lost is one enemy at the stone";
        }
        for (const auto& kind : kKinds) EXPECT_EQ(std::stoi(row.at("killed_" + kind)), killedInAll[kind]) << kind;
        // Kinds of leaked enemies where the trace tells them apart: the lab may count more per kind
        // (it also knows the ambiguous frames), never fewer.
        ASSERT_GT(expected.leakFramesCompared, 0);
        for (const Row& w : waveRows)
            for (const auto& [kind, n] : expected.waves.at(std::stoi(w.at("wave"))).leaked)
                EXPECT_GE(std::stoi(w.at("leaked_" + kind)), n) << "wave " << w.at("wave") << " " << kind;
    }
}

// Runs one-game sweeps that differ in player, cap and extra keys, and checks both the reason given
// for the end and the range the game time falls in. The range matters as much as the reason: it
// shows that the named limit was the one reached first.
TEST(LabResults, EachWayAGameEnds) {
    ScratchFolder dir;
    // Health nobody can lose within the cap: the game's end is the cap's, the budget's or a stall's.
    const std::string kHealthy =
        ", \"grid\": [{\"set\": \"/Managers/GameManager.GameManager.PlayerHealth\", \"values\": [100000]}]";
    // Both scripts lie in the folder where sweep.json is written, and the sweeps name them by bare
    // file name.
    gwtest::writeText(dir.path() / "leave.txt", "5 load 0\n");
    gwtest::writeText(dir.path() / "pause.txt", "1 command /Managers/GameManager.PauseGame\n");
    const struct {
        const char* what;
        std::string player;
        double cap;
        // Pasted straight after the cap's number, so any text here has to start with a comma.
        std::string more; // further sweep keys
        std::string end;
        // Inclusive bounds on game time. The paused game must stay near 1 s, far below its cap of
        // 20, and the one stopped by the budget must stay below its cap of 3600.
        double minTime, maxTime;
    } cases[] = {
        {"nobody plays: the stone falls", "\"idle\"", 3600, "", "over", 10, 600},
        {"the cap comes first", "\"warrior\"", 30, "", "cap", 30, 30.05},
        {"the player goes back to the menu", "{\"script\": \"leave.txt\"}", 3600, "", "left", 0, 5.1},
        {"paused for good: the real-time bound", "{\"script\": \"pause.txt\"}", 20, "", "stalled", 0, 1.1},
        // A frame of a whole second gives less game time than a second: the game runs on to its cap.
        {"long frames: a running game is not stalled", "\"idle\"", 300, ", \"dt\": 1" + kHealthy, "cap", 300, 300.05},
        {"the CPU budget comes first", "\"idle\"", 3600, ", \"budget\": 0.01" + kHealthy, "budget", 0, 3599},
    };
    // Numbers the output folders, so that no case reads the rows of an earlier one; sweep.json
    // itself is simply overwritten.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto sweep = dir.path() / "sweep.json";
        const auto out = dir.path() / ("out" + std::to_string(n++));
        gwtest::writeText(sweep, "{\"players\": [" + c.player + "], \"seeds\": {\"from\": 5, \"to\": 5}, \"cap\": " +
                                     std::to_string(c.cap) + c.more + "}");
        const gwtest::CommandResult r = gwtest::runLab(sweep.string() + " --out " + out.string() + " --jobs 1 --quiet");
        ASSERT_EQ(r.code, 0) << r.output;
        const auto rows = gwtest::readCsv(out / "games.csv");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at("end"), c.end);
        const double t = std::stod(rows[0].at("game_time"));
        EXPECT_GE(t, c.minTime);
        EXPECT_LE(t, c.maxTime);
    }
}

// A sweep with a grid: played on any number of threads, and every shard's rows put together, it
// gives the whole sweep's files byte for byte.
TEST(LabResults, ThreadsAndShardsGiveTheSameFiles) {
    ScratchFolder dir;
    const auto sweep = dir.path() / "grid.json";
    const std::string text =
        "{\"players\": [\"idle\", \"archer\"], \"seeds\": {\"from\": 3, \"to\": 7}, \"cap\": 90,\n"
        " \"grid\": [{\"set\": \"/Managers/GameManager.GameManager.PlayerHealth\", \"values\": [1, 4]},\n"
        "          {\"set\": \"boy.enemyMotion.speed\", \"values\": [9, 14.5]}]}\n";
    gwtest::writeText(sweep, text);
    const auto whole = dir.path() / "whole";
    ASSERT_EQ(gwtest::runLab(sweep.string() + " --out " + whole.string() + " --jobs 1 --quiet").code, 0);
    // The kept sweep is the text as it was given, spaces and line breaks included, not a rewritten
    // form of the same JSON.
    EXPECT_EQ(gwtest::readText(whole / "sweep.json"), text);
    // Only a run with --shard leaves this file, as the shard runs further down confirm.
    EXPECT_FALSE(std::filesystem::exists(whole / "shard.json"));

    const auto rows = gwtest::readCsv(whole / "games.csv");
    // Five seeds, two players, two health values and two speeds: 40 games.
    ASSERT_EQ(rows.size(), 5u * 2 * 2 * 2);
    // Seed-major numbering, the last grid axis fastest, then the player.
    EXPECT_EQ(rows[0].at("game"), "0");
    // The steps are 1 for the player, 2 for the speed, 4 for the health and 8 for the seed. Row 13
    // = 8 + 4 + 1 would thus be seed 4, health 4, speed 9, archer.
    EXPECT_EQ(rows[1].at("player"), "archer");
    EXPECT_EQ(rows[2].at("boy.enemyMotion.speed"), "14.5");
    EXPECT_EQ(rows[4].at("/Managers/GameManager.GameManager.PlayerHealth"), "4");
    EXPECT_EQ(rows[8].at("seed"), "4");
    // The values reach the games: nobody playing, one health point falls sooner than four.
    const std::string health = "/Managers/GameManager.GameManager.PlayerHealth";
    // Keys are built from the text in the file, as in "3 1 14.5", so the loop below must spell the
    // numbers exactly as the rows do.
    std::map<std::string, double> idleTime; // seed, health, speed -> game time
    for (const Row& r : rows)
        if (r.at("player") == "idle")
            idleTime[r.at("seed") + " " + r.at(health) + " " + r.at("boy.enemyMotion.speed")] =
                std::stod(r.at("game_time"));
    for (int seed = 3; seed <= 7; ++seed)
        for (const char* speed : {"9", "14.5"}) {
            const std::string s = std::to_string(seed) + " ";
            // Strictly less: if both games ran on to the cap of 90 s, their times would be equal
            // and the check would fail.
            EXPECT_LT(idleTime.at(s + "1 " + speed), idleTime.at(s + "4 " + speed))
                << "seed " << seed << ", speed " << speed;
        }

    for (const char* jobs : {"3", "8"}) {
        const auto threaded = dir.path() / (std::string("jobs") + jobs);
        ASSERT_EQ(gwtest::runLab(sweep.string() + " --out " + threaded.string() + " --quiet --jobs " + jobs).code, 0);
        for (const char* name : {"games.csv", "waves.csv", "sweep.json"})
            EXPECT_EQ(gwtest::readText(threaded / name), gwtest::readText(whole / name))
                << name << " with --jobs " << jobs;
    }
    for (const char* name : {"games.csv", "waves.csv"}) {
        std::string joined;
        for (int k = 1; k <= 3; ++k) {
            // The shards are played anew for each of the two files, so the file's name is part of
            // the folder's name.
            const auto part = dir.path() / (std::string(name) + "-shard" + std::to_string(k));
            ASSERT_EQ(gwtest::runLab(sweep.string() + " --out " + part.string() + " --jobs 1 --quiet --shard " +
                                     std::to_string(k) + "/3")
                          .code,
                      0);
            ASSERT_TRUE(std::filesystem::exists(part / "shard.json"));
            const std::string rowsOf = gwtest::readText(part / name);
            // Every shard's file has its own header line. The first is kept and the others are cut
            // after their first line break, so plain joining in shard order must give the whole
            // file; this holds only if shards are consecutive runs of games.
            joined += k == 1 ? rowsOf : rowsOf.substr(rowsOf.find('\n') + 1);
        }
        EXPECT_EQ(joined, gwtest::readText(whole / name)) << name;
    }
}

} // namespace

namespace {

// The columns after a row's swept values: what happened in the game.
std::string outcomeOf(const std::string& line, std::size_t columnsBefore) {
    std::size_t at = 0;
    // Steps past one comma per column: with 2, "7,idle,over,3" becomes "over,3". The skipped
    // columns must hold no commas of their own, and the line needs at least that many, since a
    // failed find wraps round to 0 and starts over.
    for (std::size_t i = 0; i < columnsBefore; ++i) at = line.find(',', at) + 1;
    return line.substr(at);
}

std::vector<std::string> outcomes(const std::filesystem::path& games, std::size_t columnsBefore) {
    std::istringstream in(gwtest::readText(games));
    std::string line;
    // The header is read and dropped, because sweeps with different grids name different columns
    // even when their games are the same.
    std::getline(in, line);
    std::vector<std::string> out;
    while (std::getline(in, line)) out.push_back(outcomeOf(line, columnsBefore));
    return out;
}

double sceneSpeedOf(const std::string& templ) {
    const auto scene = nlohmann::json::parse(
        gwtest::readText(std::filesystem::path(GW_TEST_FIXTURES).parent_path().parent_path() / "scenes/game.json"));
    for (const auto& t : scene["templates"])
        if (t["name"] == templ)
            for (const auto& c : t["components"])
                if (c["type"] == "enemyMotion") return c["speed"].get<double>();
    // Zero stands for a template or component that was not found; the caller asserts that the
    // speed is above zero before using it.
    return 0;
}

} // namespace

// --players, --seeds, --set and --grid make the sweep a file would (kept as the result's
// sweep.json), and linked and scaled values play the games their explicit values play.
TEST(LabResults, CommandLineAndLinkedValuesPlayWhatTheyName) {
    ScratchFolder dir;
    const std::string health = "/Managers/GameManager.GameManager.PlayerHealth";
    const auto file = dir.path() / "file.json";
    gwtest::writeText(file, "{\"players\": [\"idle\", \"archer\"], \"seeds\": {\"from\": 2, \"to\": 3}, \"cap\": 120, "
                            "\"grid\": [{\"set\": \"" +
                                health +
                                "\", \"values\": [2]}, "
                                "{\"set\": \"boy.enemyMotion.speed\", \"values\": [9, 14.5]}]}");
    const auto fromFile = dir.path() / "from-file", fromFlags = dir.path() / "from-flags";
    ASSERT_EQ(gwtest::runLab(file.string() + " --out " + fromFile.string() + " --quiet").code, 0);
    // Players and seeds differ from those wanted, so equal results show that the flags replace the
    // file's values. The cap of 120 is given by no flag and has to come from this file.
    const auto base = dir.path() / "base.json";
    gwtest::writeText(base, "{\"players\": [\"warrior\"], \"seeds\": {\"from\": 1, \"to\": 1}, \"cap\": 120}");
    const gwtest::CommandResult flags =
        gwtest::runLab(base.string() + " --players idle,archer --seeds 2..3 --set " + health +
                       "=2 --grid boy.enemyMotion.speed=9,14.5 --out " + fromFlags.string() + " --quiet");
    ASSERT_EQ(flags.code, 0) << flags.output;
    EXPECT_EQ(gwtest::readText(fromFlags / "games.csv"), gwtest::readText(fromFile / "games.csv"));
    EXPECT_EQ(gwtest::readText(fromFlags / "waves.csv"), gwtest::readText(fromFile / "waves.csv"));
    const auto kept = nlohmann::json::parse(gwtest::readText(fromFlags / "sweep.json"));
    EXPECT_EQ(kept["players"], nlohmann::json({"idle", "archer"}));
    // The health from --set takes the first place in the grid as an axis with one value, which
    // leaves the speeds at index 1.
    EXPECT_EQ(kept["grid"][1]["values"], nlohmann::json({9, 14.5}));
    // No sweep file, grid or output folder is given here: the flags alone describe a sweep, and
    // having no grid counts as one grid point.
    const gwtest::CommandResult check = gwtest::runLab("--players idle --seeds 1..4 --check");
    EXPECT_EQ(check.code, 0);
    EXPECT_NE(check.output.find("4 games: 4 seeds x 1 players x 1 grid points"), std::string::npos) << check.output;
    EXPECT_NE(check.output.find("s of CPU each"), std::string::npos) << check.output;

    // Linked: one value for two paths; scaled: each path's scene value times the factor.
    const double boy = sceneSpeedOf("boy"), girl = sceneSpeedOf("girl");
    ASSERT_GT(boy, 0);
    ASSERT_GT(girl, 0);
    const auto linked = dir.path() / "linked.json", plain = dir.path() / "plain.json";
    const std::string head = "{\"players\": [\"idle\"], \"seeds\": {\"from\": 1, \"to\": 3}, \"cap\": 300, \"grid\": [";
    gwtest::writeText(linked,
                      head + "{\"scale\": [\"boy.enemyMotion.speed\", \"girl.enemyMotion.speed\"], \"values\": [1.5], "
                             "\"name\": \"speed x\"}, {\"set\": \"boy.enemyAttribute.Health\", \"with\": "
                             "[\"girl.enemyAttribute.Health\"], \"values\": [4]}]}");
    // std::to_string writes six decimals, so a scaled speed that needs more would be rounded here
    // and the two sweeps would no longer play the same games.
    gwtest::writeText(plain, head + "{\"set\": \"boy.enemyMotion.speed\", \"values\": [" + std::to_string(boy * 1.5) +
                                 "]}, {\"set\": \"girl.enemyMotion.speed\", \"values\": [" +
                                 std::to_string(girl * 1.5) +
                                 "]}, {\"set\": \"boy.enemyAttribute.Health\", \"values\": [4]}, "
                                 "{\"set\": \"girl.enemyAttribute.Health\", \"values\": [4]}]}");
    const auto linkedOut = dir.path() / "linked", plainOut = dir.path() / "plain", noneOut = dir.path() / "none";
    ASSERT_EQ(gwtest::runLab(linked.string() + " --out " + linkedOut.string() + " --quiet").code, 0);
    ASSERT_EQ(gwtest::runLab(plain.string() + " --out " + plainOut.string() + " --quiet").code, 0);
    // Three columns come before the swept values. The linked sweep adds one per axis, not per
    // path, so 3 + 2 = 5; the plain one spells out four axes, so 3 + 4 = 7.
    EXPECT_EQ(outcomes(linkedOut / "games.csv", 5), outcomes(plainOut / "games.csv", 7));
    EXPECT_EQ(gwtest::readCsv(linkedOut / "games.csv").at(0).at("speed x"), "1.5");
    // And they change the games: without them, other outcomes.
    gwtest::writeText(plain, "{\"players\": [\"idle\"], \"seeds\": {\"from\": 1, \"to\": 3}, \"cap\": 300}");
    ASSERT_EQ(gwtest::runLab(plain.string() + " --out " + noneOut.string() + " --quiet").code, 0);
    // One differing game among the three seeds is enough to pass.
    EXPECT_NE(outcomes(linkedOut / "games.csv", 5), outcomes(noneOut / "games.csv", 3));
}

// Any row's game can be recorded again and replayed by `gravewatch sim --replay`: the replay is
// the game its row describes. With other scene files it would not be, so that is refused.
TEST(LabResults, ARowIsRecordedAndReplayedAsItsGame) {
    namespace fs = std::filesystem;
    ScratchFolder dir;
    gwtest::writeText(dir.path() / "kite.txt", "0.2 tap /HUD/SelectMage\n1 axis Horizontal 1\n3 axis Horizontal 0\n");
    const auto sweep = dir.path() / "sweep.json";
    gwtest::writeText(sweep,
                      "{\"players\": [\"archer\", {\"script\": \"kite.txt\"}], \"seeds\": {\"from\": 3, \"to\": 4}, "
                      "\"grid\": [{\"set\": \"/Managers/GameManager.GameManager.PlayerHealth\", "
                      "\"values\": [3, 8]}]}");
    // The test works on its own copy of the scenes because it alters one of them at the end.
    const fs::path scenes = dir.path() / "scenes";
    fs::create_directories(scenes);
    for (const char* name : {"menu.json", "game.json"})
        fs::copy_file(fs::path(GW_TEST_FIXTURES).parent_path().parent_path() / "scenes" / name, scenes / name);
    const std::string sceneDir = " --scene-dir " + scenes.string();
    const auto result = dir.path() / "result";
    ASSERT_EQ(gwtest::runLab(sweep.string() + " --out " + result.string() + " --quiet" + sceneDir).code, 0);
    const auto rows = gwtest::readCsv(result / "games.csv");
    // Of the eight games, number 2 is the archer with seed 3 and health 8, and number 5 is the
    // script with seed 4 and health 3, so both players, seeds and health values are covered.
    for (const int game : {2, 5}) {
        SCOPED_TRACE("game " + std::to_string(game));
        const Row& row = rows.at(static_cast<std::size_t>(game));
        const auto recording = dir.path() / ("game-" + std::to_string(game) + ".rec");
        const gwtest::CommandResult recorded =
            gwtest::runLab("--record-row " + std::to_string(game) + " --from " + result.string() + " --out " +
                           recording.string() + sceneDir);
        ASSERT_EQ(recorded.code, 0) << recorded.output;
        EXPECT_NE(recorded.output.find("gravewatch sim --replay " + recording.string()), std::string::npos)
            << recorded.output;
        const auto trace = dir.path() / "replay.trace";
        // No seed, player or health is passed: the recording has to carry them, and only the scene
        // folder is named again.
        const gwtest::CommandResult replay =
            gwtest::runCommand(std::string(GW_BINARY) + " sim --replay " + recording.string() +
                               " --quiet --no-summary --trace " + trace.string() + sceneDir);
        ASSERT_EQ(replay.code, 0) << replay.output;
        const TraceGame played = readTrace(trace);
        EXPECT_EQ(std::stoi(row.at("wave")), played.wave);
        EXPECT_NEAR(std::stod(row.at("game_time")), played.overAt, 0.001);
    }
    // Two players, two seeds and two health values make games 0 to 7, so 8 is the first number
    // outside.
    const gwtest::CommandResult outside = gwtest::runLab("--record-row 8 --from " + result.string() + " --out " +
                                                         (dir.path() / "x.rec").string() + sceneDir);
    EXPECT_EQ(outside.code, 2);
    EXPECT_NE(outside.output.find("holds games 0 to 7"), std::string::npos) << outside.output;
    // A trailing space leaves the JSON's meaning as it was, yet it must be refused: what counts is
    // the file's text, not its parsed values. Row 1 exists, so the scenes are the only reason to
    // refuse.
    gwtest::writeText(scenes / "game.json", gwtest::readText(scenes / "game.json") + " ");
    const gwtest::CommandResult changed = gwtest::runLab("--record-row 1 --from " + result.string() + " --out " +
                                                         (dir.path() / "y.rec").string() + sceneDir);
    EXPECT_EQ(changed.code, 2);
    EXPECT_NE(changed.output.find("the scenes are not those"), std::string::npos) << changed.output;
}

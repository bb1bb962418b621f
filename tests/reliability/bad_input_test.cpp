// Bad command lines and damaged scene files given to the game itself (the gravewatch binary):
// each gives its message, naming the file and the place, and exit code 2; never a crash or a run.

#include "../support/run_command.hpp"
#include "platform/core/fnv_hash.hpp"
#include "scratch_folder.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using gwtest::readText;
using testing::HasSubstr;

// The code keeps its -1 when fork or waitpid fails, and both texts are then empty. A run killed by
// SIGSEGV gives -11, so a crash can't pass for the exit codes 0 or 2 that the tests ask for.
struct GameRun {
    int code = -1; // exit code, or -signal when killed
    std::string out, err;
};

// Runs the game binary with exactly these arguments (no shell), stdout and stderr kept apart.
GameRun runGame(const std::vector<std::string>& args, const fs::path& scratch) {
    // Files rather than pipes take the output, so the child can't block on a full pipe while the
    // parent waits for it. Both are truncated at each run, so only the copies in a GameRun outlast
    // the next one.
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    const pid_t child = ::fork();
    if (child == 0) {
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The child leaves by _exit, not by return or exit: otherwise it would go on as a second
        // copy of the test program, or flush that program's buffered output twice. 120 means the
        // redirection failed and 121 below that execv did; no test expects either.
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(120);
        std::vector<char*> argv{const_cast<char*>(GW_BINARY)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the list by this null pointer. The other entries point into args,
        // which stays alive until the new program replaces the child.
        argv.push_back(nullptr);
        ::execv(GW_BINARY, argv.data());
        ::_exit(121);
    }
    GameRun r;
    int status = 0;
    // The wait has to come before the files are read, since they are complete only once the child
    // has ended.
    if (child < 0 || ::waitpid(child, &status, 0) != child) return r;
    // An exit with 2 is stored as 2, while an abort (SIGABRT, 6) is stored as -6.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    r.out = readText(out);
    r.err = readText(err);
    return r;
}

// Each test gets a fixture, and with it a ScratchFolder, of its own. It holds the child's captured
// output, the data folder handed to the game and the files the test writes.
class BadInput : public testing::Test {
protected:
    // A run that must not touch the user's data folder.
    GameRun sim(std::vector<std::string> args) {
        // args is a copy, so the case tables stay as written. The subcommand has to come first:
        // {"--scene", "1"} becomes sim --scene 1 --quiet --data-dir <folder>/data.
        args.insert(args.begin(), "sim");
        args.insert(args.end(), {"--quiet", "--data-dir", (dir_ / "data").string()});
        return runGame(args, dir_);
    }
    gwtest::ScratchFolder scratch_;
    // Refers into scratch_, so it must stay declared after it: members are initialised in order of
    // declaration.
    const fs::path& dir_ = scratch_.path();
};

TEST_F(BadInput, WrongCommandLinesGiveTheMessageTheUsageAndExitTwo) {
    const std::string missing = (dir_ / "missing.json").string();
    // Messages are matched as parts of stderr. Among the numbers, 18446744073709551616 is 2^64,
    // one more than an unsigned 64-bit seed can hold, and 1e7 seconds in steps of 1e-4 make 1e11
    // frames, a thousand times the limit of 100000000. The stray-byte literal is split before its
    // last 1 because that digit would otherwise be read as part of the hex escape.
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{}, "give --scene N or --scene-file PATH"},
        {{"--scene", "1"}, "give --frames F or --seconds S"},
        {{"--scene", "2", "--frames", "1"}, "--scene: Value 2 not in range"},
        {{"--scene", "one", "--frames", "1"}, "--scene"},
        {{"--scene", "1", "--frames", "-1"}, "--frames: Value -1 not in range"},
        {{"--scene", "1", "--frames", "1e99"}, "--frames"},
        {{"--scene", "1", "--frames", "2", "--seconds", "1"}, "--frames excludes --seconds"},
        {{"--scene", "1", "--seconds", "nan"}, "--seconds: Value nan is not a finite number"},
        // Was taken as 2^64-1 without a word.
        {{"--scene", "1", "--frames", "1", "--seed", "-1"}, "--seed: Value -1 is not a whole number"},
        {{"--scene", "1", "--frames", "1", "--seed", "18446744073709551616"},
         "--seed: Value 18446744073709551616 is not a whole number"},
        {{"--scene", "1", "--seconds", "inf"}, "--seconds"},
        {{"--scene", "1", "--seconds", "1e7", "--dt", "1e-4"},
         "--seconds 1e+07 at --dt 0.0001 is more than 100000000 frames"},
        {{"--scene", "1", "--frames", "1", "--dt", "nan"}, "--dt: Value nan is not a finite number"},
        {{"--scene", "1", "--frames", "1", "--dt", "0"}, "--dt: Value 0 not in range"},
        {{"--scene", "1", "--frames", "1", "--seed", "many"}, "--seed"},
        {{"--scene", "1", "--frames", "1", "--screen", "0x0"}, "--screen \"0x0\" must read WxH"},
        {{"--scene", "1", "--frames", "1", "--screen", "99999x99999"}, "--screen \"99999x99999\" must read WxH"},
        {{"--scene", "1", "--frames", "1", "--set", "="},
         "--set \"=\" must read /Path/To/Object.Component.field=value"},
        // Kept as a string of stray bytes, then written by the recording at the run's end: a crash.
        {{"--scene", "0", "--frames", "1", "--set",
          "boy.Body2D.linearDamping=-1@\xB4"
          "1",
          "--record", missing},
         "is not UTF-8 text"},
        {{"--scene-file", missing, "--frames", "1"}, "--scene-file: File does not exist"},
        {{"--scene-file", dir_.string(), "--frames", "1"}, "--scene-file: File is actually a directory"},
        {{"--scene", "1", "--frames", "1", "--input", missing}, "--input: File does not exist"},
        {{"--replay", missing}, "--replay: File does not exist"},
        {{"--scene", "1", "--frames", "1", "--no-such-flag"}, "no-such-flag"},
        {{"--scene", "1", "--frames", "1", "stray"}, "stray"},
    };
    for (const auto& c : cases) {
        const GameRun r = sim(c.args);
        // Names the case in a failure; the checks are EXPECTs, so one bad case doesn't hide those
        // after it.
        std::string shown;
        for (const auto& a : c.args) shown += a + " ";
        EXPECT_EQ(r.code, 2) << shown << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << shown;
        EXPECT_THAT(r.err, HasSubstr("Usage:")) << shown;
        EXPECT_EQ(r.out, "") << shown << ": nothing ran";
    }
    // Goes to runGame directly, because sim() would put its own subcommand in front and turn this
    // unknown one into a stray argument.
    const GameRun r = runGame({"bogus"}, dir_);
    EXPECT_EQ(r.code, 2);
    EXPECT_THAT(r.err, HasSubstr("bogus"));
    EXPECT_THAT(r.err, HasSubstr("Usage:"));
}

// Here the options themselves are well formed and the trouble lies in what they name, so the
// message must start from the path, with a line number where the file is text. The usage text
// isn't asked for.
TEST_F(BadInput, FilesThatAreNotWhatTheyClaimAreRefusedByName) {
    const fs::path script = dir_ / "script.txt", replay = dir_ / "run.replay";
    // The first line is a good action, so the reported line must be 2. The temporary stream closes
    // at the end of the statement, which puts the text on disk before the game opens the file.
    std::ofstream(script) << "0 tap /HUD\n1 jump /HUD\n";
    // 1e30 is a valid JSON number, so parsing succeeds, but it is far beyond any 64-bit frame
    // count (about 1.8e19 at most). The refusal must come from the check of the settings.
    std::ofstream(replay)
        << "{\"replay\": 1, \"seed\": 1, \"dt\": 0.02, \"frames\": 1e30, \"screen\": [9, 9], \"set\": []}\n";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--scene-file", "/dev/zero", "--frames", "1"}, "/dev/zero: cannot be read: a device, not a regular file"},
        {{"--scene", "1", "--frames", "1", "--input", script.string()},
         script.string() + ":2: unknown action \"jump\""},
        {{"--replay", replay.string()}, replay.string() + ":1: settings out of range"},
        {{"--scene", "1", "--frames", "1", "--trace", (dir_ / "no" / "trace").string()},
         (dir_ / "no" / "trace").string() + ": cannot be written"},
    };
    for (const auto& c : cases) {
        const GameRun r = sim(c.args);
        EXPECT_EQ(r.code, 2) << c.message << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
}

// Values that pass a first look but would run away, abort inside the physics library or read
// forever: each run stops with the place named and exit code 2, having run nothing it can't.
TEST_F(BadInput, RunsThatCannotGoOnStopWithThePlaceNamed) {
    const fs::path fifo = dir_ / "fifo", deep = dir_ / "deep.replay", menuScript = dir_ / "to-menu.txt";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::ofstream(deep) << "{\"replay\": 1, \"seed\": 1, \"dt\": 0.02, \"frames\": 1, \"screen\": [9, 9], \"set\": ["
                        << std::string(200000, '[') << std::string(200000, ']') << "]}\n";
    std::ofstream(menuScript) << "0.5 load 0\n";
    const std::string game = GW_SOURCE_DIR "/scenes/game.json: ", menu = GW_SOURCE_DIR "/scenes/menu.json: ";
    const std::string spawn = "--set=/Managers/spawnEnemys.spawnEnemys.";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        // Enemies multiplied fourfold a frame until the process died; another never ended.
        {{spawn + "TimerInWaveProcess=1e-7"},
         "/Managers/spawnEnemys: spawnEnemys.TimerInWaveProcess must be at least 0.02 s"},
        {{spawn + "TimerVave=1e-30"}, "/Managers/spawnEnemys: spawnEnemys.TimerVave must be at least 0.02 s"},
        // Aborted inside Box2D.
        {{"--set", "boy.Body2D.linearDamping=-0.5"},
         game + "--set boy.Body2D.linearDamping: must be between 0 and 1000000, not -0.5"},
        {{"--set", "boy.BoxShape2D.friction=-1"},
         game + "--set boy.BoxShape2D.friction: must be between 0 and 1000000, not -1"},
        {{"--set", "boy.Body2D.velocity=[3e38, 0]"},
         game + "--set boy.Body2D.velocity: [0]: must be between -1000000 and 1000000, not 3e+38"},
        {{"--set", "boy.Body2D.gravityScale=3e38"}, game + "--set boy.Body2D.gravityScale: must be between"},
        {{"--set", "boy.BoxShape2D.size=[1, 3e38]"},
         game + "--set boy.BoxShape2D.size: [1]: must be between 0 and 1000000"},
        {{"--set", "boy.BoxShape2D.offset=[-3e38, 0]"}, game + "--set boy.BoxShape2D.offset: [0]: must be between"},
        // An override no scene of the run can take.
        {{"--set", "/Nowhere.TextLabel.text=x"}, "--set /Nowhere.TextLabel.text: no scene of the run"},
        {{"--set", "/HUD/Subtitle.Camera.orthographicSize=3"},
         "--set /HUD/Subtitle.Camera.orthographicSize: no scene of the run"},
        // Only the menu holds it: the game loads without it, the menu refuses it when the run gets there.
        {{"--set", "/HUD/Subtitle.TextLabel.text=5", "--input", menuScript.string()},
         menu + "--set /HUD/Subtitle.TextLabel.text: expected a string, got an integer"},
        // A FIFO hung the run; a replay nested 200,000 deep overflowed the stack.
        {{"--input", fifo.string()}, fifo.string() + ": cannot be read: a FIFO, not a regular file"},
        {{"--replay", deep.string()}, deep.string() + ":1: arrays and objects nested deeper than 512 levels"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--scene", "1", "--seconds",   "10",
                                      "--seed",  "3", "--scene-dir", GW_SOURCE_DIR "/scenes"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const GameRun r = sim(args);
        EXPECT_EQ(r.code, 2) << c.message << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_THAT(r.out, testing::Not(HasSubstr("simulated"))) << c.message << ": a stopped run has no summary";
    }
    // An enemy speed that once drove the enemies out of the range physics computes with (and
    // halted the run) now takes them to the world's edge, where they are removed: the run goes on.
    const GameRun fast = sim({"--scene", "1", "--seconds", "10", "--seed", "3", "--scene-dir", GW_SOURCE_DIR "/scenes",
                              "--set", "boy.enemyMotion.speed=3e38"});
    EXPECT_EQ(fast.code, 0) << fast.err;
    EXPECT_THAT(fast.out, HasSubstr("simulated 10.00 s"));
}

// The menu's value applies to the menu, the game (which has no such object) runs without it.
TEST_F(BadInput, AnOverrideAppliesToTheScenesThatHoldIt) {
    const fs::path script = dir_ / "to-menu.txt", dump = dir_ / "dump.json";
    std::ofstream(script) << "0.5 load 0\n";
    const GameRun r = sim({"--scene", "1", "--seconds", "1", "--set", "/HUD/Subtitle.TextLabel.text=hello", "--input",
                           script.string(), "--dump", dump.string()});
    // An ASSERT, since the dump is worth reading only after a run that succeeded. Exit code 0 also
    // shows that the game scene, which lacks the object, didn't refuse the override.
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(readText(dump), HasSubstr("\"text\": \"hello\""));
}

// Set to the ends of their range, counters stay there (the wave and the health overflowed).
TEST_F(BadInput, CountersAtTheEndsOfTheirRangeStayThere) {
    const fs::path dump = dir_ / "dump.json";
    // Each start is one step from the end of the 32-bit range. The wave goes from 2147483646 to
    // 2147483647 at the first tick and must stay there at the second, where a plain increment
    // would overflow; the health has one point left above -2147483648.
    const struct {
        const char* wave;
        const char* health;
        const char* field;
        std::int64_t expected;
    } cases[] = {
        {"2147483646", "100000", "wave", 2147483647},            // two wave ticks in 45 s
        {"1", "-2147483647", "PlayerHealth", -2147483647LL - 1}, // enemies reach the stone
    };
    for (const auto& c : cases) {
        const GameRun r =
            sim({"--scene", "1", "--seconds", "45", "--seed", "1", "--set",
                 std::string("/Managers/GameManager.GameManager.wave=") + c.wave, "--set",
                 std::string("/Managers/GameManager.GameManager.PlayerHealth=") + c.health, "--dump", dump.string()});
        // Stops here on a failed run, because parsing an absent or partial dump would throw and
        // hide the game's own message.
        ASSERT_EQ(r.code, 0) << r.err;
        const auto state = nlohmann::json::parse(readText(dump));
        for (const auto& o : state["objects"]) {
            for (const auto& comp : o["components"]) {
                if (comp["type"] == "GameManager") { EXPECT_EQ(comp[c.field], c.expected) << c.field; }
            }
        }
    }
}

// On a full disk the outputs said nothing and exited 0 with truncated files.
TEST_F(BadInput, AnOutputThatCannotBeWrittenFailsTheRun) {
    // /dev/full opens like a normal file and fails each write for lack of space, so a run that
    // only checks the opening would miss it.
    for (const char* flag : {"--trace", "--dump"}) {
        const GameRun r = sim({"--scene", "1", "--frames", "30", flag, "/dev/full"});
        EXPECT_EQ(r.code, 2) << flag;
        EXPECT_THAT(r.err, HasSubstr("/dev/full: cannot be written")) << flag;
    }
}

// An output named as one of the run's inputs (--record over the --input script) would destroy
// the input: refused before the run, the input left as it was.
TEST_F(BadInput, AnOutputNamingAnInputOfTheRunIsRefused) {
    const fs::path script = dir_ / "script.txt", scene = dir_ / "game.json";
    const std::string scriptText = "0.5 tap /HUD\n";
    std::ofstream(script) << scriptText;
    fs::copy_file(fs::path(GW_SOURCE_DIR) / "scenes" / "game.json", scene);
    const std::string sceneText = readText(scene);
    const std::string sameScript = (dir_ / "." / "script.txt").string();
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--scene", "1", "--frames", "5", "--input", script.string(), "--record", script.string()},
         "--record names the --input file " + script.string() + ": it would be written over"},
        {{"--scene", "1", "--frames", "5", "--input", script.string(), "--record", sameScript},
         "--record names the --input file"}, // the same file, spelt another way
        {{"--scene", "1", "--frames", "5", "--input", script.string(), "--dump", script.string()},
         "--dump names the --input file"},
        {{"--scene-file", scene.string(), "--frames", "5", "--trace", scene.string()},
         "--trace names the --scene-file file"},
        {{"--scene", "1", "--frames", "5", "--dump", (dir_ / "out.json").string(), "--trace",
          (dir_ / "out.json").string()},
         "--dump and --trace name one file"},
    };
    for (const auto& c : cases) {
        const GameRun r = sim(c.args);
        EXPECT_EQ(r.code, 2) << c.message << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(readText(script), scriptText);
        EXPECT_EQ(readText(scene), sceneText);
    }
}

// A replay of seed 0 would play a new game each run (0 picks a seed from the clock), and a JSON
// file with a key twice would keep the last one silently: both refused, naming the place.
TEST_F(BadInput, ASeedOfNoGameAndKeysGivenTwiceAreRefused) {
    const fs::path replay = dir_ / "zero.replay", scene = dir_ / "twice.json", line2 = dir_ / "twice.replay";
    std::ofstream(replay) << "{\"replay\": 1, \"seed\": 0, \"dt\": 0.02, \"frames\": 5, \"screen\": [9, 9], "
                             "\"scene\": 1, \"set\": []}\n";
    std::ofstream(scene) << "{\"objects\": [{\"name\": \"A\",\n  \"name\": \"B\"}]}";
    std::ofstream(line2) << "{\"replay\": 1, \"seed\": 2, \"seed\": 1, \"dt\": 0.02, \"frames\": 5, "
                            "\"screen\": [9, 9], \"scene\": 1, \"set\": []}\n";
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--replay", replay.string()}, replay.string() + ":1: seed 0 is not a recorded game"},
        {{"--scene-file", scene.string(), "--frames", "1"},
         scene.string() + ": line 2, column 3: duplicate key \"name\""},
        {{"--replay", line2.string()}, line2.string() + ":1: column 26: duplicate key \"seed\""},
    };
    for (const auto& c : cases) {
        const GameRun r = sim(c.args);
        EXPECT_EQ(r.code, 2) << c.message << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.message));
    }
    // The store: {"TopWave": 50, "TopWave": 1} read 1; now it is kept aside, named, and not read.
    const fs::path data = dir_ / "data";
    fs::create_directories(data);
    std::ofstream(data / "gravewatch.json") << "{\"TopWave\": 50, \"TopWave\": 1}";
    const GameRun r = sim({"--scene", "1", "--frames", "1"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_THAT(r.out, HasSubstr("(best stored 0)")) << "neither 50 nor 1 is taken";
    EXPECT_EQ(readText(data / "gravewatch.json.damaged-1"), "{\"TopWave\": 50, \"TopWave\": 1}");
}

// A --dump that fails part-way (here a file size limit, as a full disk) leaves the old file as it
// was and no partial one; so does a shot's PNG.
TEST_F(BadInput, AFailedDumpLeavesNoPartialFile) {
    const fs::path dump = dir_ / "state.json";
    std::ofstream(dump) << "the old dump\n";
    const std::string run = "trap '' XFSZ; ulimit -f 4; exec " + std::string(GW_BINARY) +
                            " sim --scene 1 --frames 30 --quiet --dump " + dump.string() + " --dump-all";
    const auto r = gwtest::runCommand("sh -c \"" + run + "\"");
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_THAT(r.output, HasSubstr(dump.string() + ": cannot be written"));
    EXPECT_EQ(readText(dump), "the old dump\n");
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(BadInput, ARecordingIsReplacedOnlyByARunThatSucceeded) {
    const fs::path record = dir_ / "run.replay", script = dir_ / "to-menu.txt";
    std::ofstream(record) << "the old recording\n";
    std::ofstream(script) << "0.5 load 0\n";
    const GameRun failed = sim({"--scene", "1", "--seconds", "1", "--record", record.string(), "--input",
                                script.string(), "--set", "/HUD/Subtitle.TextLabel.text=5"});
    EXPECT_EQ(failed.code, 2) << failed.err;
    EXPECT_EQ(readText(record), "the old recording\n");
    const GameRun ok = sim({"--scene", "1", "--seconds", "1", "--record", record.string()});
    EXPECT_EQ(ok.code, 0) << ok.err;
    EXPECT_THAT(readText(record), HasSubstr("\"replay\":2"));
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(BadInput, ARecordingRefusesBeforeTheRunAScenePathItCannotHold) {
    // Byte E8 opens a three-byte UTF-8 sequence, but the n after it is no continuation byte, so
    // the path is invalid UTF-8 though a legal file name on Linux.
    const fs::path record = dir_ / "run.replay", scene = dir_ / "sc\xE8ne.json"; // Latin-1, not UTF-8
    fs::copy_file(fs::path(GW_SOURCE_DIR) / "scenes" / "menu.json", scene);
    std::ofstream(record) << "the old recording\n";
    const GameRun r = sim({"--scene-file", scene.string(), "--frames", "5", "--record", record.string()});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_THAT(r.err, HasSubstr("the path of --scene-file is not UTF-8 text"));
    EXPECT_EQ(r.out, "") << "nothing ran";
    EXPECT_EQ(readText(record), "the old recording\n");
    // The control: the path alone is no obstacle, so the refusal above is due to the recording.
    EXPECT_EQ(sim({"--scene-file", scene.string(), "--frames", "5"}).code, 0) << "the same run without a recording";
}

// A balance run never touches the player's record unless --data-dir names a store.
TEST_F(BadInput, AHeadlessRunWithoutDataDirKeepsItsValuesToItself) {
    const fs::path home = dir_ / "home";
    fs::create_directories(home);
    // getenv gives null for an unset variable, and a std::string can't be built from null. The
    // changes below are made in this process because the child inherits its environment.
    const std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "xdg").c_str(), 1);
    // Not sim(), which would add the very --data-dir that has to be absent here.
    const GameRun r = runGame({"sim", "--scene", "1", "--seconds", "60", "--seed", "2", "--quiet", "--set",
                               "/Managers/GameManager.GameManager.wave=40"},
                              dir_);
    ::setenv("HOME", oldHome.c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(r.code, 0) << r.err;
    // Shows that the run got as far as its summary; an empty home folder would prove nothing had
    // it stopped early.
    EXPECT_THAT(r.out, HasSubstr("wave reached"));
    EXPECT_TRUE(fs::is_empty(home)) << "the run wrote into the user's data folder";
}

// Damaged copies of the shipped game scene. Each edit is made on the parsed scene (key order kept),
// so the json-path in the message is known; the exit code and the message come from the binary.
using Json = nlohmann::ordered_json;
using Edit = std::function<void(Json&)>;

// The object at "/A/B" (objects, then children by name) or the template named "name".
Json& node(Json& scene, const std::string& path) {
    // "/Managers/GameManager" is searched in objects and then in the children of Managers, while
    // "boy" is searched in templates. The leading slash is cut off below, as it would otherwise
    // yield an empty first name.
    const bool isTemplate = path[0] != '/';
    Json* list = &scene[isTemplate ? "templates" : "objects"];
    Json* found = nullptr;
    std::istringstream parts(isTemplate ? path : path.substr(1));
    for (std::string name; std::getline(parts, name, '/');) {
        if (found) list = &found->at("children"); // at(): operator[] would add an empty "children"
        // Cleared before each search; otherwise a missing child would leave the parent in place
        // and the caller would edit the wrong object.
        found = nullptr;
        // The search doesn't stop at a hit, so of two siblings with the same name the last one
        // counts.
        for (auto& o : *list)
            if (o.at("name") == name) found = &o;
        if (!found) throw std::runtime_error("the shipped scene has no " + path);
    }
    return *found;
}
// Gives the first component of the type as a reference into scene, so assigning through it changes
// the document that is later written out. Throwing when there is none makes a renamed part of the
// shipped scene show up as an error, not as an edit without effect.
Json& component(Json& scene, const std::string& path, const char* type) {
    for (auto& c : node(scene, path)["components"])
        if (c["type"] == type) return c;
    throw std::runtime_error("the shipped scene has no " + std::string(type) + " on " + path);
}
void dropComponent(Json& scene, const std::string& path, const char* type) {
    auto& list = node(scene, path)["components"];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]["type"] == type) {
            // Later components move down by one: with Body2D gone from the boy, BoxShape2D is at
            // index 0 instead of 1. The return must follow at once, as the loop's index no longer
            // fits the list.
            list.erase(i);
            return;
        }
    throw std::runtime_error("the shipped scene has no " + std::string(type) + " on " + path);
}
// Looks at top-level objects only and removes the whole subtree with the one it finds.
void dropObject(Json& scene, const char* name) {
    auto& list = scene["objects"];
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i]["name"] == name) {
            list.erase(i);
            return;
        }
    throw std::runtime_error(std::string("the shipped scene has no object ") + name);
}

// A case uses either edit or text. The empty-file case relies on this: its edit is null, so its
// empty text is written as it stands.
struct DamagedScene {
    const char* name;
    Edit edit; // on the parsed scene; null: `text` is the whole file
    std::string text;
    std::string message; // after "<file>: "
};

class DamagedSceneFile : public BadInput {
protected:
    static constexpr const char* kShipped = GW_SOURCE_DIR "/scenes/game.json";
};

TEST_F(DamagedSceneFile, EachGivesItsMessageNamingTheFileAndExitTwo) {
    const std::string base = readText(kShipped);
    // Parsed once and copied for each edit, so no case sees the damage of another. The raw text is
    // kept too, for the cases that cut or replace characters.
    const auto doc = Json::parse(base);
    // The boy template: Body2D, BoxShape2D, Animator, SpriteRenderer, enemyAttribute, enemyMotion.
    const std::string boy = "templates[1]";
    // Messages from reading the file give positions, not names: this one is /Managers/GameManager
    // and its first component. Reordering the shipped scene therefore breaks these expectations.
    const std::string manager = "objects[0].children[0].components[0]";
    const DamagedScene cases[] = {
        {"truncated", nullptr, base.substr(0, base.size() / 2), "syntax error"},
        {"empty", nullptr, "", "line 1, column 1: syntax error"},
        {"notAnObject", nullptr, "[]", "the scene must be a JSON object"},
        {"wrongTypeHealth", [](auto& s) { component(s, "boy", "enemyAttribute")["Health"] = "two"; }, "",
         boy + ".components[4].Health: expected a number, got a string"},
        {"wrongTypePosition", [](auto& s) { node(s, "/HeroSpawn")["position"] = "left"; }, "",
         "objects[4].position: expected"},
        {"wrongTypeChildren", [](auto& s) { node(s, "/SpawnPoints")["children"] = 3; }, "",
         "objects[5].children: expected an array of objects"},
        {"missingBody", [](auto& s) { dropComponent(s, "boy", "Body2D"); }, "", "boy: an enemy needs a Body2D"},
        {"missingWorldCanvas", [](auto& s) { dropObject(s, "WorldCanvas"); }, "",
         "the scene has enemies but no object named \"WorldCanvas\""},
        {"missingController",
         [](auto& s) { dropComponent(s, "/Managers/ControlActiveCharacter", "ControlActiveCharacter"); }, "",
         "no ControlActiveCharacter"},
        {"missingChildIndex", [](auto& s) { node(s, "Warrior").erase("children"); }, "",
         "Warrior: a hero needs a child 0"},
        {"healthBarWithoutFill", [](auto& s) { node(s, "healthBar").erase("children"); }, "",
         "a healthBar whose child 0 has a FillImage"},
        {"referenceCycle", [](auto& s) { component(s, "boy", "enemyAttribute")["healthBar"] = "boy"; }, "",
         "a healthBar whose child 0 has a FillImage"},
        {"missingReference",
         [](auto& s) { component(s, "/Managers/GameManager", "GameManager")["PlayerHealthText"] = "/NoHealth"; }, "",
         "no object at \"/NoHealth\""},
        {"hugeInteger",
         [](auto& s) { component(s, "/Managers/GameManager", "GameManager")["PlayerHealth"] = -3000000000LL; }, "",
         manager + ".PlayerHealth: integer -3000000000 is out of the 32-bit range"},
        // Read as int64 first, 2^64-1 was taken for -1.
        {"hugeUnsigned",
         [](auto& s) {
             // The ULL suffix makes the JSON value unsigned, so the file gets all twenty digits
             // and not -1.
             component(s, "/Managers/GameManager", "GameManager")["PlayerHealth"] = 18446744073709551615ULL;
         },
         "", manager + ".PlayerHealth: integer 18446744073709551615 is out of the 32-bit range"},
        {"hugeFloat", [](auto& s) { component(s, "boy", "enemyMotion")["speed"] = 1e39; }, "",
         boy + ".components[5].speed: number 1e+39 is not a finite value"},
        {"nanAsString", [](auto& s) { component(s, "boy", "enemyMotion")["speed"] = "NaN"; }, "",
         boy + ".components[5].speed: expected a number, got a string"},
        {"unknownEnumName", [](auto& s) { component(s, "boy", "enemyMotion")["_typeEnemy"] = "ghost"; }, "",
         boy + ".components[5]._typeEnemy: unknown value \"ghost\""},
        // What Box2D asserts on, or computes into overflow.
        {"negativeDamping", [](auto& s) { component(s, "boy", "Body2D")["linearDamping"] = -1; }, "",
         boy + ".components[0].linearDamping: must be between 0 and 1000000, not -1"},
        {"hugeGravityScale", [](auto& s) { component(s, "boy", "Body2D")["gravityScale"] = 3e38; }, "",
         boy + ".components[0].gravityScale: must be between -1000000 and 1000000, not 3e+38"},
        {"negativeFriction", [](auto& s) { component(s, "boy", "BoxShape2D")["friction"] = -0.1; }, "",
         boy + ".components[1].friction: must be between 0 and 1000000, not -0.1"},
        {"negativeSize",
         [](auto& s) {
             component(s, "boy", "BoxShape2D")["size"] = {-2, 3};
         },
         "", boy + ".components[1].size[0]: must be between 0 and 1000000, not -2"},
        {"categoryBeyond16Bits", [](auto& s) { component(s, "boy", "BoxShape2D")["category"] = 65536; }, "",
         boy + ".components[1].category: must be between 0 and 65535, not 65536"},
        {"hugePosition",
         [](auto& s) {
             // 3e38 still fits a float, whose largest value is about 3.4e38, so the range check
             // has to catch it. The 1e39 of hugeFloat doesn't fit and gets the message about
             // finite values instead.
             node(s, "/HeroSpawn")["position"] = {0, 3e38, 0};
         },
         "", "objects[4].position[1]: must be between -1000000 and 1000000, not 3e+38"},
        {"deepNesting", nullptr, std::string(100000, '[') + std::string(100000, ']'),
         "arrays and objects nested deeper than 512 levels"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        if (c.edit) {
            auto copy = doc;
            c.edit(copy);
            text = copy.dump(1);
        }
        const fs::path file = dir_ / (std::string(c.name) + ".json");
        std::ofstream(file, std::ios::binary) << text;
        const GameRun r = sim({"--scene-file", file.string(), "--frames", "1"});
        EXPECT_EQ(r.code, 2) << c.name << "\n" << r.err;
        // Checked apart from the message, because syntax errors put a line and column between the
        // file name and the text.
        EXPECT_THAT(r.err, HasSubstr(file.string() + ": ")) << c.name;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << c.name;
    }
    // Numbers no double holds, written in the text: 1e400 and NaN as a bare word, with their line.
    for (const auto& [name, to, message] : {std::tuple{"overflow", "\"speed\": 1e400", "number 1e400 is too large"},
                                            std::tuple{"nanWord", "\"speed\": NaN", "syntax error"}}) {
        // These two can't be made by an edit: a double can't hold 1e400, and the JSON library
        // writes NaN as null. So the characters are replaced in the text itself.
        std::string text = base;
        const std::string from = "\"speed\": 9.0";
        const auto at = text.find(from);
        // Must stop the test, since replace() throws when given npos as its position.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(), to);
        const auto line = std::count(text.begin(), text.begin() + static_cast<long>(at), '\n') + 1;
        const fs::path file = dir_ / (std::string(name) + ".json");
        std::ofstream(file, std::ios::binary) << text;
        const GameRun r = sim({"--scene-file", file.string(), "--frames", "1"});
        EXPECT_EQ(r.code, 2) << name << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(file.string() + ": line " + std::to_string(line) + ", column ")) << name;
        EXPECT_THAT(r.err, HasSubstr(message)) << name;
    }
    // The undamaged scene runs.
    const GameRun ok = sim({"--scene-file", kShipped, "--frames", "5"});
    // The control for all cases above: the shipped scene itself is accepted, so each exit code 2
    // comes from the damage done to it.
    EXPECT_EQ(ok.code, 0) << ok.err;
}

} // namespace

// A recording that was cut short, changed, made by another build or blown up is refused with the
// file named and exit code 2 before anything runs; the good one it came from replays.
TEST_F(BadInput, DamagedOrForeignRecordingsAreRefusedByName) {
    const fs::path good = dir_ / "good.rec";
    ASSERT_EQ(
        sim({"--scene", "1", "--seconds", "20", "--seed", "5", "--autoplay", "mage", "--record", good.string()}).code,
        0);
    const std::string bytes = readText(good);
    const std::size_t eol = bytes.find('\n');
    auto variant = [&](const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    };
    // As another build would write it: its own checksum at the end.
    auto withHeader = [&](const std::string& from, const std::string& to) {
        std::string h = bytes.substr(0, eol);
        h.replace(h.find(from), from.size(), to);
        const std::string content = h + bytes.substr(eol, bytes.size() - eol - 21);
        return content + "sum " + gw::hex64(gw::fnv1a64(content)) + "\n";
    };
    std::string edited = bytes; // a higher seed for a better game, the checksum left as it was
    edited.replace(edited.find("\"seed\":5"), 8, "\"seed\":6");
    const fs::path scenes = dir_ / "scenes";
    fs::create_directories(scenes);
    fs::copy_file(GW_SOURCE_DIR "/scenes/menu.json", scenes / "menu.json");
    std::ofstream(scenes / "game.json") << readText(GW_SOURCE_DIR "/scenes/game.json") << "\n";
    const struct {
        std::string file;
        std::vector<std::string> more;
        std::string message;
    } cases[] = {
        {variant("cut.rec", bytes.substr(0, bytes.size() - 9)), {}, "truncated: the checksum at its end is missing"},
        {variant("cut-header.rec", bytes.substr(0, eol - 5)), {}, "not a JSON line"},
        {variant("edited.rec", edited), {}, "damaged or edited: its checksum does not match"},
        {variant("v3.rec", withHeader("\"replay\":2", "\"replay\":3")),
         {},
         "a recording of version 3; this build reads"},
        {variant("scheme.rec", withHeader("\"seedScheme\":1", "\"seedScheme\":7")), {}, "recorded with seed scheme 7"},
        {variant("huge.rec", bytes + std::string(std::size_t(17) << 20, 'x')), {}, "larger than 16 MiB"},
        {good.string(), {"--scene-dir", scenes.string()}, "recorded on other scene files"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--replay", c.file};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const GameRun r = sim(args);
        EXPECT_EQ(r.code, 2) << c.message << "\n" << r.err;
        EXPECT_THAT(r.err, HasSubstr(c.file)) << c.message;
        EXPECT_THAT(r.err, HasSubstr(c.message)) << r.err;
    }
    EXPECT_EQ(sim({"--replay", good.string()}).code, 0);
}

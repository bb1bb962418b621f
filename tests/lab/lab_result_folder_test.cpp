// A lab result folder is whole and says what made it, or it is not there: a folder holding files
// is never mixed into, planted links are not written through, a killed run continues to the bytes
// of a whole run, scene files edited during a run change none of its games, and running out of
// memory or threads ends with a message and no result.
#include "lab_fixture.hpp"

#include "lab/sha256.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

using gwtest::ScratchFolder;
namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAsan = true; // its shadow memory does not fit under a memory limit
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kAsan = true;
#else
constexpr bool kAsan = false;
#endif
#else
constexpr bool kAsan = false;
#endif

const fs::path kSceneDir = fs::path(GW_TEST_FIXTURES).parent_path().parent_path() / "scenes";
const char* const kFiles[] = {"games.csv", "waves.csv", "sweep.json", "result.json"};

// Copies of the scene files a test may change.
fs::path copyScenes(const fs::path& dir) {
    const fs::path scenes = dir / "scenes";
    fs::create_directories(scenes);
    for (const char* name : {"menu.json", "game.json"})
        fs::copy_file(kSceneDir / name, scenes / name, fs::copy_options::overwrite_existing);
    return scenes;
}

// Enough games that a run is still playing when the test acts on it.
std::string longSweep(const fs::path& dir) {
    const auto sweep = dir / "long.json";
    gwtest::writeText(sweep,
                      "{\"players\": [\"archer\", \"idle\"], \"seeds\": {\"from\": 1, \"to\": 60}, \"cap\": 400}\n");
    return sweep.string();
}

TEST(LabResultFolder, AFolderThatHoldsFilesIsRefusedOrReplacedWhole) {
    ScratchFolder dir;
    const auto small = dir.path() / "small.json", other = dir.path() / "other.json";
    gwtest::writeText(small, "{\"players\": [\"idle\"], \"seeds\": {\"from\": 1, \"to\": 3}}\n");
    gwtest::writeText(other,
                      "{\"players\": [\"idle\", \"archer\"], \"seeds\": {\"from\": 4, \"to\": 5}, \"cap\": 60}\n");
    const auto out = dir.path() / "out";
    ASSERT_EQ(gwtest::runLab(small.string() + " --out " + out.string() + " --quiet").code, 0);
    const std::string before = gwtest::readText(out / "games.csv");

    const gwtest::CommandResult again = gwtest::runLab(other.string() + " --out " + out.string() + " --quiet");
    EXPECT_EQ(again.code, 2) << again.output;
    EXPECT_NE(again.output.find(out.string() + ": holds files already"), std::string::npos) << again.output;
    EXPECT_EQ(gwtest::readText(out / "games.csv"), before);
    EXPECT_EQ(gwtest::readText(out / "sweep.json"), gwtest::readText(small));

    const gwtest::CommandResult replaced =
        gwtest::runLab(other.string() + " --out " + out.string() + " --quiet --replace");
    ASSERT_EQ(replaced.code, 0) << replaced.output;
    EXPECT_EQ(gwtest::readText(out / "sweep.json"), gwtest::readText(other));
    EXPECT_EQ(gwtest::readCsv(out / "games.csv").size(), 4u);
    EXPECT_FALSE(fs::exists(dir.path() / "out.part"));

    // A folder that is not a lab result is never cleared, and an empty one is used.
    const auto notes = dir.path() / "notes";
    fs::create_directories(notes);
    gwtest::writeText(notes / "ideas.txt", "keep me");
    const gwtest::CommandResult foreign =
        gwtest::runLab(small.string() + " --out " + notes.string() + " --quiet --replace");
    EXPECT_EQ(foreign.code, 2) << foreign.output;
    EXPECT_NE(foreign.output.find("is not a lab result (it holds ideas.txt)"), std::string::npos) << foreign.output;
    EXPECT_EQ(gwtest::readText(notes / "ideas.txt"), "keep me");
    const auto empty = dir.path() / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(gwtest::runLab(small.string() + " --out " + empty.string() + " --quiet").code, 0);
    for (const char* name : kFiles) EXPECT_TRUE(fs::exists(empty / name)) << name;

    // A folder made at DIR while the run plays is left alone at the end; the result stays in DIR.part.
    const auto late = dir.path() / "late";
    const pid_t pid = gwtest::startLab({longSweep(dir.path()), "--out", late.string(), "--jobs", "2", "--quiet"});
    for (int i = 0; i < 20000 && gwtest::linesIn(dir.path() / "late.part" / "games.csv") < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    fs::create_directories(late);
    gwtest::writeText(late / "notes.txt", "mine");
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(gwtest::readText(late / "notes.txt"), "mine");
    EXPECT_TRUE(fs::exists(dir.path() / "late.part" / "result.json"));
}

TEST(LabResultFolder, ResultSaysWhatMadeIt) {
    ScratchFolder dir;
    gwtest::writeText(dir.path() / "walk.txt", "0.5 axis Horizontal 1\n2 axis Horizontal 0\n");
    const auto sweep = dir.path() / "sweep.json";
    gwtest::writeText(sweep,
                      "{\"players\": [\"idle\", {\"script\": \"walk.txt\"}], \"seeds\": {\"from\": 1, \"to\": 2}, "
                      "\"cap\": 60}\n");
    const auto out = dir.path() / "out";
    ASSERT_EQ(
        gwtest::runLab(sweep.string() + " --out " + out.string() + " --quiet --scene-dir " + kSceneDir.string()).code,
        0);
    const auto r = nlohmann::json::parse(gwtest::readText(out / "result.json"));
    const auto sha = [](const fs::path& p) { return game::Sha256::of(gwtest::readText(p)); };
    EXPECT_FALSE(r.at("version").get<std::string>().empty());
    EXPECT_EQ(r["sweep"]["sha256"], sha(sweep));
    EXPECT_EQ(r["scenes"]["game.json"], sha(kSceneDir / "game.json"));
    EXPECT_EQ(r["scenes"]["menu.json"], sha(kSceneDir / "menu.json"));
    EXPECT_EQ(r["scripts"]["walk"], sha(dir.path() / "walk.txt"));
    EXPECT_EQ(r["rows"]["games.csv"], sha(out / "games.csv"));
    EXPECT_EQ(r["rows"]["waves.csv"], sha(out / "waves.csv"));
    EXPECT_EQ(r["games"], nlohmann::json({{"from", 0}, {"to", 3}}));
    // The hash itself, against known digests.
    EXPECT_EQ(game::Sha256::of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(game::Sha256::of(std::string(1000, 'a')),
              "41edece42d63e8d9bf515a9ba6932e1c20cbc9f5a5d134645adb5db1b9737ea3");
}

TEST(LabResultFolder, PlantedLinksAreNotWrittenThrough) {
    ScratchFolder dir;
    const auto sweep = dir.path() / "small.json";
    gwtest::writeText(sweep, "{\"players\": [\"idle\"], \"seeds\": {\"from\": 1, \"to\": 2}}\n");
    const auto victim = dir.path() / "victim";
    gwtest::writeText(victim, "precious");
    // Links beside a result in the making, in its folder and as its part folder.
    const auto o = dir.path() / "o";
    fs::create_directories(o);
    for (const char* name : {"games.csv.part", "waves.csv.part", "sweep.json.part", "shard.json.part"})
        fs::create_symlink(victim, o / name);
    const auto p = dir.path() / "p";
    fs::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "p.part");
    for (const auto& out : {o, p}) {
        const gwtest::CommandResult r = gwtest::runLab(sweep.string() + " --out " + out.string() + " --quiet --jobs 1");
        EXPECT_EQ(r.code, 2) << r.output;
    }
    EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
    // Inside an interrupted run's folder: the run continues only through files of its own.
    const auto q = dir.path() / "q";
    const pid_t pid = gwtest::startLab({longSweep(dir.path()), "--out", q.string(), "--jobs", "2", "--quiet"});
    ASSERT_TRUE(gwtest::killWhen(pid, [&] { return gwtest::linesIn(dir.path() / "q.part" / "games.csv") > 3; }));
    fs::remove(dir.path() / "q.part" / "games.csv");
    fs::create_symlink(victim, dir.path() / "q.part" / "games.csv");
    const gwtest::CommandResult resumed = gwtest::runLab("--resume " + q.string() + " --quiet");
    EXPECT_NE(resumed.code, 0) << resumed.output;
    EXPECT_EQ(gwtest::readText(victim), "precious");
}

TEST(LabResultFolder, AKilledRunResumesToTheBytesOfAWholeRun) {
    ScratchFolder dir;
    const fs::path scenes = copyScenes(dir.path());
    const std::string sweep = longSweep(dir.path());
    const std::string sceneDir = " --scene-dir " + scenes.string();
    const auto whole = dir.path() / "whole";
    ASSERT_EQ(gwtest::runLab(sweep + " --out " + whole.string() + " --quiet" + sceneDir).code, 0);

    const auto cut = dir.path() / "cut";
    const auto part = dir.path() / "cut.part";
    const pid_t pid =
        gwtest::startLab({sweep, "--out", cut.string(), "--jobs", "3", "--quiet", "--scene-dir", scenes.string()});
    ASSERT_TRUE(gwtest::killWhen(pid, [&] { return gwtest::linesIn(part / "games.csv") > 10; }));
    EXPECT_FALSE(fs::exists(cut));
    // Rows reached the disk as games finished, and no file is empty.
    EXPECT_GT(gwtest::linesIn(part / "games.csv"), 10u);
    for (const auto& entry : fs::recursive_directory_iterator(part)) {
        if (entry.is_regular_file()) { EXPECT_GT(entry.file_size(), 0u) << entry.path(); }
    }
    // A tail torn mid-line, as a kill during a write leaves it.
    { std::ofstream(part / "games.csv", std::ios::app) << "99,17,arch"; }

    // Another build or another scene set is refused, and the part stays as it was.
    const std::string run = gwtest::readText(part / "run.json");
    auto edited = nlohmann::json::parse(run);
    edited["version"] = "0123456789ab";
    gwtest::writeText(part / "run.json", edited.dump(2));
    gwtest::CommandResult r = gwtest::runLab("--resume " + cut.string() + " --quiet" + sceneDir);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("begun with another version"), std::string::npos) << r.output;
    gwtest::writeText(part / "run.json", run);
    const std::string game = gwtest::readText(scenes / "game.json");
    gwtest::writeText(scenes / "game.json", game + "\n");
    r = gwtest::runLab("--resume " + cut.string() + " --quiet" + sceneDir);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("another scenes"), std::string::npos) << r.output;
    gwtest::writeText(scenes / "game.json", game);

    r = gwtest::runLab("--resume " + cut.string() + " --quiet --jobs 2" + sceneDir);
    ASSERT_EQ(r.code, 0) << r.output;
    for (const char* name : kFiles) EXPECT_EQ(gwtest::readText(cut / name), gwtest::readText(whole / name)) << name;
    EXPECT_FALSE(fs::exists(part));
    r = gwtest::runLab("--resume " + cut.string() + " --quiet" + sceneDir);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("the result is complete"), std::string::npos) << r.output;
}

TEST(LabResultFolder, SceneFilesAreReadOnceForTheWholeRun) {
    ScratchFolder dir;
    const fs::path scenes = copyScenes(dir.path());
    const std::string sweep = longSweep(dir.path());
    const auto whole = dir.path() / "whole";
    ASSERT_EQ(gwtest::runLab(sweep + " --out " + whole.string() + " --quiet --scene-dir " + scenes.string()).code, 0);
    const std::string game = gwtest::readText(scenes / "game.json");

    const auto edited = dir.path() / "edited";
    const pid_t pid =
        gwtest::startLab({sweep, "--out", edited.string(), "--jobs", "2", "--quiet", "--scene-dir", scenes.string()});
    // Damaged while the games run: a game that read it now could not start.
    int status = 0;
    for (int i = 0; i < 20000 && gwtest::linesIn(dir.path() / "edited.part" / "games.csv") < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    gwtest::writeText(scenes / "game.json", "{");
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* name : kFiles) EXPECT_EQ(gwtest::readText(edited / name), gwtest::readText(whole / name)) << name;
    EXPECT_EQ(nlohmann::json::parse(gwtest::readText(edited / "result.json"))["scenes"]["game.json"],
              game::Sha256::of(game));
}

TEST(LabResultFolder, UnderAMemoryLimitFewerThreadsOrAMessageAndNoResult) {
    if (kAsan) GTEST_SKIP() << "sanitizers reserve more address space than the limit";
    ScratchFolder dir;
    const std::string sweep = longSweep(dir.path());
    const auto out = dir.path() / "out", two = dir.path() / "two";
    // A thousand threads do not fit in 4 GB of address space: as many as fit play, the same rows.
    const gwtest::CommandResult r = gwtest::runCommand("ulimit -v 4000000; " + std::string(GW_BINARY) + " lab " +
                                                       sweep + " --out " + out.string() + " --jobs 1000 --quiet");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_EQ(r.output.find("terminate called"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("games at once, not 1000: the memory limit (ulimit -v) leaves room for no more"),
              std::string::npos)
        << r.output;
    ASSERT_EQ(gwtest::runLab(sweep + " --out " + two.string() + " --jobs 2 --quiet").code, 0);
    for (const char* name : kFiles) EXPECT_EQ(gwtest::readText(out / name), gwtest::readText(two / name)) << name;

    // Across the limit where even one game no longer fits: a message and exit 2, never an abort
    // or a crash, and no result or part of one.
    const auto tiny = dir.path() / "tiny.json";
    gwtest::writeText(tiny, "{\"players\": [\"idle\"], \"seeds\": {\"from\": 1, \"to\": 2}, \"cap\": 20}");
    int outOfMemory = 0;
    for (int kib = 30000; kib <= 60000; kib += 250) {
        const auto o = dir.path() / ("o" + std::to_string(kib));
        const gwtest::CommandResult c =
            gwtest::runCommand("ulimit -v " + std::to_string(kib) + "; " + std::string(GW_BINARY) + " lab " +
                               tiny.string() + " --out " + o.string() + " --jobs 4 --quiet");
        // Before main: the loader could not map the libraries (127), or a library's own start-up
        // gave up (GLib aborts when its first malloc fails).
        const bool beforeMain = c.code == 127 || (c.code == 134 && c.output.find("GLib") != std::string::npos);
        EXPECT_TRUE(c.code == 0 || c.code == 2 || beforeMain) << kib << " KiB: exit " << c.code << "\n" << c.output;
        if (c.code == 0) continue;
        EXPECT_FALSE(fs::exists(o)) << kib << " KiB";
        EXPECT_FALSE(fs::exists(dir.path() / ("o" + std::to_string(kib) + ".part"))) << kib << " KiB";
        if (c.code == 2) {
            EXPECT_NE(c.output.find("out of memory"), std::string::npos) << kib << " KiB: " << c.output;
            ++outOfMemory;
        }
    }
    EXPECT_GT(outOfMemory, 0) << "no limit in the range made the lab run out of memory";
}

} // namespace

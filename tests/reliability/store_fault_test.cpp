// The store under faults while the game runs: a read-only data folder, a full disk, a folder that
// cannot be made, the process killed between writes. The game goes on from memory, the log says so
// once, and the file on disk is always the old value or the new one, never torn or empty.

#include "scratch_folder.hpp"
#include "store_writer.hpp"

#include "platform/core/engine.hpp"
#include "platform/store/file_int_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace gwtest {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

constexpr const char* kOldContent = "{\n  \"TopWave\": 5\n}\n";

// Root ignores permission bits, so a read-only or full folder needs a file system of its own: a
// tiny tmpfs in a mount namespace private to this test process (gone when the process ends).
bool mountTinyTmpfs(const fs::path& at, const char* options) {
    static bool privateNamespace =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return privateNamespace && ::mount("tmpfs", at.c_str(), "tmpfs", 0, options) == 0;
}

class StoreFault : public testing::Test {
protected:
    void SetUp() override { StoreWriter::staticType(); }
    void TearDown() override {
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }

    void writeOld() { std::ofstream(dir_ / "gravewatch.json", std::ios::binary) << kOldContent; }

    // Runs `frames` frames of a scene whose one component records a new best wave every frame,
    // the store's reports going to the game's log as in `gravewatch sim`. Returns the log lines.
    std::vector<std::string> play(const fs::path& folder, int frames, const std::function<void(int)>& between = {}) {
        std::vector<std::string> lines;
        gw::Engine engine(gw::Engine::Options{.seed = 3, .quietLog = true});
        engine.log().addSink([&](std::string_view l) { lines.emplace_back(l); });
        engine.setStore(std::make_unique<gw::FileIntStore>(folder.string(),
                                                           [&engine](const std::string& m) { engine.log().write(m); }));
        auto* writer = engine.scene().createObject("Recorder")->addComponent<StoreWriter>();
        writer->wave = engine.store().get("TopWave");
        for (int i = 0; i < frames; ++i) {
            if (between) between(i);
            engine.runFrame(1.0 / 60);
        }
        EXPECT_EQ(engine.store().get("TopWave"), writer->wave) << "the game goes on from memory";
        EXPECT_TRUE(engine.failures().empty());
        lastWave_ = writer->wave;
        return lines;
    }

    ScratchFolder scratch_;
    const fs::path& dir_ = scratch_.path();
    bool mounted_ = false;
    std::int32_t lastWave_ = 0;
};

TEST_F(StoreFault, AReadOnlyDataFolderKeepsTheOldFileAndIsReportedOnce) {
    if (!mountTinyTmpfs(dir_, "size=64k")) GTEST_SKIP() << "no private tmpfs here (needs mount namespaces)";
    mounted_ = true;
    writeOld();
    ASSERT_EQ(::mount("tmpfs", dir_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);

    const auto lines = play(dir_, 120);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr((dir_ / "gravewatch.json").string() + ": cannot save ("));
    EXPECT_THAT(lines[0], HasSubstr("Read-only file system"));
    EXPECT_EQ(lastWave_, 125);
    EXPECT_EQ(readText(dir_ / "gravewatch.json"), kOldContent);
}

TEST_F(StoreFault, AFullDiskKeepsTheOldFileAndALaterSaveCatchesUp) {
    if (!mountTinyTmpfs(dir_, "size=8k")) GTEST_SKIP() << "no private tmpfs here (needs mount namespaces)";
    mounted_ = true;
    writeOld();
    {
        // Fill every free block.
        std::ofstream filler(dir_ / "filler", std::ios::binary);
        const std::string block(512, 'x');
        while (filler.write(block.data(), block.size())) filler.flush();
    }
    const auto lines = play(dir_, 60, [&](int frame) {
        if (frame == 40) fs::remove(dir_ / "filler"); // space comes back mid-game
    });
    ASSERT_EQ(lines.size(), 1u) << "reported once, not once a frame";
    EXPECT_THAT(lines[0], HasSubstr("No space left on device"));
    EXPECT_EQ(gw::FileIntStore(dir_.string(), nullptr).get("TopWave"), lastWave_)
        << "the save after the space came back";
    for (const auto& e : fs::directory_iterator(dir_))
        EXPECT_THAT(e.path().filename().string(), testing::Not(HasSubstr(".tmp-"))) << "no temp file left behind";
}

TEST_F(StoreFault, AFileSizeLimitAsAFullDiskLeavesTheOldFileWhole) {
    // Where no tmpfs can be mounted: RLIMIT_FSIZE makes write() fail part-way, as a full disk does.
    writeOld();
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto lines = play(dir_, 30);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("cannot save (cannot write"));
    EXPECT_EQ(readText(dir_ / "gravewatch.json"), kOldContent);
}

TEST_F(StoreFault, AFolderThatCannotBeMadeIsReportedOnceAndNothingIsWritten) {
    std::ofstream(dir_ / "blocker") << "a file where the data folder should be";
    const auto lines = play(dir_ / "blocker" / "gravewatch", 60);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("cannot create folder"));
    EXPECT_EQ(readText(dir_ / "blocker"), "a file where the data folder should be");
}

// A writer killed at a random moment, many times over: every kill leaves the file absent (before
// the first save), or whole with a value at least what the writer started from.
TEST_F(StoreFault, KilledBetweenAnyTwoInstructionsTheFileIsOldOrNew) {
    std::mt19937 rng(20240611);
    std::int32_t floor = 0;
    int killedMidRun = 0;
    for (int round = 0; round < 150; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            gw::FileIntStore store(dir_.string(), nullptr);
            std::int32_t v = store.get("TopWave");
            if (::write(ready[1], "r", 1) != 1) ::_exit(3);
            for (;;) store.set("TopWave", ++v);
        }
        ::close(ready[1]);
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        ::usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        killedMidRun += WIFSIGNALED(status) ? 1 : 0;

        const fs::path file = dir_ / "gravewatch.json";
        if (!fs::exists(file)) {
            ASSERT_EQ(floor, 0) << "round " << round << ": a file that existed has gone";
            continue;
        }
        const std::string text = readText(file);
        ASSERT_FALSE(text.empty()) << "round " << round;
        nlohmann::json j;
        ASSERT_NO_THROW(j = nlohmann::json::parse(text)) << "round " << round << ": torn file: " << text;
        ASSERT_TRUE(j.contains("TopWave")) << text;
        const std::int32_t v = j["TopWave"].get<std::int32_t>();
        ASSERT_GE(v, floor) << "round " << round << ": an older value came back";
        floor = v;
    }
    EXPECT_EQ(killedMidRun, 150);
    EXPECT_GT(floor, 0) << "some rounds got as far as a save";
    // What the killed writers left is readable by the next game, with nothing reported.
    std::vector<std::string> reports;
    gw::FileIntStore next(dir_.string(), [&](const std::string& m) { reports.push_back(m); });
    EXPECT_EQ(next.get("TopWave"), floor);
    EXPECT_TRUE(reports.empty());
}

} // namespace
} // namespace gwtest

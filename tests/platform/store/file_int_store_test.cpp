/*
 * Tests a file-backed integer store against real files in a temporary folder that is made before a
 * fixture test and removed after it. A test usually prepares the store file or its surroundings,
 * opens a store and sets values, then opens another store on the same folder to see what reached
 * the disk. Problems come through a callback that fills one list in the fixture, so tests check
 * the number of reports as well as their text. Where locks, file owners or simultaneous saves
 * matter, a test forks processes, which answer by exit code because they share no memory with it.
 */
#include "platform/store/file_int_store.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/file.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace gw {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// A file that is missing or cannot be opened gives an empty string, the same as an empty file, so
// callers that need the difference check for it.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held; the temporary stream closes at the end of the statement, so the
// text is written before the next line runs.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Files in `dir` whose name holds `part`.
std::vector<std::string> filesWith(const fs::path& dir, const std::string& part) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (name.find(part) != std::string::npos) out.push_back(name);
    }
    return out;
}

class FileIntStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X characters in place, so it needs a writable string, and `dir_` is
        // taken only afterwards.
        std::string templ = (fs::temp_directory_path() / "gw-store-XXXXXX").string();
        ASSERT_NE(::mkdtemp(templ.data()), nullptr);
        dir_ = templ;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Stores opened here share one report list, so its size counts the problems of all stores in
    // the test. The callback holds `this`, so a store must not outlive the fixture.
    FileIntStore open(const fs::path& folder) {
        return FileIntStore(folder.string(), [this](const std::string& m) { reports_.push_back(m); });
    }

    fs::path dir_;
    fs::path file_() const { return dir_ / "gravewatch.json"; }
    std::vector<std::string> reports_;
};

TEST_F(FileIntStoreTest, ValuesSurviveIntoTheNextStoreAndAbsentKeysReadZero) {
    {
        // The block ends this store before the next one opens, so the values checked below can
        // only come from the file.
        FileIntStore store = open(dir_);
        EXPECT_EQ(store.get("best"), 0);
        store.set("wave", 3);
        store.set("best", -12);
        store.set("wave", 4);
        EXPECT_EQ(store.get("wave"), 4);
    }
    FileIntStore again = open(dir_);
    EXPECT_EQ(again.get("best"), -12);
    EXPECT_EQ(again.get("wave"), 4);
    EXPECT_EQ(again.get("never"), 0);
    EXPECT_EQ(readText(file_()), "{\n  \"best\": -12,\n  \"wave\": 4\n}\n"); // small, sorted, readable
    EXPECT_TRUE(filesWith(dir_, ".tmp-").empty());
    EXPECT_TRUE(reports_.empty());
}

TEST_F(FileIntStoreTest, OpeningAMissingFolderCreatesNothingUntilASet) {
    // Two missing levels, so the first save has to create the parent folder as well as the store's
    // own.
    const fs::path folder = dir_ / "deep" / "data";
    FileIntStore store = open(folder);
    EXPECT_FALSE(fs::exists(dir_ / "deep"));
    store.set("best", 1);
    EXPECT_EQ(open(folder).get("best"), 1);
    EXPECT_TRUE(reports_.empty());
}

struct DamagedCase {
    const char* fixture;
    const char* problem;
};

// Found by GoogleTest when it prints a parameter; without it a failing case would show as raw
// bytes instead of its fixture name.
void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.fixture; }

class DamagedFile : public FileIntStoreTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsKeptAsideReportedAndTheStoreStartsEmpty) {
    const std::string original = readText(fs::path(GW_TEST_FIXTURES) / "store" / GetParam().fixture);
    // A missing fixture also reads as empty, and would otherwise be tested as if it were a damaged
    // file.
    ASSERT_FALSE(original.empty());
    writeText(file_(), original);
    writeText(dir_ / "gravewatch.json.damaged-1", "older damage"); // never overwritten

    FileIntStore store = open(dir_);
    // Number 1 is taken by the file written above, so the damaged file must get the next free
    // number, 2.
    const fs::path aside = dir_ / "gravewatch.json.damaged-2";
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(file_().string() + ": " + GetParam().problem));
    EXPECT_THAT(reports_[0], HasSubstr("kept as " + aside.string()));
    EXPECT_EQ(readText(aside), original);
    EXPECT_EQ(readText(dir_ / "gravewatch.json.damaged-1"), "older damage");
    EXPECT_FALSE(fs::exists(file_()));
    EXPECT_EQ(store.get("best"), 0);
    EXPECT_EQ(store.get("wave"), 0);

    // The damaged file has been moved away, so this save starts a new one. Opening that adds no
    // report, which is why the count stays at 1.
    store.set("best", 5);
    EXPECT_EQ(open(dir_).get("best"), 5);
    EXPECT_EQ(reports_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Store, DamagedFile,
    testing::Values(DamagedCase{"truncated.json", "not valid JSON at byte 29 (the file ends early)"},
                    DamagedCase{"not_object.json", "not a JSON object (found array)"},
                    DamagedCase{"string_value.json", "value of \"best\" is a string, not an integer"},
                    DamagedCase{"out_of_range.json",
                                "value of \"best\" (3000000000) is outside the 32-bit integer range"},
                    DamagedCase{"fraction.json", "value of \"best\" (1.5) is not a whole number"},
                    DamagedCase{"duplicate_key.json", "line 1, column 14: duplicate key \"best\""}),
    [](const testing::TestParamInfo<DamagedCase>& info) {
        // Test names may hold only letters, digits and underscores, so the extension is cut off:
        // "truncated.json" becomes "truncated".
        const std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

TEST_F(FileIntStoreTest, FailedSavesAreReportedOnceAndALaterSaveCatchesUp) {
    // A regular file where a folder should be: mkdir fails, even for root.
    writeText(dir_ / "blocker", "x");
    const fs::path folder = dir_ / "blocker" / "data";
    FileIntStore store = open(folder);
    // Both saves fail for the same reason, yet one report is expected; the values can still be
    // read from memory.
    store.set("best", 7);
    store.set("wave", 2);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr((folder / "gravewatch.json").string() + ": cannot save ("));
    EXPECT_THAT(reports_[0], HasSubstr("values kept in memory only"));
    EXPECT_EQ(store.get("best"), 7);
    EXPECT_EQ(store.get("wave"), 2);

    // With the blocker gone the folder can be created, so the next save can succeed.
    fs::remove(dir_ / "blocker");
    store.set("best", 7); // same value, but it never reached the disk: must be written now
    EXPECT_EQ(open(folder).get("best"), 7);
    // "wave" was not set again after the failure, so finding it on disk shows that a save writes
    // all waiting values, not just the one being set.
    EXPECT_EQ(open(folder).get("wave"), 2);
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(FileIntStoreTest, AWriteCutShortLeavesTheOldFileWhole) {
    {
        FileIntStore first = open(dir_);
        first.set("best", 1);
    }
    const std::string before = readText(file_());
    FileIntStore store = open(dir_);

    // A file size limit makes write() fail part-way, as a full disk does.
    struct rlimit old {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets write()
    // return an error the store can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit is lowered, so it can be raised again without special rights. The
    // 64-character key alone makes the new text longer than 8 bytes.
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    store.set(std::string(64, 'k'), 2);
    ::setrlimit(RLIMIT_FSIZE, &old);
    // Limit and handler are put back before the checks, so that the test's own output is not cut
    // short.
    std::signal(SIGXFSZ, previousHandler);

    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("cannot save (cannot write"));
    EXPECT_EQ(readText(file_()), before);
    EXPECT_TRUE(filesWith(dir_, ".tmp-").empty());
    EXPECT_EQ(store.get(std::string(64, 'k')), 2);
}

// The folder appears after the store has opened without trouble, so the one report comes from the
// save, which reads the file again before replacing it.
TEST_F(FileIntStoreTest, AFolderInTheWayOfASaveLeavesNoTempFile) {
    FileIntStore store = open(dir_);
    fs::create_directories(file_() / "in-the-way"); // neither read before the save nor replaced by it
    store.set("best", 3);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("cannot save (" + file_().string() + ": cannot be read: a folder"));
    EXPECT_TRUE(fs::exists(file_() / "in-the-way"));
    EXPECT_TRUE(filesWith(dir_, ".tmp-").empty());
    EXPECT_EQ(store.get("best"), 3);
}

// Here the folder is in place before the store opens, so opening makes the report. The later set
// is kept in memory and adds no second one.
TEST_F(FileIntStoreTest, AnUnreadableFileIsReportedAndNeverReplaced) {
    fs::create_directories(file_() / "keep");
    FileIntStore store = open(dir_);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(file_().string() + ": cannot be read"));
    store.set("best", 4);
    EXPECT_EQ(store.get("best"), 4);
    EXPECT_TRUE(fs::exists(file_() / "keep"));
    EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(FileIntStoreTest, ALeftoverTempFileOfAKilledWriterIsIgnored) {
    writeText(file_(), "{\"best\": 9}");
    writeText(dir_ / "gravewatch.json.tmp-999999", "{\"best\": 10, \"wa"); // cut off mid-write
    FileIntStore store = open(dir_);
    EXPECT_EQ(store.get("best"), 9);
    store.set("wave", 1);
    EXPECT_EQ(open(dir_).get("best"), 9);
    EXPECT_TRUE(reports_.empty());
    // The first save removes temp files of writers that are gone (the kill loop left 64 behind).
    EXPECT_TRUE(filesWith(dir_, ".tmp-").empty());
}

// The number in a temp file's name is its writer's process id. The parent process is used because
// it is running and is not the process doing the save, so the clean-up must leave its file alone.
TEST_F(FileIntStoreTest, TheTempFileOfALiveWriterStays) {
    const std::string live = "gravewatch.json.tmp-" + std::to_string(::getppid()); // saving right now, say
    writeText(dir_ / live, "{\"best\": 1");
    open(dir_).set("wave", 2);
    EXPECT_EQ(filesWith(dir_, ".tmp-"), std::vector<std::string>{live});
}

TEST_F(FileIntStoreTest, ALinkPlantedAtTheTempNameIsNotWrittenThrough) {
    const fs::path victim = dir_ / "victim.txt";
    writeText(victim, "precious");
    // This is the temp name a save of this very process would use. Opening it through the link
    // would overwrite the victim; the save must still succeed and leave no temp file.
    fs::create_symlink(victim, dir_ / ("gravewatch.json.tmp-" + std::to_string(::getpid())));
    FileIntStore store = open(dir_);
    store.set("best", 5);
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_EQ(open(dir_).get("best"), 5);
    EXPECT_TRUE(filesWith(dir_, ".tmp-").empty());
}

TEST_F(FileIntStoreTest, TwoStoresOnOneFolderKeepEachOthersValuesAndTheHigherRecord) {
    // Both stores open before anything is written, so `second` knows nothing of the values `first`
    // saves. To it 15 looks like a new record over 0, and only reading the file again at the save
    // keeps 48.
    FileIntStore first = open(dir_), second = open(dir_);
    first.setMax("TopWave", 48);
    first.set("firstOnly", 1);
    second.setMax("TopWave", 15); // a shorter game ending later must not lower the record
    second.set("secondOnly", 2);
    FileIntStore after = open(dir_);
    EXPECT_EQ(after.get("TopWave"), 48);
    EXPECT_EQ(after.get("firstOnly"), 1);
    EXPECT_EQ(after.get("secondOnly"), 2);
    EXPECT_EQ(second.get("TopWave"), 48); // the merge reaches memory too
    // A plain set still writes what it is given, lower or not.
    second.set("firstOnly", 0);
    EXPECT_EQ(open(dir_).get("firstOnly"), 0);
    EXPECT_TRUE(reports_.empty());
}

// Four processes save to one file 40 times each, so a save that wrote back a stale copy would drop
// another writer's key or lower the record.
TEST_F(FileIntStoreTest, ProcessesSavingAtOnceLoseNoValueAndNoRecord) {
    constexpr int kWriters = 4, kRounds = 40;
    std::vector<pid_t> children;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            bool ok = true;
            for (int round = 1; round <= kRounds; ++round) {
                // A new store each round makes the writer load what the others have saved so far.
                // Its callback sets a local flag, because the parent would not see a report added
                // to the child's copy of the fixture.
                FileIntStore store(dir_.string(), [&ok](const std::string&) { ok = false; });
                // The ranges do not overlap: writer 0 offers 1 to 40 and writer 3 offers 3001 to
                // 3040, so the final record is known whatever the order of saves.
                store.setMax("TopWave", w * 1000 + round);
                store.set("writer" + std::to_string(w), round);
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a problem";
    }
    FileIntStore after = open(dir_);
    // (4 - 1) * 1000 + 40 = 3040, the last value of the highest writer.
    EXPECT_EQ(after.get("TopWave"), (kWriters - 1) * 1000 + kRounds);
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(after.get("writer" + std::to_string(w)), kRounds) << w;
    EXPECT_TRUE(filesWith(dir_, ".tmp-").empty());
}

TEST_F(FileIntStoreTest, AStoreFileThatIsNotARegularFileIsReportedWithoutHangingOrFillingMemory) {
    // `what` is both the trace label and the wording expected in the report. Opening a FIFO to
    // read can block until a writer comes, and /dev/zero never ends, so the store has to find out
    // the kind of file before reading it.
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
        {"a folder", [](const fs::path& p) { fs::create_directories(p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left; for the device case this removes the link itself,
        // not its target.
        fs::remove_all(file_());
        reports_.clear();
        c.make(file_());
        FileIntStore store = open(dir_);
        ASSERT_EQ(reports_.size(), 1u);
        EXPECT_THAT(reports_[0], HasSubstr(file_().string() + ": cannot be read: " + c.what + ", not a regular file"));
        store.set("best", 4); // kept in memory, the thing in the way untouched
        EXPECT_EQ(store.get("best"), 4);
        // symlink_status does not follow the link, so this sees the thing at the path itself and
        // would notice a regular file put in its place.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file_())));
    }
}

// Freed recursively by the JSON library, a million '[' overflowed the stack.
TEST_F(FileIntStoreTest, AStoreFileNestedDeeplyIsKeptAside) {
    // The brackets balance, so the text is valid JSON and only its depth of 300000 can be the
    // reason for rejecting it.
    writeText(file_(), "{\"best\": " + std::string(300000, '[') + std::string(300000, ']') + "}");
    FileIntStore store = open(dir_);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr("arrays and objects nested deeper than 512 levels; kept as"));
    EXPECT_TRUE(fs::exists(dir_ / "gravewatch.json.damaged-1"));
}

TEST_F(FileIntStoreTest, AStoreFileTooLargeForAStoreIsLeftUntouched) {
    // The padding is whitespace, which JSON allows, so only the size of just over 2 MiB is at
    // issue.
    writeText(file_(), "{\"best\": 1" + std::string(2u << 20, ' ') + "}");
    FileIntStore store = open(dir_);
    ASSERT_EQ(reports_.size(), 1u);
    EXPECT_THAT(reports_[0], HasSubstr(file_().string() + ": larger than 1 MiB"));
    store.set("best", 2);
    // 10 bytes before the padding and 1 after it make the 11; an unchanged size shows that the set
    // did not replace the file.
    EXPECT_EQ(fs::file_size(file_()), (2u << 20) + 11);
}

// Sets or clears an environment variable for one test, restoring it afterwards.
class EnvVar {
public:
    // A null `value` removes the variable for the test. The old value is copied, since the pointer
    // from getenv may not survive the setenv that follows.
    EnvVar(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object, as a string literal does.
    const char* name_;
    // Empty when the variable did not exist, which the destructor keeps apart from one set to an
    // empty string.
    std::optional<std::string> old_;
};

// Another live process holding the store's lock (a second game saving, or stuck): a save neither
// waits for it nor is lost. The value waits in memory, says it is not on disk, and a later frame's
// try writes it once the lock is free.
TEST_F(FileIntStoreTest, ALockHeldByAnotherProcessNeitherStallsASaveNorLosesIt) {
    writeText(file_(), "{\"TopWave\": 1}");
    // One pipe tells the parent that the lock is taken, the other tells the holder to let go, so
    // the order does not depend on timing.
    int held[2], release[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t holder = ::fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const int fd = ::open((dir_ / "gravewatch.json.lock").c_str(), O_RDWR | O_CREAT, 0644);
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(held[1], "h", 1) != 1) ::_exit(3);
        char c;
        // Blocks until the parent writes its byte, which keeps the lock held through all the
        // checks in between.
        if (::read(release[0], &c, 1) < 0) ::_exit(4);
        ::_exit(0); // the lock goes with the process
    }
    char c = 0;
    // The store must not open before this byte arrives, or its save could get the lock first.
    ASSERT_EQ(::read(held[0], &c, 1), 1);

    FileIntStore store = open(dir_);
    const auto start = std::chrono::steady_clock::now();
    store.setMax("TopWave", 3);
    // An immediate retry is timed as well, since a frame calling it must not stall either.
    store.retrySave();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(took, 1.0) << "a save waited for the lock (it waited 2 s before)";
    EXPECT_EQ(store.get("TopWave"), 3);
    EXPECT_FALSE(store.allSaved());
    EXPECT_THAT(store.unsavedReason(), HasSubstr("another process holds the lock"));
    // A second store can open and read while the lock is held; it sees 1, as the 3 is only in the
    // first store's memory.
    EXPECT_EQ(open(dir_).get("TopWave"), 1) << "the disk still holds the old record";
    EXPECT_TRUE(reports_.empty()) << "a busy lock is no failure yet";

    ASSERT_EQ(::write(release[1], "r", 1), 1);
    int status = 0;
    // Once the holder has been waited for, its descriptor is closed and the lock is free, so the
    // retries below can succeed.
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The game's frames call retrySave; it tries again once its spacing has passed.
    for (int frame = 0; frame < 200 && !store.allSaved(); ++frame) {
        // Up to 200 tries 10 ms apart allow about 2 s for the save before the check after the loop
        // fails.
        store.retrySave();
        ::usleep(10000);
    }
    EXPECT_TRUE(store.allSaved());
    EXPECT_EQ(store.unsavedReason(), "");
    EXPECT_EQ(open(dir_).get("TopWave"), 3);
    for (int fd : {held[0], held[1], release[0], release[1]}) ::close(fd);
}

// A lock file another user made (here root's, unreadable to the player) in the player's own
// folder is replaced, and the save goes through; before, every save failed on it.
TEST_F(FileIntStoreTest, ALockFileOfAnotherUserInThePlayersFolderIsReplaced) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make a file of another user";
    constexpr uid_t kPlayer = 65534; // nobody
    const fs::path folder = dir_ / "player";
    fs::create_directories(folder);
    // mkdtemp makes the folder with mode 0700, so without this the player could not pass through
    // it to reach their own.
    ASSERT_EQ(::chmod(dir_.c_str(), 0755), 0);
    writeText(folder / "gravewatch.json.lock", "");
    // Owned by root with mode 0600, the lock cannot be opened by the player. The player owns the
    // folder, though, and that gives the right to remove the file and make another.
    ASSERT_EQ(::chmod((folder / "gravewatch.json.lock").c_str(), 0600), 0);
    ASSERT_EQ(::chown(folder.c_str(), kPlayer, kPlayer), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group has to change first, because after setuid the process no longer has the right
        // to change it.
        if (::setgid(kPlayer) != 0 || ::setuid(kPlayer) != 0) ::_exit(3);
        std::vector<std::string> reports;
        FileIntStore store(folder.string(), [&](const std::string& m) { reports.push_back(m); });
        store.setMax("TopWave", 7);
        ::_exit(store.allSaved() && reports.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's save failed";
    EXPECT_EQ(open(folder).get("TopWave"), 7);
    struct stat st {};
    ASSERT_EQ(::stat((folder / "gravewatch.json.lock").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kPlayer) << "the lock is the player's now";
}

// A store file the player made read-only (or group-readable only) keeps its mode when a save
// replaces it; it came back 0644 before.
TEST_F(FileIntStoreTest, AReplacedStoreFileKeepsItsMode) {
    // Mode 0444 gives nobody write permission, so the file has to be replaced rather than written
    // in place, and the new one must take over the old mode.
    for (const mode_t mode : {mode_t{0444}, mode_t{0600}, mode_t{0640}}) {
        writeText(file_(), "{\"TopWave\": 1}");
        ASSERT_EQ(::chmod(file_().c_str(), mode), 0);
        open(dir_).setMax("TopWave", 4);
        struct stat st {};
        ASSERT_EQ(::stat(file_().c_str(), &st), 0);
        // The mask drops the file type bits that st_mode also carries, leaving only the mode that
        // chmod set.
        EXPECT_EQ(st.st_mode & 07777, mode) << std::oct << mode;
        EXPECT_EQ(open(dir_).get("TopWave"), 4) << std::oct << mode;
    }
}

// A relative XDG path is passed over in favour of HOME, just like an unset one; with an empty XDG
// value and no HOME, the folder is relative to the working folder.
TEST(FileIntStoreFolder, FollowsXdgThenHomeThenTheWorkingFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* want;
    };
    for (const Case c :
         {Case{"/xdg", "/home/u", "/xdg/gravewatch"},
          Case{"relative/xdg", "/home/u", "/home/u/.local/share/gravewatch"},
          Case{nullptr, "/home/u", "/home/u/.local/share/gravewatch"}, Case{"", nullptr, "./gravewatch-data"}}) {
        // Both objects end with each round and restore the real environment before the next case
        // sets its own.
        EnvVar xdg("XDG_DATA_HOME", c.xdg);
        EnvVar home("HOME", c.home);
        EXPECT_EQ(FileIntStore::defaultFolder(), c.want);
    }
}

} // namespace
} // namespace gw

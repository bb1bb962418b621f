// The game's board client against a real board process on SQLite: what it sends, what it reads
// back, and that a run kept for later reaches the board once, whatever happens to the game or
// the board in between.

#include "board_process.hpp"
#include "board_test_support.hpp"
#include "platform/boardhttp/http_board_client.hpp"
#include "reliability/scratch_folder.hpp"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using gwtest::BoardProcess;
using gwtest::get;
using gwtest::recordedRun;

// Ports of these tests' boards that must stay the same across a restart.
constexpr int kDownThenUpPort = 18731;

class BoardClientTest : public ::testing::Test {
protected:
    void SetUp() override { db_ = gwtest::freshBoardDb(scratch_.path().string()); }

    std::unique_ptr<BoardProcess> start(const std::string& listen = "127.0.0.1:0") {
        return std::make_unique<BoardProcess>(db_, std::vector<std::string>{}, (scratch_.path() / "board.log").string(),
                                              listen);
    }
    std::unique_ptr<gw::HttpBoardClient> client(const std::string& address) {
        gw::HttpBoardOptions o;
        o.address = address;
        o.dataFolder = (scratch_.path() / "data").string();
        o.log = [this](const std::string& m) { logged_ += m + "\n"; };
        o.connectSeconds = 2;
        return std::make_unique<gw::HttpBoardClient>(o);
    }
    static std::string at(int port) { return "http://127.0.0.1:" + std::to_string(port); }
    static std::size_t stored(int port) { return get(port, "/api/boards/all/top?n=100").body["runs"].size(); }
    std::filesystem::path queueFile() const { return scratch_.path() / "data" / "board-queue.json"; }

    // Polls as the game does, once a "frame", until a reply comes (or 60 s pass).
    template <class Reply, class Take>
    static bool await(Take take, Reply& out) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < end) {
            if (take(out)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        return false;
    }
    static bool submitted(gw::HttpBoardClient& c, gw::BoardSubmitReply& r) {
        return await([&](gw::BoardSubmitReply& o) { return c.takeSubmit(o); }, r);
    }
    static bool topRead(gw::HttpBoardClient& c, gw::BoardTopReply& r) {
        return await([&](gw::BoardTopReply& o) { return c.takeTop(o); }, r);
    }

    gwtest::ScratchFolder scratch_;
    std::string db_;
    std::string logged_;
};

TEST_F(BoardClientTest, SubmitsReadsTheBoardAndDownloadsARun) {
    auto board = start();
    auto c = client(at(board->port()));
    const auto &long_ = recordedRun(4, 240), &short_ = recordedRun(3, 60);
    ASSERT_GT(long_.wave, short_.wave);

    gw::BoardSubmitReply first, second;
    c->submit(short_.text, "Ana", short_.wave);
    ASSERT_TRUE(submitted(*c, first));
    EXPECT_EQ(first.outcome, gw::BoardOutcome::Ok) << first.message;
    EXPECT_EQ(first.wave, short_.wave);
    EXPECT_EQ(first.rank, 1);
    c->submit(long_.text, "Bo", long_.wave);
    ASSERT_TRUE(submitted(*c, second));
    EXPECT_EQ(second.rank, 1); // it went further: first now
    EXPECT_FALSE(std::filesystem::exists(queueFile())) << "answered runs leave the queue";
    std::int64_t id = 0;
    int wave = 0;
    ASSERT_TRUE(c->takeStored(id, wave));
    EXPECT_EQ(id, first.id);
    ASSERT_TRUE(c->takeStored(id, wave));
    EXPECT_EQ(wave, long_.wave);

    gw::BoardTopReply top;
    c->fetchTop("all", 10, first.id, 1);
    ASSERT_TRUE(topRead(*c, top));
    ASSERT_EQ(top.outcome, gw::BoardOutcome::Ok) << top.message;
    ASSERT_EQ(top.top.size(), 2u);
    EXPECT_EQ(top.top[0].name, "Bo");
    EXPECT_EQ(top.top[0].wave, long_.wave);
    EXPECT_EQ(top.top[1].rank, 2);
    const auto own =
        std::find_if(top.around.begin(), top.around.end(), [&](const auto& r) { return r.id == first.id; });
    ASSERT_NE(own, top.around.end());
    EXPECT_EQ(own->rank, 2);

    gw::BoardRecordingReply rec;
    c->fetchRecording(second.id);
    ASSERT_TRUE(await([&](gw::BoardRecordingReply& o) { return c->takeRecording(o); }, rec));
    EXPECT_EQ(rec.outcome, gw::BoardOutcome::Ok);
    EXPECT_EQ(rec.bytes, long_.text);
    c->fetchRecording(999999);
    ASSERT_TRUE(await([&](gw::BoardRecordingReply& o) { return c->takeRecording(o); }, rec));
    EXPECT_EQ(rec.outcome, gw::BoardOutcome::Refused);
    EXPECT_FALSE(rec.message.empty());
    EXPECT_FALSE(c->busy()); // every reply taken
}

// What the board refuses comes back with its reason and is not kept; the same run again counts as sent.
TEST_F(BoardClientTest, RefusalsCarryTheBoardsReasonAndTheSameRunTwiceCountsAsSent) {
    auto board = start();
    auto c = client(at(board->port()));
    const auto& run = recordedRun(3, 60);
    struct Case {
        const char* what;
        std::string recording, name;
        int wave;
        gw::BoardOutcome outcome;
        const char* error;
    };
    const Case cases[] = {
        {"a forged claim", run.text, "Ana", run.wave + 5, gw::BoardOutcome::Refused, "claim_mismatch"},
        {"an edited recording", run.text.substr(0, run.text.size() / 2), "Ana", run.wave, gw::BoardOutcome::Refused,
         "recording"},
        {"a name of control characters", run.text, "\x01\x02", run.wave, gw::BoardOutcome::Refused, "malformed"},
        {"the real run", run.text, "Ana", run.wave, gw::BoardOutcome::Ok, ""},
        {"the same run again", run.text, "Ana", run.wave, gw::BoardOutcome::Ok, "duplicate"},
    };
    for (const Case& k : cases) {
        gw::BoardSubmitReply r;
        c->submit(k.recording, k.name, k.wave);
        ASSERT_TRUE(submitted(*c, r)) << k.what;
        EXPECT_EQ(r.outcome, k.outcome) << k.what << ": " << r.message;
        EXPECT_EQ(r.error, k.error) << k.what;
        if (r.outcome == gw::BoardOutcome::Refused) { EXPECT_FALSE(r.message.empty()) << k.what; }
        EXPECT_FALSE(std::filesystem::exists(queueFile())) << k.what;
    }
    EXPECT_EQ(stored(board->port()), 1u);
}

// Offline, a run waits in the queue file; the board coming up takes it once, from this client
// or, after a restart of the game, from the next one, and never twice.
TEST_F(BoardClientTest, AQueuedRunReachesTheBoardOnceItIsUp) {
    const auto &a = recordedRun(3, 60), &b = recordedRun(4, 240);
    {
        auto offline = client(at(kDownThenUpPort));
        gw::BoardSubmitReply r;
        offline->submit(a.text, "Ana", a.wave);
        ASSERT_TRUE(submitted(*offline, r));
        EXPECT_EQ(r.outcome, gw::BoardOutcome::Queued);
        EXPECT_NE(r.message.find("127.0.0.1:" + std::to_string(kDownThenUpPort)), std::string::npos) << r.message;
        gw::BoardTopReply top;
        offline->fetchTop("all", 10, 0, 0);
        ASSERT_TRUE(topRead(*offline, top));
        EXPECT_EQ(top.outcome, gw::BoardOutcome::Unreachable);
        EXPECT_EQ(offline->queued(), 1);
    } // the game closes with the run still queued
    ASSERT_TRUE(std::filesystem::exists(queueFile()));

    auto board = start("127.0.0.1:" + std::to_string(kDownThenUpPort));
    auto c = client(at(kDownThenUpPort)); // the next start sends what waited
    ASSERT_TRUE(c->waitIdle(60));
    EXPECT_EQ(c->drained(), 1);
    EXPECT_EQ(c->queued(), 0);
    EXPECT_EQ(stored(kDownThenUpPort), 1u);
    std::int64_t id = 0;
    int wave = 0;
    ASSERT_TRUE(c->takeStored(id, wave)); // the player's own run, though sent from the queue
    EXPECT_EQ(wave, a.wave);
    EXPECT_FALSE(c->takeStored(id, wave));
    EXPECT_FALSE(std::filesystem::exists(queueFile()));

    // Down again while a run is sent; up again, the next answer from the board takes it along.
    board.reset();
    gw::BoardSubmitReply r;
    c->submit(b.text, "Bo", b.wave);
    ASSERT_TRUE(submitted(*c, r));
    EXPECT_EQ(r.outcome, gw::BoardOutcome::Queued);
    board = start("127.0.0.1:" + std::to_string(kDownThenUpPort));
    gw::BoardTopReply top;
    c->fetchTop("all", 10, 0, 0);
    ASSERT_TRUE(topRead(*c, top));
    ASSERT_TRUE(c->waitIdle(60));
    EXPECT_EQ(c->drained(), 2);
    EXPECT_EQ(stored(kDownThenUpPort), 2u);
    auto again = client(at(kDownThenUpPort)); // a later start has nothing left to send
    ASSERT_TRUE(again->waitIdle(60));
    EXPECT_EQ(again->drained(), 0);
    EXPECT_EQ(stored(kDownThenUpPort), 2u);
}

// A game killed after the board stored its run but before the answer came back sends it again at
// its next start; the board has it, and the queue counts it as sent.
TEST_F(BoardClientTest, ARunStoredButNotAcknowledgedIsSentAgainAndCountedOnce) {
    auto board = start();
    const auto& run = recordedRun(3, 60);
    const std::string address = at(board->port());
    {
        gw::BoardQueue queue((scratch_.path() / "data").string(), [](const std::string&) {});
        ASSERT_TRUE(queue.add({"Ana", run.wave, run.text})); // what the killed game left
        ASSERT_TRUE(queue.add({"Ana", run.wave, run.text})); // kept once
        ASSERT_EQ(queue.runs().size(), 1u);
    }
    ASSERT_EQ(gwtest::post(board->port(), "/api/runs", gwtest::submissionBody("Ana", run.text, run.wave)).status,
              201); // the board had taken it
    auto c = client(address);
    ASSERT_TRUE(c->waitIdle(60));
    EXPECT_EQ(c->queued(), 0);
    EXPECT_FALSE(std::filesystem::exists(queueFile()));
    EXPECT_EQ(stored(board->port()), 1u);
}

// A game process killed for real between sending and hearing back: a proxy in front of the board
// passes the submission on and, when the board's answer (201) comes, kills the game before it
// reads it. The next start sends the run again; the board has it, and it is counted once.
TEST_F(BoardClientTest, AGameKilledBeforeTheAnswerSendsItsRunAgainAndItIsCountedOnce) {
    auto board = start();
    const auto& run = recordedRun(3, 60);
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    const int proxyPort = ntohs(addr.sin_port);

    // The game: no thread of this process exists yet, so the child may make its own.
    const pid_t game = ::fork();
    if (game == 0) {
        ::close(listener);
        gw::HttpBoardOptions o;
        o.address = "http://127.0.0.1:" + std::to_string(proxyPort);
        o.dataFolder = (scratch_.path() / "data").string();
        gw::HttpBoardClient c(o);
        c.submit(run.text, "Ana", run.wave);
        ::sleep(60); // killed long before
        ::_exit(3);
    }
    ASSERT_GT(game, 0);
    const int from = ::accept(listener, nullptr, nullptr);
    ASSERT_GE(from, 0);
    const int to = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in boardAt = addr;
    boardAt.sin_port = htons(static_cast<std::uint16_t>(board->port()));
    ASSERT_EQ(::connect(to, reinterpret_cast<sockaddr*>(&boardAt), sizeof boardAt), 0);
    bool answered = false;
    for (int turn = 0; turn < 200000 && !answered; ++turn) {
        pollfd p[2] = {{from, POLLIN, 0}, {to, POLLIN, 0}};
        if (::poll(p, 2, 30000) <= 0) break;
        char buf[65536];
        if (p[0].revents & POLLIN) {
            const ssize_t n = ::read(from, buf, sizeof buf);
            if (n <= 0) break;
            ASSERT_EQ(::write(to, buf, static_cast<std::size_t>(n)), n);
        }
        if (p[1].revents & POLLIN)
            answered = ::read(to, buf, sizeof buf) > 0 && std::string(buf, 12).find("201") != std::string::npos;
    }
    ::kill(game, SIGKILL); // the answer is in: the game dies before it reads it
    int status = 0;
    ::waitpid(game, &status, 0);
    for (int fd : {from, to, listener}) ::close(fd);
    ASSERT_TRUE(answered) << "the board stored the run";
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(std::filesystem::exists(queueFile())) << "the run waits, its answer never heard";
    EXPECT_EQ(stored(board->port()), 1u);

    auto c = client(at(board->port()));
    ASSERT_TRUE(c->waitIdle(60));
    EXPECT_EQ(c->queued(), 0);
    EXPECT_FALSE(std::filesystem::exists(queueFile()));
    EXPECT_EQ(stored(board->port()), 1u);
}

// Offline with a data folder that cannot be written: the player is told the run was neither sent
// nor kept, and may press again.
TEST_F(BoardClientTest, ARunNeitherSentNorKeptSaysSo) {
    std::ofstream(scratch_.path() / "file") << "not a folder";
    gw::HttpBoardOptions o;
    o.address = at(kDownThenUpPort);
    o.dataFolder = (scratch_.path() / "file" / "data").string();
    o.connectSeconds = 2;
    gw::HttpBoardClient c(o);
    const auto& run = recordedRun(3, 60);
    gw::BoardSubmitReply r;
    c.submit(run.text, "Ana", run.wave);
    ASSERT_TRUE(submitted(c, r));
    EXPECT_EQ(r.outcome, gw::BoardOutcome::Unreachable);
    EXPECT_NE(r.message.find("cannot be kept"), std::string::npos) << r.message;
    EXPECT_EQ(c.queued(), 0);
}

// A queue file that cannot be read is kept aside with a message naming it; the game goes on.
TEST_F(BoardClientTest, ADamagedQueueFileIsKeptAsideAndNamed) {
    const std::string folder = (scratch_.path() / "data").string();
    std::filesystem::create_directories(folder);
    const char* damaged[] = {"{\"queue\": 1, \"runs\": [", "[]", "{\"queue\": 1, \"runs\": [{\"name\": \"A\"}]}",
                             "{\"queue\": 1, \"runs\": [{\"name\": \"A\", \"wave\": 3, \"recordingBase64\": \"!!\"}]}"};
    int n = 0;
    for (const char* text : damaged) {
        ++n;
        std::ofstream(queueFile()) << text;
        std::string said;
        gw::BoardQueue queue(folder, [&](const std::string& m) { said += m; });
        EXPECT_TRUE(queue.runs().empty()) << text;
        EXPECT_NE(said.find(queueFile().string()), std::string::npos) << said;
        const std::string aside = queueFile().string() + ".damaged-" + std::to_string(n);
        EXPECT_NE(said.find(aside), std::string::npos) << said;
        std::ifstream kept(aside);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), text);
    }
    // The client over a damaged file starts with an empty queue and works.
    std::ofstream(queueFile()) << "not json";
    auto board = start();
    auto c = client(at(board->port()));
    const auto& run = recordedRun(3, 60);
    gw::BoardSubmitReply r;
    c->submit(run.text, "Ana", run.wave);
    ASSERT_TRUE(submitted(*c, r));
    EXPECT_EQ(r.outcome, gw::BoardOutcome::Ok);
    EXPECT_NE(logged_.find("damaged"), std::string::npos);
}

TEST(BoardClientAddress, TakesHttpAndHttpsWithAHostOnly) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {{"http://127.0.0.1:8787", true}, {"https://board.example.org/gw", true},
                          {"http://localhost", true},      {"ftp://x", false},
                          {"127.0.0.1:8787", false},       {"http://", false},
                          {"http://a b", false},           {"http://user@host", false}};
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(gw::HttpBoardClient::checkAddress(c.url, problem), c.ok) << c.url << ": " << problem;
        if (!c.ok) { EXPECT_NE(problem.find(c.url), std::string::npos) << problem; }
    }
}

} // namespace

// The board service as a client sees it, on a real process and a real database (SQLite, or
// PostgreSQL with GW_BOARD_DB=postgres): what is ranked, what is refused, and that refusals and
// crashes neither store nor lose anything.

#include "platform/core/base64.hpp"
#include "board/daily_graveyard.hpp"
#include "board_process.hpp"
#include "board_test_support.hpp"
#include "reliability/scratch_folder.hpp"
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <mutex>
#include <set>
#include <thread>

namespace {

using gwtest::Answer;
using gwtest::BoardProcess;
using gwtest::get;
using gwtest::post;
using gwtest::recordedRun;
using gwtest::submissionBody;

class BoardServiceTest : public ::testing::Test {
protected:
    void SetUp() override { db_ = gwtest::freshBoardDb(scratch_.path().string()); }

    std::unique_ptr<BoardProcess> start(std::vector<std::string> extra = {}) {
        return std::make_unique<BoardProcess>(db_, extra, (scratch_.path() / "board.log").string());
    }
    static std::size_t stored(int port) { return get(port, "/api/boards/all/top?n=100").body["runs"].size(); }

    gwtest::ScratchFolder scratch_;
    std::string db_;
};

TEST_F(BoardServiceTest, RanksWhatTheReplayReachedAndServesItBack) {
    auto board = start();
    const int port = board->port();
    const std::string today = board::DailyGraveyard::dayOf(std::chrono::system_clock::now());
    struct Case {
        std::uint64_t seed;
        double seconds;
        const char* name;
        bool fromMenu;
    };
    // Two lengths of game, today's daily graveyard seed (which also lands on today's board), and a
    // game begun on the menu as a player begins one.
    const Case cases[] = {{3, 60, "Ana", false},
                          {4, 240, "Bo", false},
                          {board::DailyGraveyard::seedOf(today), 150, "Cy", false},
                          {12, 90, "Di", true}};
    std::vector<std::int64_t> ids;
    for (const Case& c : cases) {
        const auto& run = recordedRun(c.seed, c.seconds, c.fromMenu);
        ASSERT_GT(run.wave, 1) << c.name;
        // One of them sends its recording as bytes (base64), as a binary recording is sent.
        const std::string body = std::string(c.name) == "Bo"
                                     ? nlohmann::json{{"name", c.name},
                                                      {"recordingBase64", gw::Base64::encode(run.text)},
                                                      {"claim", {{"wave", run.wave}}}}
                                           .dump()
                                     : submissionBody(c.name, run.text, run.wave);
        const Answer a = post(port, "/api/runs", body);
        ASSERT_EQ(a.status, 201) << a.text;
        EXPECT_EQ(a.body["wave"], run.wave);
        ids.push_back(a.body["id"].get<std::int64_t>());
    }
    const Answer top = get(port, "/api/boards/all/top?n=10");
    ASSERT_EQ(top.status, 200);
    ASSERT_EQ(top.body["runs"].size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(top.body["runs"][i]["rank"], i + 1);
        if (i > 0) { EXPECT_GE(top.body["runs"][i - 1]["wave"], top.body["runs"][i]["wave"]); }
    }
    EXPECT_EQ(top.body["runs"][0]["name"], "Bo"); // the longest game went furthest

    const Answer daily = get(port, "/api/boards/daily/top");
    ASSERT_EQ(daily.body["runs"].size(), 1u);
    EXPECT_EQ(daily.body["runs"][0]["name"], "Cy");
    EXPECT_EQ(daily.body["runs"][0]["rank"], 1);
    EXPECT_EQ(get(port, "/api/boards/daily-" + today + "/top").body, daily.body);

    const Answer around = get(port, "/api/boards/all/around/" + std::to_string(ids[0]) + "?k=1");
    ASSERT_EQ(around.status, 200);
    const auto& rows = around.body["runs"];
    ASSERT_FALSE(rows.empty());
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const auto& r) { return r["id"] == ids[0]; }));
    EXPECT_LE(rows.size(), 3u);

    const Answer one = get(port, "/api/runs/" + std::to_string(ids[2]));
    ASSERT_EQ(one.status, 200);
    EXPECT_EQ(one.body["boards"].size(), 2u); // all time and today's
    EXPECT_EQ(get(port, "/api/runs/" + std::to_string(ids[1]) + "/recording").text, recordedRun(4, 240).text);

    // A board that is not kept, and a run that is not there.
    EXPECT_EQ(get(port, "/api/boards/daily-" + board::DailyGraveyard::daysBefore(today, 30) + "/top").status, 404);
    EXPECT_EQ(get(port, "/api/boards/daily-2999-01-01/top").status, 404);
    EXPECT_EQ(get(port, "/api/runs/999999/recording").status, 404);

    // A restarted board serves the same (the writes were durable).
    board.reset();
    board = start();
    EXPECT_EQ(get(board->port(), "/api/boards/all/top?n=10").body, top.body);
}

// Each bad submission gets its own 4xx and a reason, nothing is stored, and the board still answers.
TEST_F(BoardServiceTest, BadSubmissionsAreRefusedAndStoreNothing) {
    auto board =
        start({"--max-recording-bytes", "3000000", "--submits-per-minute", "100000", "--submit-burst", "1000"});
    const int port = board->port();
    const auto& run = recordedRun(7, 120);
    ASSERT_EQ(post(port, "/api/runs", submissionBody("First", run.text, run.wave)).status, 201);

    const std::string header = run.text.substr(0, run.text.find('\n'));
    const std::string actions = run.text.substr(run.text.find('\n'));
    auto withHeader = [&](const std::string& from, const std::string& to) {
        std::string h = header;
        const std::size_t at = h.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return h.replace(at, from.size(), to) + actions;
    };
    nlohmann::json halved = nlohmann::json::parse(header);
    halved["frames"] = halved["frames"].get<long>() / 3;
    std::string spaced = header;
    for (std::size_t at = 0; (at = spaced.find(",\"", at)) != std::string::npos; at += 3) spaced.insert(at + 1, " ");
    std::string brokenAction = run.text; // a byte of the actions flipped
    brokenAction[header.size() + 3] = static_cast<char>(brokenAction[header.size() + 3] ^ 0x5A);

    struct Case {
        const char* what;
        std::string body;
        int status;
        const char* error;
    };
    const std::string rec = run.text;
    const Case cases[] = {
        {"a forged claim", submissionBody("Eve", rec, run.wave + 1), 422, "claim_mismatch"},
        // A recording's checksum refuses every edit of its bytes before it is played.
        {"an edited recording (cut short)", submissionBody("Eve", halved.dump() + actions, run.wave), 422, "recording"},
        {"an edited recording (a broken action)", submissionBody("Eve", brokenAction, run.wave), 422, "recording"},
        {"another recording version", submissionBody("Eve", withHeader("\"replay\":2", "\"replay\":3"), run.wave), 422,
         "recording"},
        {"another scene set", submissionBody("Eve", withHeader("\"scenes\":\"", "\"scenes\":\"0"), run.wave), 422,
         "recording"},
        {"a scene file",
         submissionBody("Eve", withHeader("\"sceneFile\":\"\"", "\"sceneFile\":\"/etc/passwd\""), run.wave), 422,
         "recording"},
        {"changed scene values",
         submissionBody("Eve",
                        withHeader("\"set\":[]", "\"set\":[{\"object\":\"/Managers/GameManager\",\"component\":"
                                                 "\"GameManager\",\"field\":\"PlayerHealth\",\"value\":900}]"),
                        run.wave),
         422, "recording"},
        {"not a recording", submissionBody("Eve", "hello\n", 1), 422, "recording"},
        {"malformed JSON", "{\"name\": \"Eve\", \"recording\": ", 400, "malformed"},
        {"JSON that is no object", "[1,2,3]", 400, "malformed"},
        {"deeply nested JSON", std::string(5000, '[') + std::string(5000, ']'), 400, "malformed"},
        {"no claim", nlohmann::json{{"name", "Eve"}, {"recording", rec}}.dump(), 400, "malformed"},
        {"a claim that is no number",
         nlohmann::json{{"name", "Eve"}, {"recording", rec}, {"claim", {{"wave", "9"}}}}.dump(), 400, "malformed"},
        {"an empty name", submissionBody("   ", rec, run.wave), 400, "malformed"},
        {"a control character in the name", submissionBody("Ev\x07", rec, run.wave), 400, "malformed"},
        {"a newline in the name", submissionBody("Eve\nAdmin", rec, run.wave), 400, "malformed"},
        {"a bidi override in the name", submissionBody("Eve\u202Eevil", rec, run.wave), 400, "malformed"},
        {"a zero-width joiner in the name", submissionBody("E\u200Dve", rec, run.wave), 400, "malformed"},
        {"a name of 10,000 characters", submissionBody(std::string(10000, 'e'), rec, run.wave), 400, "malformed"},
        {"a body over the limit", submissionBody("Eve", std::string(7000000, 'x'), 1), 413, "too_large"},
        {"a recording over the limit", submissionBody("Eve", rec + std::string(3000000, '\n'), run.wave), 413,
         "too_large"},
        {"the same run twice", submissionBody("Again", rec, run.wave), 409, "duplicate"},
        {"the same run with other spacing", submissionBody("Again", spaced + actions, run.wave), 422, "recording"},
    };
    for (const Case& c : cases) {
        const Answer a = post(port, "/api/runs", c.body);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.text;
        EXPECT_EQ(a.body.value("error", ""), c.error) << c.what << ": " << a.text;
        EXPECT_FALSE(a.body.value("message", "").empty()) << c.what;
        EXPECT_EQ(get(port, "/api/info").status, 200) << "after " << c.what;
    }
    // A body sent in chunks has no length to check up front: it is cut off once over the limit.
    {
        httplib::Client c("127.0.0.1", port);
        std::size_t sent = 0;
        const auto r = c.Post(
            "/api/runs",
            [&](std::size_t, httplib::DataSink& sink) {
                const std::string chunk(65536, 'x');
                if (sent < 16u << 20) sink.write(chunk.data(), chunk.size());
                else sink.done();
                sent += chunk.size();
                return true;
            },
            "application/json");
        if (r) { EXPECT_EQ(r->status, 413) << r->body; }
        EXPECT_LT(sent, 32u << 20) << "the board read a chunked body far past its limit";
    }
    EXPECT_EQ(get(port, "/api/info").status, 200);
    EXPECT_EQ(stored(port), 1u);
    // The refused claim is in the log, with what the replay saw.
    EXPECT_NE(board->log().find("claimed wave " + std::to_string(run.wave + 1)), std::string::npos) << board->log();
}

// SQL text in a name is a name like any other; in a path or a query it is no board, run or number.
TEST_F(BoardServiceTest, SqlTextIsDataNeverCode) {
    auto board = start();
    const int port = board->port();
    const auto& run = recordedRun(8, 60);
    const std::string name = "x'); DROP TABLE runs;--";
    const Answer a = post(port, "/api/runs", submissionBody(name, run.text, run.wave));
    ASSERT_EQ(a.status, 201) << a.text;
    EXPECT_EQ(get(port, "/api/boards/all/top").body["runs"][0]["name"], name);
    EXPECT_EQ(get(port, "/api/boards/all'%20OR%20'1'='1/top").status, 404);
    EXPECT_EQ(get(port, "/api/boards/all/top?n=1;DROP%20TABLE%20runs").status, 400);
    EXPECT_EQ(get(port, "/api/runs/1%20OR%201=1").status, 404);
    EXPECT_EQ(stored(port), 1u);
}

TEST_F(BoardServiceTest, ReplayCapsRefuseTooLongAndTooCostlyRuns) {
    const auto& run = recordedRun(9, 300);
    {
        auto board = start({"--max-game-seconds", "60"});
        const Answer a = post(board->port(), "/api/runs", submissionBody("Long", run.text, run.wave));
        EXPECT_EQ(a.status, 422) << a.text;
        EXPECT_EQ(a.body["error"], "too_long");
        EXPECT_EQ(stored(board->port()), 0u);
    }
    auto board = start({"--max-cpu-seconds", "0.01"});
    const Answer a = post(board->port(), "/api/runs", submissionBody("Costly", run.text, run.wave));
    EXPECT_EQ(a.status, 422) << a.text;
    EXPECT_EQ(a.body["error"], "cpu_budget");
    EXPECT_EQ(stored(board->port()), 0u);
}

TEST_F(BoardServiceTest, FloodsFromOneClientAreLimitedAndOthersGoOn) {
    auto board = start({"--submits-per-minute", "1", "--submit-burst", "3", "--trust-forwarded-for"});
    const int port = board->port();
    const auto& run = recordedRun(10, 60);
    int limited = 0;
    for (int i = 0; i < 10; ++i) {
        const Answer a = post(port, "/api/runs", submissionBody("Flood", run.text, run.wave + 1), "203.0.113.9");
        if (a.status == 429) {
            ++limited;
            EXPECT_GE(std::stoi(a.retryAfter), 1);
            EXPECT_EQ(a.body["error"], "rate_limited");
        } else {
            EXPECT_EQ(a.status, 422) << a.text;
        }
    }
    EXPECT_EQ(limited, 7);
    // Another address is not held back, and reads are never limited.
    EXPECT_EQ(post(port, "/api/runs", submissionBody("Other", run.text, run.wave), "198.51.100.2").status, 201);
    for (int i = 0; i < 50; ++i) ASSERT_EQ(get(port, "/api/boards/all/top").status, 200);
    EXPECT_EQ(stored(port), 1u);
}

TEST_F(BoardServiceTest, AFullQueueAnswers503AndReadsGoOn) {
    auto board = start({"--jobs", "1", "--queue", "1", "--submits-per-minute", "100000", "--submit-burst", "1000"});
    const int port = board->port();
    const auto& run = recordedRun(11, 900); // a game to game over: its replay takes a while on one thread
    std::atomic<int> busy{0}, other{0};
    std::string retryAfter;
    std::mutex m;
    std::vector<std::thread> clients;
    for (int i = 0; i < 12; ++i)
        clients.emplace_back([&] {
            const Answer a = post(port, "/api/runs", submissionBody("Many", run.text, run.wave + 1));
            if (a.status == 503) {
                ++busy;
                std::lock_guard<std::mutex> lock(m);
                retryAfter = a.retryAfter;
            } else {
                ++other;
            }
        });
    int reads = 0;
    while (busy + other < 12) {
        ASSERT_EQ(get(port, "/api/boards/all/top").status, 200);
        ++reads;
    }
    for (auto& c : clients) c.join();
    EXPECT_GE(busy.load(), 1);
    EXPECT_FALSE(retryAfter.empty());
    EXPECT_GE(reads, 1);
    EXPECT_EQ(stored(port), 0u);
}

// A client that sends half a request and stalls is cut off after the read timeout; others are served meanwhile.
TEST_F(BoardServiceTest, SlowClientsAreCutOff) {
    auto board = start({"--read-timeout", "1"});
    const int port = board->port();
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    const std::string part =
        "POST /api/runs HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nContent-Length: 5000\r\n\r\n{\"na";
    ASSERT_EQ(::send(s, part.data(), part.size(), 0), static_cast<ssize_t>(part.size()));
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(get(port, "/api/info").status, 200);
    timeval wait{10, 0};
    ::setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buf[512];
    std::string reply;
    ssize_t n;
    while ((n = ::recv(s, buf, sizeof buf, 0)) > 0) reply.append(buf, static_cast<std::size_t>(n));
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ::close(s);
    EXPECT_EQ(n, 0) << "the connection was not closed";
    EXPECT_LT(waited, 5);
    // What came back, if anything, is a client error (it is 400, "the request could not be read").
    if (!reply.empty()) { EXPECT_EQ(reply.rfind("HTTP/1.1 4", 0), 0u) << reply; }
    EXPECT_EQ(stored(port), 0u);
    EXPECT_EQ(get(port, "/api/info").status, 200);
}

// With --site the page and the API come from one origin; nothing outside the folder is served.
TEST_F(BoardServiceTest, ServesTheSiteBesideTheApi) {
    const auto site = scratch_.path() / "site";
    std::filesystem::create_directories(site);
    std::ofstream(site / "index.html") << "<!doctype html><title>Gravewatch</title>";
    std::ofstream(scratch_.path() / "secret.txt") << "not for the web";
    auto board = start({"--site", site.string()});
    const int port = board->port();
    const Answer page = get(port, "/");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.text.find("<title>Gravewatch</title>"), std::string::npos);
    EXPECT_EQ(get(port, "/index.html").text, page.text);
    for (const char* outside : {"/../secret.txt", "/%2e%2e/secret.txt", "/..%2fsecret.txt"})
        EXPECT_EQ(get(port, outside).text.find("not for the web"), std::string::npos) << outside;
    EXPECT_EQ(get(port, "/api/boards/all/top").status, 200);
}

// A second board on a port in use stops with a message, rather than sharing the port unseen.
TEST_F(BoardServiceTest, APortInUseIsRefused) {
    auto board = start();
    const gwtest::CommandResult second =
        gwtest::runCommand(std::string(GW_BINARY) + " board --listen 127.0.0.1:" + std::to_string(board->port()) +
                           " --db sqlite:" + (scratch_.path() / "other.sqlite").string());
    EXPECT_EQ(second.code, 2) << second.output;
    EXPECT_NE(second.output.find("cannot listen there"), std::string::npos) << second.output;
    EXPECT_EQ(get(board->port(), "/api/info").status, 200);
}

// kill -9 while submissions come in: every run the board said it stored is there after a restart.
TEST_F(BoardServiceTest, KillNineLosesNoAcknowledgedRun) {
    auto board = start({"--submits-per-minute", "100000", "--submit-burst", "1000"});
    const int port = board->port();
    std::vector<const gwtest::RecordedRun*> runs;
    for (std::uint64_t seed = 100; seed < 148; ++seed) runs.push_back(&recordedRun(seed, 40));
    std::mutex m;
    std::set<std::int64_t> acked;
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t)
        clients.emplace_back([&] {
            for (std::size_t i; (i = next++) < runs.size();) {
                const Answer a =
                    post(port, "/api/runs", submissionBody("K" + std::to_string(i), runs[i]->text, runs[i]->wave));
                if (a.status == 201) {
                    std::lock_guard<std::mutex> lock(m);
                    acked.insert(a.body["id"].get<std::int64_t>());
                }
            }
        });
    while (true) {
        {
            std::lock_guard<std::mutex> lock(m);
            if (acked.size() >= 12) break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    board->stop(SIGKILL);
    for (auto& c : clients) c.join();
    ASSERT_GE(acked.size(), 12u);
    ASSERT_LT(acked.size(), runs.size()) << "the board was killed after every submission: nothing was tested";
    board = start();
    for (std::int64_t id : acked) {
        const Answer a = get(board->port(), "/api/runs/" + std::to_string(id));
        EXPECT_EQ(a.status, 200) << "acknowledged run " << id << " was lost";
        EXPECT_EQ(get(board->port(), "/api/runs/" + std::to_string(id) + "/recording").status, 200);
    }
}

} // namespace

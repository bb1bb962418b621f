/*
 * Gives the board's tests their surroundings: a database for each test, recordings made by running
 * the real game binary, and small blocking HTTP calls to a board on this machine. The PostgreSQL
 * server and the recordings are made on first use and held in function-local statics, each behind
 * its own mutex, so later calls in the same process reuse them. HTTP failures come back as values
 * to assert on, whereas a simulation that fails throws.
 */
#include "board_test_support.hpp"

#include "postgres_server.hpp"
#include "support/run_command.hpp"

#include <httplib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>
#include <memory>
#include <mutex>
#include <sstream>

namespace gwtest {

namespace {
// A board that refuses a body closes the connection while the client still writes it: that
// must show as a failed request, not end the test process.
const bool ignoresBrokenPipes = [] {
    std::signal(SIGPIPE, SIG_IGN);
    return true;
}();
} // namespace

bool onPostgres() {
    const char* db = std::getenv("GW_BOARD_DB");
    return db && std::string(db) == "postgres";
}

std::string freshBoardDb(const std::string& folder) {
    // With SQLite the file name is fixed, so the database is only as fresh as the folder: two
    // calls with one folder name the same file.
    if (!onPostgres()) return "sqlite:" + folder + "/board.sqlite";
    static std::unique_ptr<PostgresServer> server;
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    if (!server) server = std::make_unique<PostgresServer>();
    return server->freshDatabase();
}

const RecordedRun& recordedRun(std::uint64_t seed, double seconds, bool fromMenu) {
    static std::map<std::tuple<std::uint64_t, double, bool>, RecordedRun> made;
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    auto it = made.find({seed, seconds, fromMenu});
    if (it != made.end()) return it->second;
    // The process id keeps test processes running side by side from writing the same file.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("gw-board-rec-" + std::to_string(::getpid()) + "-" + std::to_string(seed) +
                               (fromMenu ? "-menu-" : "-") + std::to_string(static_cast<long>(seconds)) + ".jsonl"))
                                 .string();
    const CommandResult r =
        runCommand(std::string(GW_BINARY) + " sim --scene 1 --quiet --autoplay mage --until-game-over --seed " +
                   std::to_string(seed) + " --seconds " + std::to_string(seconds) + " --record " + path);
    RecordedRun run;
    const std::size_t at = r.output.find("wave reached: ");
    // Throwing before the map is touched means a failed run is not remembered, and the next call
    // tries again.
    if (r.code != 0 || at == std::string::npos) throw std::runtime_error("sim --record failed: " + r.output);
    // 14 is the length of "wave reached: "; stoi then reads the digits and stops at the first
    // character after them.
    run.wave = std::stoi(r.output.substr(at + 14));
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    run.text = s.str();
    std::filesystem::remove(path);
    // References into a std::map survive later inserts, so the caller may keep this one after the
    // lock is released.
    return made.emplace(std::make_tuple(seed, seconds, fromMenu), run).first->second;
}

std::string submissionBody(const std::string& name, const std::string& recording, int wave) {
    return nlohmann::json{{"name", name}, {"recording", recording}, {"claim", {{"wave", wave}}}}.dump();
}

namespace {

Answer read(const httplib::Result& r) {
    Answer a;
    if (!r) return a;
    a.status = r->status;
    a.text = r->body;
    // With exceptions off, a body that is not JSON becomes a discarded value, and the raw bytes
    // stay readable in text.
    a.body = nlohmann::json::parse(r->body, nullptr, false);
    a.retryAfter = r->get_header_value("Retry-After");
    return a;
}

} // namespace

Answer post(int port, const std::string& path, const std::string& body, const std::string& forwardedFor) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(60, 0);
    httplib::Headers headers;
    if (!forwardedFor.empty()) headers.emplace("X-Forwarded-For", forwardedFor);
    return read(c.Post(path.c_str(), headers, body, "application/json"));
}

Answer get(int port, const std::string& path) {
    httplib::Client c("127.0.0.1", port);
    c.set_read_timeout(60, 0);
    return read(c.Get(path.c_str()));
}

} // namespace gwtest

/*
 * Declares the options of the board subcommand and runs the service they describe. The constructor
 * binds each option to a member, the parse fills them, and run() then checks the address, settles
 * the database, opens the store, binds the port and serves. Stop signals are blocked before the
 * service is built and taken by one waiting thread, which asks the service to stop; serve() then
 * returns and run() joins that thread.
 */
#include "cli/board_command.hpp"

#include "board/board_service.hpp"
#include "cli/cli_options.hpp"
#include "platform/app/headless/headless_runner.hpp"
#include "platform/store/file_int_store.hpp"

#include <CLI/CLI.hpp>

#include <csignal>
#include <filesystem>
#include <ostream>
#include <pthread.h>
#include <thread>

namespace game {

namespace {

// "host:port" or "[v6]:port"; false when malformed.
bool parseListen(const std::string& text, std::string& host, int& port) {
    // The last colon separates the port, so "[::1]:8787" splits into "[::1]" and "8787". A text
    // starting with its only colon has no host and is refused.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    // The brackets only set an IPv6 address apart from the port. "[]" leaves an empty host, which
    // the last test refuses.
    if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string digits = text.substr(colon + 1);
    // At most five digits keeps stoi within int: "99999" converts and then fails the 65535 limit.
    // Signs and spaces are refused here too.
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos)
        return false;
    port = std::stoi(digits);
    return port <= 65535 && !host.empty();
}

} // namespace

BoardCommand::BoardCommand(CLI::App& app, const std::string& executable) {
    // Set before --scene-dir is bound to it, so leaving the option out keeps this folder.
    options_.sceneDir = gw::defaultSceneDir(executable);
    CLI::App& cmd =
        *app.add_subcommand("board", "Serve the leaderboard: every submitted run is replayed before it is ranked");
    // CLI11 keeps references to the members bound below and writes to them during the parse, so
    // this object must stay in place until then.
    command_ = &cmd;
    cmd.add_option("--listen", listen_, "Address to serve on, HOST:PORT (default 127.0.0.1:8787; port 0 picks one)");
    cmd.add_option(
        "--db", db_,
        "The database: postgresql://USER@HOST:PORT/DB, or sqlite:PATH (default: board.sqlite in the data folder)");
    cmd.add_option("--data-dir", dataDir_, "The data folder (default: the game's own)");
    cmd.add_option("--site", options_.siteDir, "Also serve this folder (the web build) at /")
        ->check(CLI::ExistingDirectory);
    cmd.add_option("--scene-dir", options_.sceneDir, "The scenes runs are replayed on (default: the game's)")
        ->check(CLI::ExistingDirectory);
    cmd.add_option("--jobs", options_.verifyThreads, "Replay threads (default: one per core)")
        ->check(CLI::Range(1u, 1024u));
    cmd.add_option("--queue", options_.queue,
                   "Submissions that may wait for a replay thread (default: four per thread)")
        ->check(CLI::Range(std::size_t(1), std::size_t(100000)));
    cmd.add_option("--http-threads", options_.httpThreads, "Connections served at once (default 160)")
        ->check(CLI::Range(4, 4096));
    cmd.add_option("--submits-per-minute", options_.submitsPerMinute, "Submissions a client address may make a minute")
        ->check(finiteNumber())
        ->check(CLI::Range(0.0, 1e9));
    cmd.add_option("--submit-burst", options_.submitBurst, "... of which this many at once")
        ->check(finiteNumber())
        ->check(CLI::Range(1.0, 1e9));
    cmd.add_option("--max-recording-bytes", options_.limits.maxRecordingBytes, "Largest recording taken")
        ->check(CLI::Range(std::size_t(256), std::size_t(1) << 30));
    cmd.add_option("--max-game-seconds", options_.limits.maxGameSeconds, "Longest game ranked, in game seconds")
        ->check(finiteNumber())
        ->check(CLI::Range(1.0, 1e6));
    cmd.add_option("--max-cpu-seconds", options_.limits.maxCpuSeconds, "CPU time one replay may take")
        ->check(finiteNumber())
        ->check(CLI::Range(0.01, 3600.0));
    cmd.add_option("--read-timeout", options_.readTimeoutSeconds, "Seconds a client may take to send a request")
        ->check(CLI::Range(1, 600));
    cmd.add_option("--top-cache-ms", topCacheMs_, "How long a top-N answer is kept, in ms (default 1000; 0: none)")
        ->check(CLI::Range(0, 60000));
    cmd.add_flag("--trust-forwarded-for", options_.trustForwardedFor,
                 "Behind a reverse proxy: the client is the last address of X-Forwarded-For");
}

bool BoardCommand::parsed() const { return command_->parsed(); }

// Returns 2 when the address is malformed, the service cannot be built or the port cannot be
// bound, and 0 once serve() has returned.
int BoardCommand::run(std::ostream& out, std::ostream& err) {
    options_.topCache = std::chrono::milliseconds(topCacheMs_);
    if (!parseListen(listen_, options_.host, options_.port)) {
        err << "board: --listen " << listen_ << ": not HOST:PORT\n";
        return 2;
    }
    if (db_.empty()) {
        const std::string folder = dataDir_.empty() ? gw::FileIntStore::defaultFolder() : dataDir_;
        std::error_code ec;
        // The error code keeps this call from throwing and is not examined; a folder that could
        // not be made is left for the opening of the store to run into.
        std::filesystem::create_directories(folder, ec);
        // With --data-dir /data this gives "sqlite:/data/board.sqlite". A --db on the command line
        // skips the whole step, and the data folder with it.
        db_ = "sqlite:" + (std::filesystem::path(folder) / "board.sqlite").string();
    }
    // The signals are taken by one thread of ours; every thread started after this inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked signals stay pending until sigwait takes them. Unblocked, their default action would
    // end the process without service->stop().
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    std::unique_ptr<board::BoardService> service;
    try {
        service = std::make_unique<board::BoardService>(options_, board::RunStore::open(db_));
    } catch (const std::exception& e) {
        err << "board: " << e.what() << '\n';
        return 2;
    }
    std::string problem;
    if (!service->bind(problem)) {
        err << "board: " << problem << '\n';
        return 2;
    }
    const bool postgres = db_.rfind("postgres", 0) == 0;
    // The port comes from the service, since port 0 lets the system pick one. For PostgreSQL only
    // the word is printed, as the URL can hold a password; for SQLite the 7 characters of
    // "sqlite:" are cut off.
    out << "board: listening on http://" << options_.host << ':' << service->port() << " ("
        << (postgres ? "PostgreSQL" : "SQLite " + db_.substr(db_.rfind("sqlite:", 0) == 0 ? 7 : 0)) << ")" << std::endl;
    // The lambda holds references to locals of run(), so the thread must be joined before they go.
    std::thread stopper([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        service->stop();
    });
    service->serve();
    // Served to the end by a signal, or the listener failed: the stopper is woken either way.
    pthread_kill(stopper.native_handle(), SIGTERM);
    // Until the join the thread's handle stays valid, so the pthread_kill above may also meet a
    // stopper that has already finished.
    stopper.join();
    return 0;
}

} // namespace game

#pragma once
// The board's HTTP service: the JSON API (README "The board"), the replay pool behind the
// submissions, and the web build when a site folder is given.

#include "board/rate_limiter.hpp"
#include "board/run_store.hpp"
#include "board/run_verifier.hpp"
#include "board/top_cache.hpp"
#include "board/verify_pool.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace board {

struct BoardOptions {
    std::string host = "127.0.0.1";
    int port = 8787; ///< 0: any free port (the one taken is printed)
    std::string siteDir;
    std::string sceneDir;
    VerifyLimits limits;
    unsigned verifyThreads = 0; ///< 0: one per core
    std::size_t queue = 0;      ///< waiting submissions; 0: four per replay thread
    int httpThreads = 160;      ///< connections served at once (keep-alive holds one each)
    double submitsPerMinute = 6, submitBurst = 10;
    bool trustForwardedFor = false; ///< behind a reverse proxy: the client is X-Forwarded-For's last hop
    int readTimeoutSeconds = 10;
    std::chrono::milliseconds topCache{1000}; ///< how long a top-N answer is kept (0: none)
};

class BoardService {
public:
    BoardService(BoardOptions options, std::unique_ptr<RunStore> store);
    ~BoardService();
    /// Binds the address; false with `problem` when it cannot. `port()` is the one bound.
    bool bind(std::string& problem);
    int port() const { return port_; }
    /// Serves until stop() (from any thread).
    void serve();
    void stop();

private:
    void routes();
    void submit(const httplib::Request& req, const std::string& body, httplib::Response& res);
    void topOf(const httplib::Request& req, httplib::Response& res);
    void aroundOf(const httplib::Request& req, httplib::Response& res);
    void runOf(const httplib::Request& req, httplib::Response& res);
    void recordingOf(const httplib::Request& req, httplib::Response& res);
    void info(const httplib::Request& req, httplib::Response& res);
    /// The day of a board name ("all" -> "", "daily" -> today, "daily-YYYY-MM-DD"); false when
    /// the name is no board kept here (the answer is written).
    bool boardDay(const std::string& board, std::string& day, httplib::Response& res) const;
    std::string client(const httplib::Request& req) const;
    std::size_t maxBodyBytes() const;
    std::string today() const;
    void log(const std::string& line);
    void forgetOldDays();

    BoardOptions options_;
    std::unique_ptr<RunStore> store_;
    RunVerifier verifier_;
    VerifyPool pool_;
    RateLimiter limiter_;
    TopCache topCache_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    int listenSocket_ = -1;
    std::mutex logMutex_;
    std::atomic<std::int64_t> lastForget_{0};
};

} // namespace board

#pragma once
// The board client of the native game: HTTP (Debian's cpp-httplib) on one worker thread of its
// own, so no call blocks the game thread. Submissions pass through the queue file (BoardQueue)
// before they are sent; the queue is sent at start and again after each answer from the board.

#include "platform/board/board_client.hpp"
#include "platform/boardhttp/board_queue.hpp"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

namespace gw {

struct HttpBoardOptions {
    std::string address;    ///< http://host[:port][/prefix] or https://...
    std::string dataFolder; ///< where board-queue.json lives
    /// Messages for the player's log; called on the worker thread too.
    std::function<void(const std::string&)> log;
    int connectSeconds = 5;
    int submitSeconds = 120; ///< the board replays a run before it answers
    int readSeconds = 10;
};

class HttpBoardClient final : public BoardClient {
public:
    /// False, with `problem` naming what is wrong, unless `url` is http(s)://host[:port][/prefix].
    static bool checkAddress(const std::string& url, std::string& problem);

    explicit HttpBoardClient(HttpBoardOptions options);
    /// Stops the worker, cutting off a request in flight (a submission in it stays queued).
    ~HttpBoardClient() override;

    std::string address() const override { return options_.address; }
    void submit(const std::string& recording, const std::string& name, int wave) override;
    void fetchTop(const std::string& board, int n, std::int64_t ownRun, int around) override;
    void fetchRecording(std::int64_t id) override;
    bool busy() const override;
    bool takeSubmit(BoardSubmitReply& out) override;
    bool takeTop(BoardTopReply& out) override;
    bool takeRecording(BoardRecordingReply& out) override;
    int queued() const override { return queuedCount_.load(); }
    bool takeStored(std::int64_t& id, int& wave) override;

    /// Waits up to `seconds` for the worker to have nothing left to do (tests, the end of a run);
    /// true when it has nothing left.
    bool waitIdle(double seconds);
    /// Runs sent from the queue file (not this session's own submissions) that the board took.
    int drained() const { return drained_.load(); }

private:
    struct Job {
        enum Kind { Submit, Top, Recording, Drain } kind = Drain;
        unsigned generation = 0;
        QueuedRun run;
        std::string board;
        int n = 0, around = 0;
        std::int64_t id = 0;
    };
    // What one HTTP exchange gave: status 0 when the board was not reached.
    struct Answer {
        int status = 0;
        std::string body, problem;
    };

    void work();
    void runJob(Job& job);
    Answer request(const std::string& method, const std::string& path, const std::string& body, int seconds);
    // Sends one queued run; true when the board answered for it (it leaves the queue).
    bool send(const QueuedRun& run, BoardSubmitReply& reply);
    void drainQueue();

    HttpBoardOptions options_;
    std::string origin_, prefix_; // scheme://host:port, and the path before /api
    BoardQueue queue_;            // worker thread only, after construction
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool stopping_ = false, working_ = false;
    httplib::Client* inFlight_ = nullptr;
    unsigned submitGen_ = 0, topGen_ = 0, recordingGen_ = 0;
    BoardSubmitReply submitReply_;
    BoardTopReply topReply_;
    BoardRecordingReply recordingReply_;
    std::vector<std::pair<std::int64_t, int>> stored_; // runs the board stored, not taken yet
    std::atomic<bool> hasSubmit_{false}, hasTop_{false}, hasRecording_{false}, hasStored_{false};
    std::atomic<int> queuedCount_{0}, drained_{0};
    std::thread worker_;
};

} // namespace gw

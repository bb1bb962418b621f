/*
 * Talks to the leaderboard over HTTP from one worker thread. Requests from the game become jobs in
 * jobs_; work() takes them in order, and runJob() sends them and leaves the reply in a slot with a
 * ready flag that the take calls poll. mutex_ guards the jobs, slots and generation counters, and
 * is released while a job runs. A submitted run enters queue_ before it is sent and leaves once
 * send() says it is settled; drainQueue() retries the others at start and after the board has
 * answered.
 */
#include "platform/boardhttp/http_board_client.hpp"

#include "platform/core/base64.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>

namespace gw {

namespace {

using nlohmann::json;

// The service's own words when it gave some, else the status.
std::string reasonOf(int status, const std::string& body, std::string* code = nullptr) {
    // With exceptions off, text that is not JSON parses to a discarded value, which is no object.
    // A proxy's HTML page with status 502 therefore ends as "the board answered 502".
    const json j = json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("message") && j["message"].is_string()) {
        if (code && j.contains("error") && j["error"].is_string()) *code = j["error"].get<std::string>();
        return j["message"].get<std::string>();
    }
    return "the board answered " + std::to_string(status);
}

std::vector<BoardRow> rowsOf(const json& runs) {
    std::vector<BoardRow> rows;
    if (!runs.is_array()) return rows;
    for (const json& r : runs) {
        // Entries that are not objects are skipped, and a missing key leaves the default given
        // here, so a short row still shows.
        if (!r.is_object()) continue;
        BoardRow row;
        row.rank = r.value("rank", 0);
        row.id = r.value("id", std::int64_t(0));
        row.name = r.value("name", std::string());
        row.wave = r.value("wave", 0);
        row.gameTime = r.value("gameTime", 0.0);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Board names go into a path: the service's own names only.
bool plainBoardName(const std::string& board) {
    // "daily-2024-01-31" passes; "a/b" and "all?n=5" do not, because a slash or question mark
    // would change which path is requested.
    if (board.empty() || board.size() > 32) return false;
    for (const char c : board)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-')) return false;
    return true;
}

// Hands a finished reply to the game: a look at the flag alone while nothing is ready, so an idle
// poll takes no lock.
template <class Reply>
bool takeReady(std::atomic<bool>& ready, std::mutex& mutex, Reply& slot, Reply& out) {
    // The acquire pairs with the worker's release store, made after the slot was filled. The lock
    // is still needed, as the worker may be putting a newer reply into the same slot.
    if (!ready.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(mutex);
    out = std::move(slot);
    ready = false;
    return true;
}

} // namespace

bool HttpBoardClient::checkAddress(const std::string& url, std::string& problem) {
    const std::size_t scheme = url.find("://");
    const std::string kind = scheme == std::string::npos ? "" : url.substr(0, scheme);
    if (kind != "http" && kind != "https") {
        problem = "\"" + url + "\": a board address starts with http:// or https://";
        return false;
    }
    const std::string rest = url.substr(scheme + 3);
    const std::string host = rest.substr(0, rest.find('/'));
    if (host.empty() || host.find_first_of(" @?#") != std::string::npos ||
        url.find_first_of("\r\n\t ") != std::string::npos) {
        problem = "\"" + url + "\": no host to reach (http://HOST[:PORT][/PATH])";
        return false;
    }
    return true;
}

HttpBoardClient::HttpBoardClient(HttpBoardOptions options)
    : options_(std::move(options)), queue_(options_.dataFolder, [this](const std::string& m) {
          // The queue reads its file while it is being built, before an empty options_.log is
          // replaced below, hence the test here.
          if (options_.log) options_.log("board: " + m);
      }) {
    if (!options_.log) options_.log = [](const std::string&) {};
    std::string address = options_.address;
    while (!address.empty() && address.back() == '/') address.pop_back();
    const std::size_t hostStart = address.find("://") + 3;
    const std::size_t slash = address.find('/', hostStart);
    origin_ = address.substr(0, slash);
    prefix_ = slash == std::string::npos ? "" : address.substr(slash);
    queuedCount_ = static_cast<int>(queue_.runs().size());
    Job drain;
    drain.kind = Job::Drain;
    jobs_.push_back(std::move(drain)); // what an earlier session could not send
    // Started last, because work() uses the members set above; until then no other thread exists,
    // so jobs_ could be filled without the lock.
    worker_ = std::thread([this] { work(); });
}

HttpBoardClient::~HttpBoardClient() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Stopping the client breaks off a running request, so that join() need not sit out its
        // timeouts. A submission cut off this way comes back with status 0 and stays in the queue
        // file if it was kept there.
        if (inFlight_) inFlight_->stop();
    }
    wake_.notify_all();
    worker_.join();
}

void HttpBoardClient::submit(const std::string& recording, const std::string& name, int wave) {
    Job job;
    job.kind = Job::Submit;
    job.run = {name, wave, recording};
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.generation = ++submitGen_;
        // Earlier Submit jobs are not erased, unlike the two fetches: each is a different run to
        // be sent. Only the reply of the latest one is delivered, by its generation.
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpBoardClient::fetchTop(const std::string& board, int n, std::int64_t ownRun, int around) {
    Job job;
    job.kind = Job::Top;
    job.board = board;
    job.n = n;
    job.id = ownRun;
    job.around = around;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // If request 4 is already being sent when this makes topGen_ 5, its reply finds 4 unequal
        // to 5 in runJob() and is dropped.
        job.generation = ++topGen_;
        std::erase_if(jobs_, [](const Job& j) { return j.kind == Job::Top; }); // not sent yet: replaced
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void HttpBoardClient::fetchRecording(std::int64_t id) {
    Job job;
    job.kind = Job::Recording;
    job.id = id;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.generation = ++recordingGen_;
        std::erase_if(jobs_, [](const Job& j) { return j.kind == Job::Recording; });
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

bool HttpBoardClient::busy() const {
    if (hasSubmit_ || hasTop_ || hasRecording_) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    // The drain of the earlier queue is a job too, so this is true right after construction,
    // before the game has asked for anything.
    return working_ || !jobs_.empty();
}

bool HttpBoardClient::takeSubmit(BoardSubmitReply& out) { return takeReady(hasSubmit_, mutex_, submitReply_, out); }

bool HttpBoardClient::takeTop(BoardTopReply& out) { return takeReady(hasTop_, mutex_, topReply_, out); }

bool HttpBoardClient::takeRecording(BoardRecordingReply& out) {
    return takeReady(hasRecording_, mutex_, recordingReply_, out);
}

bool HttpBoardClient::takeStored(std::int64_t& id, int& wave) {
    if (!hasStored_.load(std::memory_order_acquire)) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    // hasStored_ is raised after an entry is added and lowered with the last one taken, both under
    // the lock, so front() exists here. One run is handed out a call, oldest first.
    id = stored_.front().first;
    wave = stored_.front().second;
    stored_.erase(stored_.begin());
    hasStored_ = !stored_.empty();
    return true;
}

bool HttpBoardClient::waitIdle(double seconds) {
    std::unique_lock<std::mutex> lock(mutex_);
    // An empty jobs_ is not enough: work() takes a job off before running it, and working_ covers
    // that time. The result is false when the time runs out first.
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return !working_ && jobs_.empty(); });
}

void HttpBoardClient::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) break;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        working_ = true;
        // runJob() and what it calls lock mutex_ themselves, so holding it here would deadlock; it
        // would also block the game thread for the length of a request.
        lock.unlock();
        runJob(job);
        lock.lock();
        working_ = false;
        if (jobs_.empty()) idle_.notify_all();
    }
    working_ = false;
    idle_.notify_all();
}

HttpBoardClient::Answer HttpBoardClient::request(const std::string& method, const std::string& path,
                                                 const std::string& body, int seconds) {
    Answer answer;
    httplib::Client client(origin_);
    if (!client.is_valid()) {
        answer.problem = options_.address + ": cannot be used as a board address";
        return answer;
    }
    client.set_connection_timeout(options_.connectSeconds, 0);
    client.set_read_timeout(seconds, 0);
    client.set_write_timeout(seconds, 0);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Tested and published under one lock: either the destructor finds this client to stop, or
        // this call sees stopping_ and returns with nothing sent.
        if (stopping_) return answer;
        inFlight_ = &client;
    }
    const std::string target = prefix_ + path;
    httplib::Result result = method == "POST" ? client.Post(target, body, "application/json") : client.Get(target);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // client is a local, so the pointer must be gone before the function returns, or the
        // destructor could call stop() on a dead object.
        inFlight_ = nullptr;
    }
    if (!result) {
        answer.problem = options_.address + " cannot be reached (" + httplib::to_string(result.error()) + ")";
        return answer;
    }
    answer.status = result->status;
    answer.body = std::move(result->body);
    return answer;
}

// Returns true when the board has settled the run, by taking or refusing it, and false when it
// should be tried again. Callers take the run out of the queue on true.
bool HttpBoardClient::send(const QueuedRun& run, BoardSubmitReply& reply) {
    // The replace handler puts U+FFFD in place of invalid UTF-8 in a name; the default handler
    // would throw, and that would end the worker thread.
    const std::string body =
        json{{"name", run.name}, {"recordingBase64", Base64::encode(run.recording)}, {"claim", {{"wave", run.wave}}}}
            .dump(-1, ' ', false, json::error_handler_t::replace);
    const Answer a = request("POST", "/api/runs", body, options_.submitSeconds);
    reply = {};
    if (a.status == 201) {
        const json j = json::parse(a.body, nullptr, false);
        reply.outcome = BoardOutcome::Ok;
        if (j.is_object()) {
            reply.id = j.value("id", std::int64_t(0));
            reply.wave = j.value("wave", 0);
            if (j.contains("boards") && j["boards"].is_array())
                for (const json& b : j["boards"])
                    if (b.is_object() && b.value("board", "") == "all") reply.rank = b.value("rank", 0);
        }
        // Without an id there is nothing for takeStored() to hand over. A duplicate, answered with
        // 409 below, is not announced either.
        if (reply.id > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            stored_.emplace_back(reply.id, reply.wave);
            hasStored_.store(true, std::memory_order_release);
        }
        return true;
    }
    if (a.status == 409) { // the board has this run: it was sent before, its answer lost
        // The outcome is Ok but id, wave and rank stay 0; the error "duplicate" tells it apart
        // from a run just ranked.
        reply.outcome = BoardOutcome::Ok;
        reply.error = "duplicate";
        reply.message = reasonOf(a.status, a.body);
        return true;
    }
    // Busy, rate-limited, failing or out of reach: the run waits for a later try.
    if (a.status == 0 || a.status == 429 || a.status == 503 || a.status >= 500) {
        reply.outcome = BoardOutcome::Queued;
        reply.message = a.status == 0 ? a.problem : reasonOf(a.status, a.body);
        return false;
    }
    // A refusal such as 400 is final. Returning true lets the run leave the queue, where it would
    // otherwise hold up those behind it, since drainQueue() stops at the first false.
    reply.outcome = BoardOutcome::Refused;
    reply.message = reasonOf(a.status, a.body, &reply.error);
    return true;
}

void HttpBoardClient::drainQueue() {
    // A copy, because remove() erases from the queue's own list while this loop runs.
    const std::vector<QueuedRun> runs = queue_.runs();
    for (const QueuedRun& run : runs) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        BoardSubmitReply reply;
        if (!send(run, reply)) return; // still out of reach: the rest waits too
        queue_.remove(run.recording);
        queuedCount_ = static_cast<int>(queue_.runs().size());
        if (reply.outcome == BoardOutcome::Ok) ++drained_;
        options_.log("board: a queued run of wave " + std::to_string(run.wave) + " was " +
                     (reply.outcome == BoardOutcome::Ok ? "taken" : "refused: " + reply.message));
    }
}

void HttpBoardClient::runJob(Job& job) {
    // Set when the board gave an answer; it decides whether the waiting runs are tried after this
    // job.
    bool reached = false;
    switch (job.kind) {
    case Job::Drain: drainQueue(); return;
    case Job::Submit: {
        const bool kept = queue_.add(job.run); // before sending: a kill before the answer sends it again later
        queuedCount_ = static_cast<int>(queue_.runs().size());
        BoardSubmitReply reply;
        if (send(job.run, reply)) {
            queue_.remove(job.run.recording);
            queuedCount_ = static_cast<int>(queue_.runs().size());
            reached = true;
        } else if (kept) {
            reply.message = "kept to send later: " + reply.message;
        } else { // neither sent nor kept (the queue file cannot be written): the player may try again
            reply.outcome = BoardOutcome::Unreachable;
            reply.message = reply.message + "; and it cannot be kept to send later";
        }
        // The lock ends with this case's block, before the drain after the switch, which locks
        // mutex_ again.
        std::lock_guard<std::mutex> lock(mutex_);
        if (job.generation == submitGen_) {
            submitReply_ = std::move(reply);
            hasSubmit_.store(true, std::memory_order_release);
        }
        break;
    }
    case Job::Top: {
        BoardTopReply reply;
        reply.board = job.board;
        if (!plainBoardName(job.board)) {
            reply.outcome = BoardOutcome::Refused;
            reply.message = "\"" + job.board + "\" is no board name";
        } else {
            const Answer a = request("GET", "/api/boards/" + job.board + "/top?n=" + std::to_string(job.n), "",
                                     options_.readSeconds);
            // Any HTTP status counts, even 500; if the board is still failing, the drain ends at
            // its first run.
            reached = a.status != 0;
            const json j = json::parse(a.body, nullptr, false);
            if (a.status == 200 && j.is_object()) {
                reply.outcome = BoardOutcome::Ok;
                reply.board = j.value("board", job.board);
                reply.top = rowsOf(j.value("runs", json::array()));
                // The rows around the player's run are an extra: if this second request fails,
                // around stays empty and the top rows are still delivered as Ok.
                if (job.id > 0) {
                    const Answer b = request("GET",
                                             "/api/boards/" + job.board + "/around/" + std::to_string(job.id) +
                                                 "?k=" + std::to_string(job.around),
                                             "", options_.readSeconds);
                    const json k = json::parse(b.body, nullptr, false);
                    if (b.status == 200 && k.is_object()) reply.around = rowsOf(k.value("runs", json::array()));
                }
            } else {
                // 404 gives Refused, while 502 and status 0 give Unreachable. So does a 200 whose
                // body is no JSON object, with the message "the board answered 200" if it is not
                // JSON at all.
                reply.outcome = a.status >= 400 && a.status < 500 ? BoardOutcome::Refused : BoardOutcome::Unreachable;
                reply.message = a.status == 0 ? a.problem : reasonOf(a.status, a.body);
            }
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (job.generation == topGen_) {
            topReply_ = std::move(reply);
            hasTop_.store(true, std::memory_order_release);
        }
        break;
    }
    case Job::Recording: {
        BoardRecordingReply reply;
        reply.id = job.id;
        Answer a = request("GET", "/api/runs/" + std::to_string(job.id) + "/recording", "", options_.readSeconds);
        reached = a.status != 0;
        if (a.status == 200) {
            reply.outcome = BoardOutcome::Ok;
            // The body is handed on as raw bytes, without parsing; the answer is not const here so
            // that a long recording is moved, not copied.
            reply.bytes = std::move(a.body);
        } else {
            reply.outcome = a.status >= 400 && a.status < 500 ? BoardOutcome::Refused : BoardOutcome::Unreachable;
            reply.message = a.status == 0 ? a.problem : reasonOf(a.status, a.body);
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (job.generation == recordingGen_) {
            recordingReply_ = std::move(reply);
            hasRecording_.store(true, std::memory_order_release);
        }
        break;
    }
    }
    // The board answered: what waited for it goes now.
    if (reached && !queue_.runs().empty()) drainQueue();
}

} // namespace gw

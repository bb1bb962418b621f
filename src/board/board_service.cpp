/*
 * Answers the board's HTTP requests in JSON. A submission is rate limited, parsed and replayed on
 * the pool; only when the replay reaches the claimed wave is a row stored, and a successful insert
 * clears the cached top lists. The read handlers turn a board name into a day, where an empty day
 * means the board of all runs, and ask the store for ranks. Callers construct the service, call
 * bind(), then serve(), which blocks until stop(). Handlers run on several server threads at once
 * and share the store, pool, limiter and cache.
 */
#include "board/board_service.hpp"

#include "board/daily_graveyard.hpp"
#include "board/recording_codec.hpp"
#include "board/submission.hpp"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <sys/socket.h>

#include <iostream>
#include <thread>

namespace board {

namespace {

using nlohmann::json;

std::int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Text that came from a client, such as a run's name, may hold bytes that are not UTF-8. With the
// default error handler dump() would throw on them; replace writes a substitution character
// instead.
void answer(httplib::Response& res, int status, const json& body) {
    res.status = status;
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& code, const std::string& message) {
    answer(res, status, {{"error", code}, {"message", message}});
}

// The reverse of boardDay(): an empty day gives "all", any other gives "daily-" and the day. A
// request for "daily" is therefore answered under its dated name.
std::string boardName(const std::string& day) { return day.empty() ? "all" : "daily-" + day; }

// A run that belongs to no daily board has an empty day here and a JSON null in the answer. The
// rank is the one on the board that was queried, not a property of the run itself.
json runJson(const RankedRun& r) {
    return {{"rank", r.rank},
            {"id", r.id},
            {"name", r.name},
            {"wave", r.wave},
            {"gameTime", r.gameTime},
            {"frames", r.frames},
            {"seed", r.seed},
            {"day", r.day.empty() ? json() : json(r.day)},
            {"submittedAt", r.submittedAt}};
}

// A whole number from a query parameter within [lo, hi], else `fallback` when absent; false when malformed.
bool queryNumber(const httplib::Request& req, const char* key, long lo, long hi, long fallback, long& out) {
    if (!req.has_param(key)) {
        out = fallback;
        return true;
    }
    const std::string text = req.get_param_value(key);
    // Nine digits at most fit a long even where it has 32 bits, so stol cannot overflow. Signs and
    // spaces fail the digit check, and "n=" with nothing after it is malformed rather than the
    // fallback.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stol(text);
    return out >= lo && out <= hi;
}

unsigned replayThreads(const BoardOptions& o) {
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of one
    // thread.
    return o.verifyThreads ? o.verifyThreads : std::max(1u, std::thread::hardware_concurrency());
}

// True when the request says its body is longer than `max` (a Content-Length that is not a
// number is the library's to refuse).
bool saysLongerThan(const httplib::Request& req, std::size_t max) {
    const std::string length = req.get_header_value("Content-Length");
    if (length.empty() || length.find_first_not_of("0123456789") != std::string::npos) return false;
    // The length test comes first, so stoull only sees up to 12 digits and cannot throw. A longer
    // number counts as too long without being read.
    return length.size() > 12 || std::stoull(length) > max;
}

// Expects digits only, which the route patterns ensure; stoll would throw on other text. Up to 18
// digits always fit 64 bits. Zero is refused, so a true result means a positive id.
bool pathId(const std::string& text, std::int64_t& id) {
    if (text.empty() || text.size() > 18) return false;
    id = std::stoll(text);
    return id > 0;
}

} // namespace

// Members are initialised in the order the class declares them, and that order matters: options_
// is read by those after it, since the parameter has been moved from, and pool_ is given
// verifier_. With 8 replay threads and no queue set, the queue holds 4 * 8 = 32.
BoardService::BoardService(BoardOptions options, std::unique_ptr<RunStore> store)
    : options_(std::move(options)), store_(std::move(store)), verifier_(options_.sceneDir, options_.limits),
      pool_(verifier_, replayThreads(options_),
            options_.queue ? options_.queue : 4 * std::size_t(replayThreads(options_))),
      limiter_(options_.submitsPerMinute, options_.submitBurst), topCache_(options_.topCache),
      server_(std::make_unique<httplib::Server>()) {
    const int threads = options_.httpThreads;
    // The library takes ownership of the pool returned here and deletes it when listening ends. A
    // connection kept alive occupies one of these threads, which is why there are far more of them
    // than replay threads.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    // One byte more than a body may have, so a body cut off at the library's bound shows as too large.
    server_->set_payload_max_length(maxBodyBytes() + 1);
    server_->set_read_timeout(options_.readTimeoutSeconds, 0);
    server_->set_write_timeout(options_.readTimeoutSeconds, 0);
    // curl and others ask before sending a large body: the answer is the size check's.
    server_->set_expect_100_continue_handler(
        [maxBody = maxBodyBytes()](const httplib::Request& req, httplib::Response& res) {
            // Any status but 100 is the final answer, so the client learns of the refusal before
            // it sends the body. A request without a usable Content-Length passes here and is
            // bounded while it is read.
            if (saysLongerThan(req, maxBody)) {
                res.status = 413;
                return 413;
            }
            return 100;
        });
    // The library listens with a backlog of 5: 64 clients connecting at once would see SYNs
    // dropped and retried a second later. The socket is noted here and listened on again in bind().
    // The library's own options would add SO_REUSEPORT, with which a second board on a port in use
    // starts and silently shares it: only SO_REUSEADDR here (a restart rebinds at once).
    server_->set_socket_options([this](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        // This callback runs while the library creates the socket, so listenSocket_ is set by the
        // time bind() uses it.
        listenSocket_ = sock;
    });
    // Headers and body go out in two writes: without this, Nagle and delayed ACKs hold each answer 40 ms.
    server_->set_tcp_nodelay(true);
    server_->set_keep_alive_max_count(100000);
    // An idle connection is closed as soon as a stalled request would be.
    server_->set_keep_alive_timeout(std::min(5, options_.readTimeoutSeconds));
    routes();
}

// Defined here because the header only forward-declares httplib::Server, and unique_ptr needs the
// complete type to delete it.
BoardService::~BoardService() = default;

// For a recording limit of 65536 bytes this gives 2 * 65536 + 16384 = 147456. The recording's own
// limit is checked separately in submit(), after parsing.
std::size_t BoardService::maxBodyBytes() const {
    // Room for a recording written as a JSON string (every quote escaped, or base64) and the rest.
    return 2 * options_.limits.maxRecordingBytes + 16384;
}

void BoardService::routes() {
    using httplib::Request;
    using httplib::Response;
    // The body is read here, bounded, whatever length the request says (a chunked one has none).
    const std::size_t maxBody = maxBodyBytes();
    server_->Post("/api/runs", [this, maxBody](const Request& q, Response& s, const httplib::ContentReader& read) {
        std::string body;
        bool tooLarge = false;
        // The size is checked before appending, so body never grows past maxBody. Returning false
        // stops the read and makes whole false too, which is why tooLarge is kept apart: it tells
        // an oversized body from one that broke off.
        const bool whole = read([&](const char* data, std::size_t length) {
            tooLarge = body.size() + length > maxBody;
            if (!tooLarge) body.append(data, length);
            return !tooLarge;
        });
        // The library itself refuses to read a Content-Length over its bound; a read also fails
        // when the client stops sending.
        if (tooLarge || !whole) {
            if (tooLarge || saysLongerThan(q, maxBody))
                refuse(s, 413, "too_large", "the request body is larger than this board takes");
            else refuse(s, 400, "malformed", "body: not received whole");
            return;
        }
        submit(q, body, s);
    });
    server_->Get(R"(/api/boards/([^/]+)/top)", [this](const Request& q, Response& s) { topOf(q, s); });
    server_->Get(R"(/api/boards/([^/]+)/around/([0-9]+))", [this](const Request& q, Response& s) { aroundOf(q, s); });
    server_->Get(R"(/api/runs/([0-9]+))", [this](const Request& q, Response& s) { runOf(q, s); });
    server_->Get(R"(/api/runs/([0-9]+)/recording)", [this](const Request& q, Response& s) { recordingOf(q, s); });
    server_->Get("/api/info", [this](const Request& q, Response& s) { info(q, s); });
    if (!options_.siteDir.empty()) server_->set_mount_point("/", options_.siteDir);
    // The log gets the exception's text; the client gets only a general message. An exception from
    // a replay also arrives here, rethrown by the future in submit().
    server_->set_exception_handler([this](const Request& q, Response& s, std::exception_ptr e) {
        std::string what = "unknown";
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) { what = x.what(); } catch (...) {
        }
        log("error " + q.method + " " + q.path + ": " + what);
        refuse(s, 500, "internal", "the board could not answer; try again later");
    });
    // This runs for error statuses set by the handlers as well as by the library. The body check
    // keeps the answers refuse() has already written; only bare errors get a JSON body here.
    server_->set_error_handler([](const Request& q, Response& s) {
        if (!s.body.empty()) return;
        // A form body is cut at a few kilobytes by the HTTP library, before any handler sees it.
        if (s.status == 413 && q.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0)
            refuse(s, 413, "too_large", "a form body is limited to 8 KB: send the submission as application/json");
        else if (s.status == 413) refuse(s, 413, "too_large", "the request body is larger than this board takes");
        else if (s.status == 404) refuse(s, 404, "not_found", "no such resource");
        else if (s.status >= 400) refuse(s, s.status, "bad_request", "the request could not be read");
    });
}

bool BoardService::bind(std::string& problem) {
    if (options_.port == 0) {
        // The library returns the port it was given, or -1 on failure. The other branch turns its
        // yes or no into the same form, so one test below serves both.
        port_ = server_->bind_to_any_port(options_.host);
    } else {
        port_ = server_->bind_to_port(options_.host, options_.port) ? options_.port : -1;
    }
    // Calling listen() again on a listening socket changes its backlog. It has to happen here,
    // after the library's own call and before serve() starts accepting.
    if (port_ > 0 && listenSocket_ >= 0) ::listen(listenSocket_, 1024);
    if (port_ <= 0) {
        problem =
            options_.host + ":" + std::to_string(options_.port) + ": cannot listen there (in use, or no such address)";
        return false;
    }
    return true;
}

// Needs a successful bind() first, and blocks the calling thread until stop().
void BoardService::serve() { server_->listen_after_bind(); }

void BoardService::stop() { server_->stop(); }

// Gives the key for rate limiting and the name in the log. With forwarding on, "a, b" gives "b":
// the last entry is the one added by the nearest proxy, while earlier ones may be whatever the
// client sent.
std::string BoardService::client(const httplib::Request& req) const {
    if (options_.trustForwardedFor && req.has_header("X-Forwarded-For")) {
        const std::string hops = req.get_header_value("X-Forwarded-For");
        const std::size_t comma = hops.rfind(',');
        std::string last = comma == std::string::npos ? hops : hops.substr(comma + 1);
        const std::size_t first = last.find_first_not_of(' ');
        // A last entry that is empty or all spaces falls back to the connection's own address.
        return first == std::string::npos ? req.remote_addr : last.substr(first);
    }
    return req.remote_addr;
}

std::string BoardService::today() const { return DailyGraveyard::dayOf(std::chrono::system_clock::now()); }

void BoardService::log(const std::string& line) {
    // Handlers log from several threads; the lock keeps their lines from mixing.
    std::lock_guard<std::mutex> lock(logMutex_);
    std::cerr << "board: " << line << std::endl;
}

void BoardService::forgetOldDays() {
    const std::int64_t now = unixNow();
    std::int64_t last = lastForget_.load();
    // Once an hour, by whichever submission comes first.
    if (now - last < 3600 || !lastForget_.compare_exchange_strong(last, now)) return;
    // Today is one of the kept days, hence the minus one: keeping 7 would mean today and the 6
    // days before it. boardDay() uses the same bound, so a day it accepts is not one forgotten
    // here.
    store_->forgetDaysBefore(DailyGraveyard::daysBefore(today(), DailyGraveyard::kKeptDays - 1));
}

bool BoardService::boardDay(const std::string& board, std::string& day, httplib::Response& res) const {
    // Read once, so that every comparison below uses the same day even if midnight passes
    // meanwhile.
    const std::string now = today();
    if (board == "all") {
        day.clear();
        return true;
    }
    if (board == "daily") {
        day = now;
        return true;
    }
    if (board.rfind("daily-", 0) == 0 && DailyGraveyard::isDay(board.substr(6))) {
        day = board.substr(6);
        // Year, month and day with leading zeros sort as text in date order, so plain string
        // comparison works once isDay() has accepted the form.
        if (day <= now && day >= DailyGraveyard::daysBefore(now, DailyGraveyard::kKeptDays - 1)) return true;
        refuse(res, 404, "no_board",
               "the daily board of " + day + " is not kept here (the last " +
                   std::to_string(DailyGraveyard::kKeptDays) + " days are)");
        return false;
    }
    refuse(res, 404, "no_board", "boards are all, daily and daily-YYYY-MM-DD");
    return false;
}

void BoardService::submit(const httplib::Request& req, const std::string& body, httplib::Response& res) {
    const std::string who = client(req);
    int retryAfter = 0;
    // Comes before parsing, so malformed bodies are held to the limit as well.
    if (!limiter_.allow(who, retryAfter)) {
        res.set_header("Retry-After", std::to_string(retryAfter));
        refuse(res, 429, "rate_limited", "too many submissions from this address; try again later");
        return;
    }
    Submission sub;
    std::string problem;
    if (!SubmissionParser::parse(body, sub, problem)) {
        refuse(res, 400, "malformed", problem);
        return;
    }
    // The body's bound is more than twice the recording's, so a body that was accepted can still
    // carry too large a recording.
    if (sub.recording.size() > options_.limits.maxRecordingBytes) {
        refuse(res, 413, "too_large",
               "the recording is larger than " + std::to_string(options_.limits.maxRecordingBytes) + " bytes");
        return;
    }
    std::optional<std::future<VerifiedRun>> pending = pool_.submit(sub.recording);
    if (!pending) {
        res.set_header("Retry-After", "2");
        refuse(res, 503, "busy", "the board is replaying as many runs as it can; try again shortly");
        return;
    }
    // Waits on this HTTP thread until the replay is done, so each pending submission holds a
    // connection thread for that long.
    const VerifiedRun run = pending->get();
    if (!run.ok) {
        log("refused from " + who + " (" + run.code + "): " + run.problem);
        refuse(res, run.code == "too_large" ? 413 : 422, run.code, run.problem);
        return;
    }
    if (run.wave != sub.claimedWave) {
        log("refused from " + who + " (claim): claimed wave " + std::to_string(sub.claimedWave) +
            ", the replay reached wave " + std::to_string(run.wave) + " (seed " + std::to_string(run.seed) + ")");
        refuse(res, 422, "claim_mismatch",
               "the recording does not reach the wave claimed (claimed " + std::to_string(sub.claimedWave) + ")");
        return;
    }
    // The wave, time, frames and seed come from the replay; only the name and the recording are
    // the client's.
    NewRun row;
    row.key = run.key;
    row.name = sub.name;
    row.wave = run.wave;
    row.gameTime = run.gameTime;
    row.frames = run.frames;
    row.seed = run.seed;
    // The seed decides the day. If it matches neither today's nor yesterday's, row.day stays empty
    // and the run counts on the "all" board only.
    const std::string now = today(), yesterday = DailyGraveyard::daysBefore(now, 1);
    // A game begun before midnight still counts for the day it was begun.
    if (run.seed == DailyGraveyard::seedOf(now)) row.day = now;
    else if (run.seed == DailyGraveyard::seedOf(yesterday)) row.day = yesterday;
    row.submittedAt = unixNow();
    row.packedRecording = RecordingCodec::pack(sub.recording);
    forgetOldDays();
    const std::optional<std::int64_t> id = store_->insert(row);
    // Must follow the insert: cleared earlier, the cache could be refilled by another request with
    // a list that lacks this run.
    if (id) topCache_.clear();
    if (!id) {
        refuse(res, 409, "duplicate", "this run is on the board already");
        return;
    }
    json boards = json::array();
    // The empty day is the "all" board, so a run with a daily seed reports two ranks and any other
    // run one.
    std::vector<std::string> days = {""};
    if (!row.day.empty()) days.push_back(row.day);
    for (const std::string& day : days)
        if (const auto ranked = store_->find(*id, day))
            boards.push_back({{"board", boardName(day)}, {"rank", ranked->rank}});
    log("stored run " + std::to_string(*id) + " from " + who + ": wave " + std::to_string(run.wave));
    answer(res, 201,
           {{"id", *id}, {"wave", run.wave}, {"gameTime", run.gameTime}, {"frames", run.frames}, {"boards", boards}});
}

void BoardService::topOf(const httplib::Request& req, httplib::Response& res) {
    std::string day;
    if (!boardDay(req.matches[1], day, res)) return;
    long n = 0;
    if (!queryNumber(req, "n", 1, 100, 10, n)) {
        refuse(res, 400, "malformed", "n: a whole number from 1 to 100");
        return;
    }
    // The key joins day and count, so "/10" is the top ten of all runs. boardDay() has already
    // turned "daily" into a date, so both spellings of today's board share an entry, and a new day
    // gets a new key.
    const std::string text = topCache_.get(day + "/" + std::to_string(n), [&] {
        json runs = json::array();
        for (const auto& r : store_->top(day, static_cast<int>(n))) runs.push_back(runJson(r));
        return json{{"board", boardName(day)}, {"runs", runs}}.dump(-1, ' ', false, json::error_handler_t::replace);
    });
    res.status = 200;
    res.set_content(text, "application/json");
}

void BoardService::aroundOf(const httplib::Request& req, httplib::Response& res) {
    std::string day;
    if (!boardDay(req.matches[1], day, res)) return;
    std::int64_t id = 0;
    long k = 0;
    if (!pathId(req.matches[2], id) || !queryNumber(req, "k", 0, 50, 5, k)) {
        refuse(res, 400, "malformed", "a run id, and k: a whole number from 0 to 50");
        return;
    }
    const auto runs = store_->around(id, day, static_cast<int>(k));
    // A run that exists but is not on the board asked for, such as one from another day, also ends
    // here.
    if (runs.empty()) {
        refuse(res, 404, "no_run", "no run " + std::to_string(id) + " on " + boardName(day));
        return;
    }
    json out = json::array();
    for (const auto& r : runs) out.push_back(runJson(r));
    answer(res, 200, {{"board", boardName(day)}, {"runs", out}});
}

void BoardService::runOf(const httplib::Request& req, httplib::Response& res) {
    std::int64_t id = 0;
    std::optional<RankedRun> run;
    // An id that pathId() refuses leaves run empty, so it is answered as not found rather than as
    // malformed.
    if (pathId(req.matches[1], id)) run = store_->find(id, "");
    if (!run) {
        refuse(res, 404, "no_run", "no such run");
        return;
    }
    json out = runJson(*run);
    // The innermost braces are the pairs of one object and the next pair makes it an element, so
    // this is an array holding one object.
    json boards = json::array({{{"board", "all"}, {"rank", run->rank}}});
    if (!run->day.empty())
        if (const auto daily = store_->find(id, run->day))
            boards.push_back({{"board", boardName(run->day)}, {"rank", daily->rank}});
    // A rank only has meaning on a given board, so the one runJson() wrote is dropped in favour of
    // the list.
    out.erase("rank");
    out["boards"] = boards;
    answer(res, 200, out);
}

void BoardService::recordingOf(const httplib::Request& req, httplib::Response& res) {
    std::int64_t id = 0;
    std::optional<std::string> text;
    if (pathId(req.matches[1], id))
        if (const auto packed = store_->packedRecording(id))
            text = RecordingCodec::unpack(*packed, options_.limits.maxRecordingBytes * 2);
    // Reached for a refused id, a run without a recording in the store, and a recording that
    // unpack() gives no text for.
    if (!text) {
        refuse(res, 404, "no_run", "no such run");
        return;
    }
    res.status = 200;
    res.set_content(*text, "application/octet-stream");
}

void BoardService::info(const httplib::Request&, httplib::Response& res) {
    // Taken once so that the day and the seed in the answer belong together, even at midnight.
    const std::string day = today();
    answer(res, 200,
           {{"recordingVersions", {1, 2}},
            {"sceneSet", verifier_.sceneSet()},
            {"today", day},
            {"dailySeed", DailyGraveyard::seedOf(day)},
            {"keptDays", DailyGraveyard::kKeptDays},
            {"limits",
             {{"recordingBytes", options_.limits.maxRecordingBytes},
              {"gameSeconds", options_.limits.maxGameSeconds},
              {"cpuSeconds", options_.limits.maxCpuSeconds},
              {"submitsPerMinute", options_.submitsPerMinute},
              {"submitBurst", options_.submitBurst}}},
            {"replayThreads", pool_.threads()},
            {"waiting", pool_.waiting()}});
}

} // namespace board

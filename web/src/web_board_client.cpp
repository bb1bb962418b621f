/*
 * Turns board requests into calls on the page's JavaScript and the page's later answers into
 * replies the game polls for. Each request takes a fresh ticket, and answer() matches it against
 * the one awaited for that kind, fills the reply and raises its ready flag; the matching take
 * method hands the reply over once. The page reaches the client through two exported C functions,
 * called in order: first the buffer for the body, then the answer, which goes to the client
 * registered last.
 */
#include "web_board_client.hpp"

#include "platform/core/base64.hpp"

#include <nlohmann/json.hpp>

#include <emscripten.h>

namespace gw {

namespace {

// Not owned: the constructor sets it and the destructor clears it. The exported functions get no
// object from the page and find the client through it.
WebBoardClient* active = nullptr;

constexpr const char* kUnreachable = "the board cannot be reached; try again later";
constexpr const char* kQueued = "no connection: the game is kept and sent when the board can be reached";

// What the board says of a refusal: {"error": CODE, "message": TEXT}; the status when not that.
void refusal(const std::string& body, int status, std::string& error, std::string& message) {
    // With exceptions off, a body that is not JSON parses to a discarded value, which is no
    // object, so the checks below fail and the fallbacks apply.
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_object() && j.contains("error") && j["error"].is_string()) error = j["error"].get<std::string>();
    if (j.is_object() && j.contains("message") && j["message"].is_string()) message = j["message"].get<std::string>();
    // Not the board's own refusal: a host that serves the page without the board's API.
    if (error.empty()) error = "http_" + std::to_string(status);
    // Both strings must come in empty, or a leftover would suppress its fallback. An HTML page
    // with status 404 yields "http_404" and this text. The message is never empty on return, which
    // fetchTop's reply relies on.
    if (message.empty()) message = "no board answers at this address (HTTP " + std::to_string(status) + ")";
}

// A board's rows: {"runs": [{"rank", "id", "name", "wave", "gameTime", ...}]}; false when not that.
bool rows(const std::string& body, std::string* board, std::vector<BoardRow>& out) {
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (!j.is_object() || !j.contains("runs") || !j["runs"].is_array()) return false;
    if (board && j.contains("board") && j["board"].is_string()) *board = j["board"].get<std::string>();
    for (const auto& r : j["runs"]) {
        // Rows before the bad entry are already in `out`, so the caller clears it on false.
        if (!r.is_object()) return false;
        BoardRow row;
        row.rank = r.value("rank", 0);
        row.id = r.value("id", std::int64_t{0});
        row.name = r.value("name", std::string());
        row.wave = r.value("wave", 0);
        row.gameTime = r.value("gameTime", 0.0);
        out.push_back(std::move(row));
    }
    return true;
}

// Whether `status` is a read the board answered with what was asked for.
bool ok(int status) { return status >= 200 && status < 300; }

} // namespace

WebBoardClient::WebBoardClient(std::string address) : address_(std::move(address)) {
    // Request paths are appended without a leading slash, so a non-empty address must end in one.
    if (!address_.empty() && address_.back() != '/') address_ += '/';
    active = this;
}

WebBoardClient::~WebBoardClient() {
    // A newer client may have registered itself before this one goes; its registration must stay.
    if (active == this) active = nullptr;
}

WebBoardClient* WebBoardClient::current() { return active; }

int WebBoardClient::send(const char* method, const std::string& path) {
    // Incremented before use, so the first ticket is 1 and 0 stays free to mean "none". submit()
    // draws from the same counter, which keeps tickets distinct across kinds.
    const int ticket = ++nextTicket_;
    // The script runs before this statement ends and UTF8ToString copies the text, so the
    // temporary path string lives long enough.
    EM_ASM({ Module.gwBoardFetch($0, UTF8ToString($1), UTF8ToString($2)); }, ticket, method, (address_ + path).c_str());
    return ticket;
}

void WebBoardClient::submit(const std::string& recording, const std::string& name, int wave) {
    // The recording is raw bytes, hence Base64. The replace handler turns invalid UTF-8 in the
    // name into a replacement character, where dump() would otherwise throw.
    const std::string body =
        nlohmann::json{{"name", name}, {"recordingBase64", Base64::encode(recording)}, {"claim", {{"wave", wave}}}}
            .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // A second submission takes over the ticket: the earlier one's answer no longer fills a reply,
    // though a 201 for it is still noted in stored_.
    submitTicket_ = ++nextTicket_;
    submitReady_ = false;
    EM_ASM({ Module.gwBoardSubmit($0, UTF8ToString($1), UTF8ToString($2)); }, submitTicket_,
           (address_ + "api/runs").c_str(), body.c_str());
}

// One reply built from up to two requests; it becomes ready when both have answered, in either
// order.
void WebBoardClient::fetchTop(const std::string& board, int n, std::int64_t ownRun, int around) {
    topReady_ = topAnswered_ = aroundAnswered_ = false;
    top_ = {};
    top_.board = board;
    topTicket_ = send("GET", "api/boards/" + board + "/top?n=" + std::to_string(n));
    aroundTicket_ = 0;
    // Without an own run there is no second request, so its half counts as answered and the top
    // alone completes the reply.
    aroundAnswered_ = true;
    if (ownRun > 0) {
        aroundAnswered_ = false;
        aroundTicket_ =
            send("GET", "api/boards/" + board + "/around/" + std::to_string(ownRun) + "?k=" + std::to_string(around));
    }
}

void WebBoardClient::fetchRecording(std::int64_t id) {
    recordingReady_ = false;
    recording_ = {};
    recording_.id = id;
    recordingTicket_ = send("GET", "api/runs/" + std::to_string(id) + "/recording");
}

// Stays true after an answer arrives until its reply is taken. Runs waiting in stored_ do not
// count.
bool WebBoardClient::busy() const {
    return submitTicket_ || topTicket_ || aroundTicket_ || recordingTicket_ || submitReady_ || topReady_ ||
           recordingReady_;
}

int WebBoardClient::queued() const {
    return EM_ASM_INT({ return Module.gwBoardQueued(); });
}

void WebBoardClient::answer(int ticket, int status, bool kept, std::string body) {
    // Only a submission is answered 201: the board stored a run of this player's.
    if (status == 201) {
        // Done before any ticket is matched, so that runs sent from the outbox under ticket 0, or
        // superseded since, still reach takeStored().
        const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
        if (j.is_object() && j.value("id", std::int64_t{0}) > 0)
            stored_.emplace_back(j.value("id", std::int64_t{0}), j.value("wave", 0));
    }
    // Idle kinds also hold ticket 0, so without this return an outbox answer would pass for the
    // reply to a submission nobody made.
    if (ticket == 0) return;
    if (ticket == submitTicket_) {
        submitTicket_ = 0;
        submit_ = {};
        if (kept) {
            submit_.outcome = BoardOutcome::Queued;
            submit_.message = kQueued;
        } else if (status == 0) {
            submit_.outcome = BoardOutcome::Unreachable; // the browser keeps no outbox (IndexedDB off)
            submit_.message = kUnreachable;
        } else if (status == 409) { // the board has this run already: sent before, its answer lost
            // Counts as success, but with error and message filled, which sets it apart from a run
            // stored just now.
            submit_.outcome = BoardOutcome::Ok;
            refusal(body, status, submit_.error, submit_.message);
        } else if (status == 201 || status == 200) {
            const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
            submit_.outcome = BoardOutcome::Ok;
            if (j.is_object()) {
                submit_.id = j.value("id", std::int64_t{0});
                submit_.wave = j.value("wave", 0);
                // The reply carries one rank, that of the board named "all"; places on other
                // boards are passed over.
                if (j.contains("boards") && j["boards"].is_array())
                    for (const auto& b : j["boards"])
                        if (b.is_object() && b.value("board", std::string()) == "all")
                            submit_.rank = b.value("rank", 0);
            }
        } else {
            submit_.outcome = BoardOutcome::Refused;
            refusal(body, status, submit_.error, submit_.message);
        }
        submitReady_ = true;
        return;
    }
    if (ticket == topTicket_ || ticket == aroundTicket_) {
        // Settled before the ticket is cleared, since the comparison would fail afterwards.
        const bool isTop = ticket == topTicket_;
        (isTop ? topTicket_ : aroundTicket_) = 0;
        (isTop ? topAnswered_ : aroundAnswered_) = true;
        if (isTop) {
            // A 2xx answer whose body is no board fails too: an HTML page with status 200 ends as
            // Refused, with the "no board answers" message.
            if (!ok(status) || !rows(body, &top_.board, top_.top)) {
                top_.outcome = status == 0 || status >= 500 ? BoardOutcome::Unreachable : BoardOutcome::Refused;
                if (status == 0 || status >= 500) top_.message = kUnreachable;
                else {
                    std::string error;
                    refusal(body, status, error, top_.message);
                }
                top_.top.clear();
            }
        } else if (!ok(status) || !rows(body, nullptr, top_.around)) {
            top_.around.clear(); // the player's own run may be gone from a day's board: the top stands
        }
        if (topAnswered_ && aroundAnswered_) {
            // An empty message marks success, as each failure of the top sets one. A failed
            // request around the own run sets none, so it cannot spoil the reply.
            if (top_.message.empty()) top_.outcome = BoardOutcome::Ok;
            topReady_ = true;
        }
        return;
    }
    // The ticket is not 0 here, so an idle recording slot cannot match.
    if (ticket == recordingTicket_) {
        recordingTicket_ = 0;
        if (ok(status)) {
            recording_.outcome = BoardOutcome::Ok;
            recording_.bytes = std::move(body);
        } else if (status == 0 || status >= 500) {
            recording_.outcome = BoardOutcome::Unreachable;
            recording_.message = kUnreachable;
        } else {
            recording_.outcome = BoardOutcome::Refused;
            std::string error;
            refusal(body, status, error, recording_.message);
        }
        recordingReady_ = true;
    }
    // Any other ticket is the answer to a request asked again since: dropped for the new one's.
}

// Gives the oldest run first, one a call; call it until it returns false to drain the list.
bool WebBoardClient::takeStored(std::int64_t& id, int& wave) {
    if (stored_.empty()) return false;
    id = stored_.front().first;
    wave = stored_.front().second;
    stored_.erase(stored_.begin());
    return true;
}

bool WebBoardClient::takeSubmit(BoardSubmitReply& out) {
    if (!submitReady_) return false;
    // Lowering the flag makes the next call return false, so the moved-from reply is not handed
    // out; answer() resets submit_ before filling it again.
    submitReady_ = false;
    out = std::move(submit_);
    return true;
}

bool WebBoardClient::takeTop(BoardTopReply& out) {
    if (!topReady_) return false;
    topReady_ = false;
    out = std::move(top_);
    return true;
}

bool WebBoardClient::takeRecording(BoardRecordingReply& out) {
    if (!recordingReady_) return false;
    recordingReady_ = false;
    out = std::move(recording_);
    return true;
}

} // namespace gw

namespace {
std::string answerBuffer;
}

/// Room for the body of an answer the page is about to hand over (gw_web_board_answer).
extern "C" EMSCRIPTEN_KEEPALIVE char* gw_web_board_buffer(int size) {
    // A negative size counts as 0. The pointer holds only until the next call here or to
    // gw_web_board_answer, which takes the string away.
    answerBuffer.assign(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
    return answerBuffer.data();
}

/// The page's answer to a board request: its body is the `size` bytes last written to the buffer.
extern "C" EMSCRIPTEN_KEEPALIVE void gw_web_board_answer(int ticket, int status, int kept, int size) {
    std::string body = std::move(answerBuffer);
    // A moved-from string has unspecified contents; clearing it makes an answer with no buffer
    // call before it arrive with an empty body.
    answerBuffer.clear();
    // Only ever shortens: with room for 100 bytes, a size of 40 keeps 40, while 200 or a negative
    // size keeps all 100.
    if (size >= 0 && static_cast<std::size_t>(size) < body.size()) body.resize(static_cast<std::size_t>(size));
    if (gw::WebBoardClient* client = gw::WebBoardClient::current())
        client->answer(ticket, status, kept != 0, std::move(body));
}

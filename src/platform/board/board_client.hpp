#pragma once
// The leaderboard as the game sees it: submit a finished game's recording under a name, fetch a
// board's top rows with the player's own rank, fetch a run's recording to watch it. Every call
// returns at once; the work happens elsewhere (a worker thread natively, fetch() in a browser) and
// its reply waits until the game takes it with the matching take...() call, polled once a frame
// on the game thread. Polling with nothing new allocates nothing.
//
// One request of each kind is in flight at a time: asking again before the reply was taken
// replaces the request not yet sent, or, once sent, its reply is dropped for the new one's.
// A submission that cannot reach the board is kept by the client (natively a queue file in the
// data folder) and sent later; its reply says Queued. The board refuses the same run twice, and
// the client counts that refusal as sent.
//
// Implementations: makeNullBoardClient() (no address: every request answers NoAddress at the
// next poll), the native HTTP one (src/platform/boardhttp/), the browser's (web/src/web_glue.js).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gw {

/// How a request ended.
enum class BoardOutcome {
    Ok,          ///< answered: a submission ranked, rows or a recording received
    Refused,     ///< the board said no (4xx): `error` is its code, `message` its reason
    Queued,      ///< a submission the board could not be reached for: kept, sent later
    Unreachable, ///< the board could not be reached or failed (5xx), and nothing is kept for later
    NoAddress,   ///< no board address is set
};

/// One row of a board, as the service lists it.
struct BoardRow {
    int rank = 0;
    std::int64_t id = 0;
    std::string name;
    int wave = 0;
    double gameTime = 0;
};

struct BoardSubmitReply {
    BoardOutcome outcome = BoardOutcome::NoAddress;
    std::int64_t id = 0; ///< the stored run (Ok)
    int wave = 0;        ///< the wave the board's replay reached (Ok)
    int rank = 0;        ///< its rank on the all-time board (Ok)
    std::string error;   ///< the board's refusal code (Refused)
    std::string message; ///< what to tell the player when not Ok
};

struct BoardTopReply {
    BoardOutcome outcome = BoardOutcome::NoAddress;
    std::string board;            ///< "all", "daily-YYYY-MM-DD"
    std::vector<BoardRow> top;    ///< rank order
    std::vector<BoardRow> around; ///< the rows around the player's own run (empty if none asked or not found)
    std::string message;
};

struct BoardRecordingReply {
    BoardOutcome outcome = BoardOutcome::NoAddress;
    std::int64_t id = 0;
    std::string bytes; ///< the recording, as `sim --replay` and the watch viewer read it
    std::string message;
};

class BoardClient {
public:
    virtual ~BoardClient() = default;
    /// The board's base URL ("" when none is set).
    virtual std::string address() const = 0;
    /// Sends `recording` under `name`, claiming `wave` (the board replays it and ranks what it saw).
    virtual void submit(const std::string& recording, const std::string& name, int wave) = 0;
    /// The top `n` of `board` ("all", "daily"), and, when `ownRun` > 0, up to `around` rows on
    /// each side of that run (the player's own rank).
    virtual void fetchTop(const std::string& board, int n, std::int64_t ownRun, int around) = 0;
    /// The recording of run `id`.
    virtual void fetchRecording(std::int64_t id) = 0;
    /// True while any request is in flight or a reply waits to be taken.
    virtual bool busy() const = 0;
    /// True when a reply was waiting: it is moved into `out`. On the game thread, once a frame.
    virtual bool takeSubmit(BoardSubmitReply& out) = 0;
    virtual bool takeTop(BoardTopReply& out) = 0;
    virtual bool takeRecording(BoardRecordingReply& out) = 0;
    /// Submissions kept for later (offline), for the player to see.
    virtual int queued() const { return 0; }
    /// True when the board stored one more of this player's runs, sent now or from the queue:
    /// its id and wave (the player's own rank comes from the best of them).
    virtual bool takeStored(std::int64_t& id, int& wave) {
        (void)id;
        (void)wave;
        return false;
    }
};

/// A client with no address: each request is answered NoAddress at the next take.
std::unique_ptr<BoardClient> makeNullBoardClient();

} // namespace gw

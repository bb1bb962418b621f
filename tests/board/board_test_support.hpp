#pragma once
// What the board's tests share: the database they run on (GW_BOARD_DB: sqlite, or postgres for a
// server of their own), recorded runs made by `gravewatch sim --record`, and JSON over HTTP.

#include <nlohmann/json.hpp>

#include <string>

namespace httplib {
class Client;
}

namespace gwtest {

/// A fresh, empty database for one test: an SQLite file under `folder`, or a new database on
/// the tests' PostgreSQL server (started once for the process).
std::string freshBoardDb(const std::string& folder);
bool onPostgres();

struct RecordedRun {
    std::string text; ///< the recording
    int wave = 0;     ///< the wave its game reached (sim's summary)
};
/// A game played by the autoplay bot for `seconds` (to game over if sooner), recorded, from the
/// game scene or (`fromMenu`) from the menu as a player starts; made once per process.
const RecordedRun& recordedRun(std::uint64_t seed, double seconds, bool fromMenu = false);

/// The submission's body: {"name", "recording", "claim": {"wave"}}.
std::string submissionBody(const std::string& name, const std::string& recording, int wave);

struct Answer {
    int status = 0; ///< 0 when the request got no answer
    nlohmann::json body;
    std::string text;
    std::string retryAfter;
};
Answer post(int port, const std::string& path, const std::string& body, const std::string& forwardedFor = "");
Answer get(int port, const std::string& path);

} // namespace gwtest

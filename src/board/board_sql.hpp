#pragma once
// The SQL both stores run. Parameters are written $1, $2, ... in the order they first appear,
// which PostgreSQL reads as numbers and SQLite as names numbered in that same order.

#include <string>

namespace board {

struct BoardSql {
    /// The columns of a RankedRun, in the order the stores read them (rank is computed apart).
    static constexpr const char* kColumns = "id, name, wave, game_time, frames, seed, COALESCE(day, ''), submitted_at";
    static constexpr const char* kOrder = " ORDER BY wave DESC, game_time DESC, id";

    static std::string schema(const std::string& idType, const std::string& realType, const std::string& blobType) {
        return "CREATE TABLE IF NOT EXISTS runs (id " + idType +
               " PRIMARY KEY, key TEXT NOT NULL UNIQUE, name TEXT NOT NULL, wave INTEGER NOT NULL, game_time " +
               realType +
               " NOT NULL, frames BIGINT NOT NULL, seed BIGINT NOT NULL, day TEXT, submitted_at BIGINT NOT NULL);"
               "CREATE TABLE IF NOT EXISTS recordings (id BIGINT PRIMARY KEY, packed " +
               blobType +
               " NOT NULL);"
               "CREATE INDEX IF NOT EXISTS runs_all ON runs (wave DESC, game_time DESC, id);"
               "CREATE INDEX IF NOT EXISTS runs_daily ON runs (day, wave DESC, game_time DESC, id) WHERE day IS NOT "
               "NULL;";
    }
    static constexpr const char* kInsertRun =
        "INSERT INTO runs (key, name, wave, game_time, frames, seed, day, submitted_at) "
        "VALUES ($1, $2, $3, $4, $5, $6, NULLIF($7, ''), $8) ON CONFLICT (key) DO NOTHING RETURNING id";
    static constexpr const char* kInsertRecording = "INSERT INTO recordings (id, packed) VALUES ($1, $2)";
    static constexpr const char* kRecording = "SELECT packed FROM recordings WHERE id = $1";
    static constexpr const char* kForgetDays = "UPDATE runs SET day = NULL WHERE day < $1";
    static constexpr const char* kCount = "SELECT COUNT(*) FROM runs";

    /// The first $1 (or $2 on a daily board, whose day is $1) of a board.
    static std::string top(bool daily) {
        return std::string("SELECT ") + kColumns + " FROM runs" + (daily ? " WHERE day = $1" : "") + kOrder +
               (daily ? " LIMIT $2" : " LIMIT $1");
    }
    /// Like top, from an offset: $2 rows after $3 skipped (daily: day $1), or $1 after $2 skipped.
    static std::string page(bool daily) {
        return std::string("SELECT ") + kColumns + " FROM runs" + (daily ? " WHERE day = $1" : "") + kOrder +
               (daily ? " LIMIT $2 OFFSET $3" : " LIMIT $1 OFFSET $2");
    }
    /// Run $1 (daily: on day $2).
    static std::string find(bool daily) {
        return std::string("SELECT ") + kColumns + " FROM runs WHERE id = $1" + (daily ? " AND day = $2" : "");
    }
    /// How many runs come before a run of wave $1, game time $2 and id $3 (daily: on day $4).
    static std::string ahead(bool daily) {
        return std::string("SELECT COUNT(*) FROM runs WHERE (wave > $1 OR (wave = $1 AND (game_time > $2 OR "
                           "(game_time = $2 AND id < $3))))") +
               (daily ? " AND day = $4" : "");
    }
};

} // namespace board

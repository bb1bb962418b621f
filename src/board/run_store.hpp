#pragma once
// Where verified runs are kept: SQLite (one file) or PostgreSQL (several board processes).
// A board is the all-time one (day "") or one day's daily graveyard (day "YYYY-MM-DD").
// Order on a board: higher wave, then longer game time, then the earlier submission.
// Every method may be called from any thread at once; a write is one transaction, durable
// when it returns.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace board {

struct NewRun {
    std::string key; ///< the run's identity (the same run twice is refused)
    std::string name;
    int wave = 0;
    double gameTime = 0;
    long frames = 0;
    std::uint64_t seed = 0;
    std::string day;              ///< the daily board it is on, or ""
    std::int64_t submittedAt = 0; ///< Unix seconds
    std::string packedRecording;  ///< RecordingCodec::pack of the recording
};

struct RankedRun {
    std::int64_t id = 0;
    std::int64_t rank = 0; ///< on the board it was read from
    std::string name;
    int wave = 0;
    double gameTime = 0;
    long frames = 0;
    std::uint64_t seed = 0;
    std::string day;
    std::int64_t submittedAt = 0;
};

class RunStore {
public:
    virtual ~RunStore() = default;
    /// The new run's id, or nothing when a run with its key is stored already.
    virtual std::optional<std::int64_t> insert(const NewRun& run) = 0;
    /// `n` runs of a board from rank `offset` + 1 on, ranked.
    virtual std::vector<RankedRun> page(const std::string& day, std::int64_t offset, int n) = 0;
    /// The run `id` with its rank on a board (nothing if it is not on that board).
    virtual std::optional<RankedRun> find(std::int64_t id, const std::string& day) = 0;
    /// The first `n` of a board.
    std::vector<RankedRun> top(const std::string& day, int n) { return page(day, 0, n); }
    /// Up to `k` runs above and `k` below run `id` on a board, the run itself in between.
    std::vector<RankedRun> around(std::int64_t id, const std::string& day, int k);
    /// The run's recording as packed when stored.
    virtual std::optional<std::string> packedRecording(std::int64_t id) = 0;
    /// Takes runs off daily boards older than `oldestKept`; they stay on the all-time board.
    virtual void forgetDaysBefore(const std::string& oldestKept) = 0;
    /// Runs stored (all boards), for tests and the service's status.
    virtual std::int64_t count() = 0;

    /// The store a --db value names: postgresql://... or postgres://..., else sqlite:PATH or a PATH.
    static std::unique_ptr<RunStore> open(const std::string& url);
};

} // namespace board

#pragma once
// Runs in one SQLite file, in WAL mode: one writer at a time, readers on connections of their
// own that a write never blocks. Each write is a transaction, synced before it returns.

#include "board/connection_pool.hpp"
#include "board/run_store.hpp"

#include <mutex>

struct sqlite3;

namespace board {

class SqliteRunStore final : public RunStore {
public:
    /// Opens (or creates) the file at `path`; throws std::runtime_error naming it when it cannot.
    explicit SqliteRunStore(const std::string& path, int readers = 16);
    ~SqliteRunStore() override;

    std::optional<std::int64_t> insert(const NewRun& run) override;
    std::vector<RankedRun> page(const std::string& day, std::int64_t offset, int n) override;
    std::optional<RankedRun> find(std::int64_t id, const std::string& day) override;
    std::optional<std::string> packedRecording(std::int64_t id) override;
    void forgetDaysBefore(const std::string& oldestKept) override;
    std::int64_t count() override;

    struct Connection;

private:
    std::string path_;
    std::mutex writeMutex_;
    std::unique_ptr<Connection> writer_;
    ConnectionPool<Connection> readers_;
};

} // namespace board

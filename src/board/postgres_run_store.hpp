#pragma once
// Runs in PostgreSQL, for several board processes behind one load balancer: a pool of
// connections, statements prepared on each, every write one transaction committed before it returns.

#include "board/connection_pool.hpp"
#include "board/run_store.hpp"

namespace board {

class PostgresRunStore final : public RunStore {
public:
    /// Connects to `url` (postgresql://...) and creates the tables if they are missing; throws
    /// std::runtime_error saying why when it cannot.
    explicit PostgresRunStore(const std::string& url, int connections = 12);
    ~PostgresRunStore() override;

    std::optional<std::int64_t> insert(const NewRun& run) override;
    std::vector<RankedRun> page(const std::string& day, std::int64_t offset, int n) override;
    std::optional<RankedRun> find(std::int64_t id, const std::string& day) override;
    std::optional<std::string> packedRecording(std::int64_t id) override;
    void forgetDaysBefore(const std::string& oldestKept) override;
    std::int64_t count() override;

    struct Connection;

private:
    ConnectionPool<Connection> pool_;
};

} // namespace board

/*
 * Builds the neighbourhood of a run from the virtual find and page, and picks the store class by
 * the url's prefix.
 */
#include "board/run_store.hpp"

#include "board/postgres_run_store.hpp"
#include "board/sqlite_run_store.hpp"

#include <algorithm>

namespace board {

std::vector<RankedRun> RunStore::around(std::int64_t id, const std::string& day, int k) {
    const std::optional<RankedRun> run = find(id, day);
    if (!run) return {};
    // Rank 10 with k 3 starts at 7 and asks for 7 runs, ranks 7 to 13. Rank 2 with k 3 is held at
    // 1 and asks for 5, ranks 1 to 5.
    const std::int64_t first = std::max<std::int64_t>(1, run->rank - k);
    return page(day, first - 1, static_cast<int>(run->rank - first + 1 + k));
}

std::unique_ptr<RunStore> RunStore::open(const std::string& url) {
    if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
        return std::make_unique<PostgresRunStore>(url);
    return std::make_unique<SqliteRunStore>(url.rfind("sqlite:", 0) == 0 ? url.substr(7) : url);
}

} // namespace board

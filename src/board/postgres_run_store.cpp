/*
 * Stores and ranks runs through libpqxx. The constructor opens the connections, makes the tables
 * on the first one, prepares the same named statements on each and hands them to the pool. Each
 * method then leases one connection, opens a transaction on it and runs statements by name. The
 * transaction is declared after the lease, so it ends before the connection goes back to the pool.
 * A write that leaves without commit is rolled back.
 */
#include "board/postgres_run_store.hpp"

#include "board/board_sql.hpp"

#include <pqxx/pqxx>

#include <stdexcept>

namespace board {

struct PostgresRunStore::Connection {
    explicit Connection(const std::string& url) : c(url) {}
    pqxx::connection c;
};

namespace {

// Statement names, each prepared on every connection. Made on first use, not at start-up: the
// process (any subcommand) must not allocate before main, where out of memory cannot be reported.
const std::vector<std::pair<const char*, std::string>>& statements() {
    // The names must match those passed to exec_prepared below; a wrong one fails only when that
    // call runs.
    static const std::vector<std::pair<const char*, std::string>> all = {
        {"insert_run", BoardSql::kInsertRun}, {"insert_recording", BoardSql::kInsertRecording},
        {"recording", BoardSql::kRecording},  {"forget_days", BoardSql::kForgetDays},
        {"count", BoardSql::kCount},          {"page_all", BoardSql::page(false)},
        {"page_day", BoardSql::page(true)},   {"find_all", BoardSql::find(false)},
        {"find_day", BoardSql::find(true)},   {"ahead_all", BoardSql::ahead(false)},
        {"ahead_day", BoardSql::ahead(true)}};
    return all;
}

// Reads by position, so it depends on the order of BoardSql::kColumns. The rank stays 0 for the
// caller to fill in.
RankedRun readRun(const pqxx::row& row) {
    RankedRun r;
    r.id = row[0].as<std::int64_t>();
    r.name = row[1].as<std::string>();
    r.wave = row[2].as<int>();
    r.gameTime = row[3].as<double>();
    r.frames = row[4].as<long>();
    // BIGINT is signed: a seed above 2^63 - 1 is stored as a negative number and cast back to the
    // same 64 bits here.
    r.seed = static_cast<std::uint64_t>(row[5].as<std::int64_t>());
    r.day = row[6].as<std::string>();
    r.submittedAt = row[7].as<std::int64_t>();
    return r;
}

// A url without its password, for messages.
std::string shown(const std::string& url) {
    const std::size_t scheme = url.find("://"), at = url.find('@');
    if (scheme == std::string::npos || at == std::string::npos) return url;
    const std::size_t colon = url.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at) return url;
    return url.substr(0, colon) + ":***" + url.substr(at);
}

} // namespace

PostgresRunStore::PostgresRunStore(const std::string& url, int connections) {
    try {
        // At least 1 connection is needed: the tables are made in the first round, and take()
        // waits while the pool is empty.
        for (int i = 0; i < connections; ++i) {
            auto c = std::make_unique<Connection>(url);
            if (i == 0) {
                // Two processes starting at once would race on CREATE ... IF NOT EXISTS.
                pqxx::work w(c->c);
                // Held until the transaction ends, so a second process waits here until the tables
                // are committed.
                w.exec("SELECT pg_advisory_xact_lock(727271)");
                w.exec(BoardSql::schema("BIGSERIAL", "DOUBLE PRECISION", "BYTEA"));
                w.commit();
            }
            // Preparing needs the tables to exist, so it comes after the commit above.
            for (const auto& [name, sql] : statements()) c->c.prepare(name, sql);
            pool_.add(std::move(c));
        }
    } catch (const std::exception& e) { throw std::runtime_error(shown(url) + ": " + e.what()); }
}

// Defaulted here, where Connection is a complete type, because destroying the pool deletes its
// connections.
PostgresRunStore::~PostgresRunStore() = default;

std::optional<std::int64_t> PostgresRunStore::insert(const NewRun& run) {
    auto c = pool_.take();
    pqxx::work w(c->c);
    const pqxx::result r =
        w.exec_prepared("insert_run", run.key, run.name, run.wave, run.gameTime, static_cast<std::int64_t>(run.frames),
                        static_cast<std::int64_t>(run.seed), run.day, run.submittedAt);
    if (r.empty()) return std::nullopt; // the same run is stored already
    const std::int64_t id = r[0][0].as<std::int64_t>();
    // The run and its recording share the id and one commit, so neither is stored without the
    // other.
    w.exec_prepared("insert_recording", id, pqxx::binarystring(run.packedRecording));
    w.commit();
    return id;
}

std::vector<RankedRun> PostgresRunStore::page(const std::string& day, std::int64_t offset, int n) {
    auto c = pool_.take();
    pqxx::read_transaction w(c->c);
    const pqxx::result r =
        day.empty() ? w.exec_prepared("page_all", n, offset) : w.exec_prepared("page_day", day, n, offset);
    std::vector<RankedRun> runs;
    for (const auto& row : r) {
        runs.push_back(readRun(row));
        // With offset 20 the first row gets rank 21, as size() already counts the run just added.
        runs.back().rank = offset + static_cast<std::int64_t>(runs.size());
    }
    return runs;
}

std::optional<RankedRun> PostgresRunStore::find(std::int64_t id, const std::string& day) {
    auto c = pool_.take();
    // Repeatable read: the rank is counted on the snapshot the run was read from.
    pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> w(c->c);
    const pqxx::result r = day.empty() ? w.exec_prepared("find_all", id) : w.exec_prepared("find_day", id, day);
    if (r.empty()) return std::nullopt;
    RankedRun run = readRun(r[0]);
    const pqxx::result ahead = day.empty() ? w.exec_prepared("ahead_all", run.wave, run.gameTime, run.id)
                                           : w.exec_prepared("ahead_day", run.wave, run.gameTime, run.id, day);
    // Three runs ahead make rank 4; on equal wave and game time the lower id is ahead.
    run.rank = ahead[0][0].as<std::int64_t>() + 1;
    return run;
}

std::optional<std::string> PostgresRunStore::packedRecording(std::int64_t id) {
    auto c = pool_.take();
    pqxx::read_transaction w(c->c);
    const pqxx::result r = w.exec_prepared("recording", id);
    if (r.empty()) return std::nullopt;
    return pqxx::binarystring(r[0][0]).str();
}

void PostgresRunStore::forgetDaysBefore(const std::string& oldestKept) {
    auto c = pool_.take();
    pqxx::work w(c->c);
    // YYYY-MM-DD texts sort as dates, and the comparison is strict, so oldestKept itself keeps its
    // board.
    w.exec_prepared("forget_days", oldestKept);
    w.commit();
}

std::int64_t PostgresRunStore::count() {
    auto c = pool_.take();
    pqxx::read_transaction w(c->c);
    return w.exec_prepared("count")[0][0].as<std::int64_t>();
}

} // namespace board

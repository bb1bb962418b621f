/*
 * Stores and ranks runs in one SQLite file. Writes go through a single connection under
 * writeMutex_, while each read leases a connection from a pool, so no connection is used by two
 * threads at once. A connection compiles a statement on first use and keeps it; methods fetch it
 * with prepared, bind, step, copy the columns out and reset it. Errors from run, prepared and step
 * surface as std::runtime_error starting with the file's path.
 */
#include "board/sqlite_run_store.hpp"

#include "board/board_sql.hpp"

#include <sqlite3.h>

#include <stdexcept>

namespace board {

// One open database with its statements, prepared once.
struct SqliteRunStore::Connection {
    sqlite3* db = nullptr;
    std::string path;

    explicit Connection(const std::string& file) : path(file) {
        // NOMUTEX leaves out SQLite's own lock on the connection, so the callers must keep it to
        // one thread at a time.
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still yields a handle, which holds the message and has to be
            // closed; it is null only when memory ran out.
            const std::string why = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw std::runtime_error(file + ": cannot be opened as a database (" + why + ")");
        }
        // Waits up to 10 s for another connection's lock instead of failing at once with
        // SQLITE_BUSY.
        sqlite3_busy_timeout(db, 10000);
        // WAL lets readers go on while the writer commits, and synchronous=FULL syncs the log at
        // each commit, which makes a finished write durable.
        run("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
    }
    ~Connection() {
        // Statements go first: sqlite3_close refuses to close a database that still has some.
        for (auto& [sql, st] : statements) sqlite3_finalize(st);
        sqlite3_close(db);
    }
    void run(const std::string& sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            // Copied before sqlite3_free releases the message.
            const std::string why = message ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            throw std::runtime_error(path + ": " + why);
        }
    }
    // A statement ready for new bindings (reset, bindings cleared).
    sqlite3_stmt* prepared(const std::string& sql) {
        // A linear search will do, as a connection sees only a handful of different SQL texts. The
        // connection owns the statement returned, so callers must not finalize it.
        for (auto& [text, st] : statements)
            if (text == sql) {
                // Also clears up a statement that an exception left halfway through its rows.
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
                return st;
            }
        sqlite3_stmt* st = nullptr;
        // Only the first statement in the text is compiled, so each text must hold just one;
        // scripts such as the schema go through run.
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(path + ": " + sqlite3_errmsg(db));
        statements.emplace_back(sql, st);
        return st;
    }
    int step(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) throw std::runtime_error(path + ": " + sqlite3_errmsg(db));
        return rc;
    }
    std::vector<std::pair<std::string, sqlite3_stmt*>> statements;
};

namespace {

// SQLITE_TRANSIENT makes SQLite copy the text, so it need not outlive the call. An empty string is
// bound as '' and not as NULL, which the NULLIF in kInsertRun relies on.
void bindText(sqlite3_stmt* st, int i, const std::string& text) {
    sqlite3_bind_text(st, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Needs st to be on a row. Columns count from 0, in the order of BoardSql::kColumns, whereas
// bindings count from 1. Neither text can be NULL: name is declared NOT NULL and day goes through
// COALESCE.
RankedRun readRun(sqlite3_stmt* st) {
    RankedRun r;
    r.id = sqlite3_column_int64(st, 0);
    r.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    r.wave = sqlite3_column_int(st, 2);
    r.gameTime = sqlite3_column_double(st, 3);
    r.frames = static_cast<long>(sqlite3_column_int64(st, 4));
    r.seed = static_cast<std::uint64_t>(sqlite3_column_int64(st, 5));
    r.day = reinterpret_cast<const char*>(sqlite3_column_text(st, 6));
    r.submittedAt = sqlite3_column_int64(st, 7);
    return r;
}

} // namespace

SqliteRunStore::SqliteRunStore(const std::string& path, int readers) : path_(path) {
    // The writer comes first, so the file and its tables exist before a reader opens them.
    writer_ = std::make_unique<Connection>(path);
    writer_->run(BoardSql::schema("INTEGER", "REAL", "BLOB"));
    for (int i = 0; i < readers; ++i) readers_.add(std::make_unique<Connection>(path));
}

SqliteRunStore::~SqliteRunStore() = default;

std::optional<std::int64_t> SqliteRunStore::insert(const NewRun& run) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    Connection& c = *writer_;
    // IMMEDIATE takes the write lock now, so waiting for another process happens here and not
    // between the two inserts. It stands outside the try because a failed BEGIN leaves nothing to
    // roll back.
    c.run("BEGIN IMMEDIATE");
    try {
        sqlite3_stmt* st = c.prepared(BoardSql::kInsertRun);
        bindText(st, 1, run.key);
        bindText(st, 2, run.name);
        sqlite3_bind_int(st, 3, run.wave);
        sqlite3_bind_double(st, 4, run.gameTime);
        sqlite3_bind_int64(st, 5, run.frames);
        sqlite3_bind_int64(st, 6, static_cast<sqlite3_int64>(run.seed));
        bindText(st, 7, run.day);
        sqlite3_bind_int64(st, 8, run.submittedAt);
        // No row means that ON CONFLICT skipped the insert: a run with this key is stored already.
        if (c.step(st) != SQLITE_ROW) {
            sqlite3_reset(st);
            c.run("ROLLBACK");
            return std::nullopt;
        }
        // Read before the next step, after which the row's columns are no longer valid.
        const std::int64_t id = sqlite3_column_int64(st, 0);
        c.step(st); // RETURNING finishes its statement with a second step
        sqlite3_reset(st);
        sqlite3_stmt* rec = c.prepared(BoardSql::kInsertRecording);
        sqlite3_bind_int64(rec, 1, id);
        sqlite3_bind_blob(rec, 2, run.packedRecording.data(), static_cast<int>(run.packedRecording.size()),
                          SQLITE_TRANSIENT);
        c.step(rec);
        sqlite3_reset(rec);
        c.run("COMMIT");
        return id;
    } catch (...) {
        // Called directly and not through run, so that a failing rollback cannot replace the
        // exception being passed on.
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

std::vector<RankedRun> SqliteRunStore::page(const std::string& day, std::int64_t offset, int n) {
    auto c = readers_.take();
    const bool daily = !day.empty();
    sqlite3_stmt* st = c->prepared(BoardSql::page(daily));
    // The day shifts the other parameters: daily binds day, n, offset as 1, 2, 3; all-time binds
    // n, offset as 1, 2.
    int i = 1;
    if (daily) bindText(st, i++, day);
    sqlite3_bind_int(st, i++, n);
    sqlite3_bind_int64(st, i++, offset);
    std::vector<RankedRun> runs;
    while (c->step(st) == SQLITE_ROW) {
        runs.push_back(readRun(st));
        // With offset 20 the third row gets rank 23.
        runs.back().rank = offset + static_cast<std::int64_t>(runs.size());
    }
    // Ends the read; a statement left open would hold its old snapshot while the connection sits
    // idle in the pool.
    sqlite3_reset(st);
    return runs;
}

std::optional<RankedRun> SqliteRunStore::find(std::int64_t id, const std::string& day) {
    auto c = readers_.take();
    const bool daily = !day.empty();
    // Both reads in one transaction, so the rank is of the same snapshot as the run.
    c->run("BEGIN");
    std::optional<RankedRun> run;
    try {
        sqlite3_stmt* st = c->prepared(BoardSql::find(daily));
        sqlite3_bind_int64(st, 1, id);
        if (daily) bindText(st, 2, day);
        if (c->step(st) == SQLITE_ROW) run = readRun(st);
        sqlite3_reset(st);
        if (run) {
            sqlite3_stmt* ahead = c->prepared(BoardSql::ahead(daily));
            sqlite3_bind_int(ahead, 1, run->wave);
            sqlite3_bind_double(ahead, 2, run->gameTime);
            sqlite3_bind_int64(ahead, 3, run->id);
            if (daily) bindText(ahead, 4, day);
            // COUNT(*) gives one row even when nothing matches, so the result needs no check.
            c->step(ahead);
            // For wave 12, time 300, id 9, the runs ahead might be one of wave 13, one of wave 12
            // with time 310 and one with equal wave and time but id 4: 3 + 1 = rank 4.
            run->rank = sqlite3_column_int64(ahead, 0) + 1;
            sqlite3_reset(ahead);
        }
    } catch (...) {
        sqlite3_exec(c->db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    // Reached without a run too, so the connection does not go back with a transaction open.
    c->run("COMMIT");
    return run;
}

std::optional<std::string> SqliteRunStore::packedRecording(std::int64_t id) {
    auto c = readers_.take();
    sqlite3_stmt* st = c->prepared(BoardSql::kRecording);
    sqlite3_bind_int64(st, 1, id);
    std::optional<std::string> text;
    // The bytes are copied out here because SQLite's pointer is good only until the reset.
    if (c->step(st) == SQLITE_ROW)
        text = std::string(static_cast<const char*>(sqlite3_column_blob(st, 0)),
                           static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
    sqlite3_reset(st);
    return text;
}

void SqliteRunStore::forgetDaysBefore(const std::string& oldestKept) {
    std::lock_guard<std::mutex> lock(writeMutex_);
    sqlite3_stmt* st = writer_->prepared(BoardSql::kForgetDays);
    bindText(st, 1, oldestKept);
    // A single statement outside BEGIN is its own transaction, committed once this step is done.
    // Days compare as text, which for YYYY-MM-DD is date order.
    writer_->step(st);
    sqlite3_reset(st);
}

std::int64_t SqliteRunStore::count() {
    auto c = readers_.take();
    sqlite3_stmt* st = c->prepared(BoardSql::kCount);
    c->step(st);
    const std::int64_t n = sqlite3_column_int64(st, 0);
    sqlite3_reset(st);
    return n;
}

} // namespace board

#pragma once
// A real PostgreSQL server for the board's tests: initdb in a fresh folder under /tmp, started
// with pg_ctl on a free loopback port (as the postgres user when the tests run as root), stopped
// and removed at the end.

#include <string>

namespace gwtest {

class PostgresServer {
public:
    /// Starts the server; throws std::runtime_error with initdb's or pg_ctl's output when it cannot.
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    /// A new empty database on the server, as a postgresql:// URL.
    std::string freshDatabase();
    int port() const { return port_; }

private:
    std::string asServerUser(const std::string& command) const;
    void sweepLeftovers() const;

    std::string bin_, dir_;
    int port_ = 0;
    int databases_ = 0;
};

} // namespace gwtest

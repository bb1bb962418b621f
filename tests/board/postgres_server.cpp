/*
 * Runs a throwaway PostgreSQL server for as long as a PostgresServer object lives. The constructor
 * clears away servers left by dead test processes, makes a folder, runs initdb there and tries
 * ports until pg_ctl reports a start; freshDatabase then hands out databases on that port, and the
 * destructor stops the server and deletes the folder. The folder ties these steps together: it
 * holds the data, the log, the socket and the owner's process id, which a later run's sweep reads.
 */
#include "postgres_server.hpp"

#include "support/run_command.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <pqxx/pqxx>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <stdexcept>

namespace gwtest {

namespace {

// The newest installed server's programs (initdb is not on PATH on Debian).
std::string serverBin() {
    std::string best;
    // With an error code, a missing folder gives an empty loop instead of an exception, and the
    // check below reports it.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/usr/lib/postgresql", ec))
        if (std::filesystem::exists(e.path() / "bin" / "initdb") && e.path().string() > best) best = e.path().string();
    if (best.empty()) throw std::runtime_error("no PostgreSQL server under /usr/lib/postgresql (package postgresql)");
    return best + "/bin";
}

// A port of the board tests' range (GW_TEST_PORTS, default 9500-9599) that nothing listens on now.
bool portFree(int port) {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding succeeds only if the port is free at this moment. The socket is closed again, so
    // another process may still take the port; the start then fails and the constructor tries the
    // next one.
    const bool free = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    ::close(s);
    return free;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

} // namespace

PostgresServer::PostgresServer() : bin_(serverBin()) {
    sweepLeftovers();
    std::string templ = "/tmp/gw-pg-XXXXXX";
    // mkdtemp writes the real name over the X's and opens the folder to its owner only, hence the
    // chown below when root made it.
    if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("cannot create a folder for PostgreSQL");
    dir_ = templ;
    if (::geteuid() == 0) {
        const passwd* pg = ::getpwnam("postgres");
        if (!pg || ::chown(dir_.c_str(), pg->pw_uid, pg->pw_gid) != 0)
            throw std::runtime_error("running as root, but there is no postgres user to run the server as");
    }
    // Written before the server starts, so that sweepLeftovers can tell whose folder this is.
    std::ofstream(dir_ + "/owner") << ::getpid() << '\n';
    const CommandResult init =
        runCommand(asServerUser(bin_ + "/initdb --no-sync -A trust -U postgres -D " + quoted(dir_ + "/data")));
    if (init.code != 0) throw std::runtime_error("initdb failed:\n" + init.output);
    int first = 9500, last = 9599;
    if (const char* range = std::getenv("GW_TEST_PORTS")) std::sscanf(range, "%d-%d", &first, &last);
    // Processes whose ids differ modulo 7 begin at different ports: id 12345 leaves 4 and begins
    // at 9504 by default.
    for (int port = first + static_cast<int>(::getpid() % 7); port <= last; ++port) {
        if (!portFree(port)) continue;
        const std::string options = "-p " + std::to_string(port) + " -k " + dir_ + " -c listen_addresses=127.0.0.1";
        // -w waits until the server accepts connections, so code 0 means it is ready for use.
        const CommandResult start =
            runCommand(asServerUser(bin_ + "/pg_ctl -w -t 60 -D " + quoted(dir_ + "/data") + " -l " +
                                    quoted(dir_ + "/log") + " -o " + quoted(options) + " start"));
        if (start.code == 0) {
            port_ = port;
            return;
        }
    }
    throw std::runtime_error("PostgreSQL did not start on any free port of " + std::to_string(first) + "-" +
                             std::to_string(last) + "; its log is in " + dir_);
}

PostgresServer::~PostgresServer() {
    // The stop comes before the removal because pg_ctl finds the server through its data folder.
    // Fast mode disconnects open clients instead of waiting for them.
    if (port_) runCommand(asServerUser(bin_ + "/pg_ctl -w -D " + quoted(dir_ + "/data") + " -m fast stop"));
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void PostgresServer::sweepLeftovers() const {
    // A test process killed before its end (a timeout) leaves its server running: stopped here
    // once the process that started it is gone.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/tmp", ec)) {
        if (e.path().filename().string().rfind("gw-pg-", 0) != 0) continue;
        std::ifstream owner(e.path() / "owner");
        pid_t pid = 0;
        // Only ESRCH proves that the owner is gone; EPERM would mean it runs under another user.
        // Ids of 0 or below are skipped because kill takes them as process groups.
        if (!(owner >> pid) || pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
        runCommand(asServerUser(bin_ + "/pg_ctl -w -D " + quoted(e.path().string() + "/data") + " -m immediate stop"));
        std::filesystem::remove_all(e.path(), ec);
    }
}

std::string PostgresServer::asServerUser(const std::string& command) const {
    if (::geteuid() != 0) return command;
    return "cd /tmp && runuser -u postgres -- " + command;
}

std::string PostgresServer::freshDatabase() {
    const std::string base = "postgresql://postgres@127.0.0.1:" + std::to_string(port_) + "/";
    const std::string name = "board_" + std::to_string(++databases_);
    pqxx::connection c(base + "postgres");
    // CREATE DATABASE cannot run inside a transaction block, so a plain pqxx::work would fail
    // here.
    pqxx::nontransaction w(c);
    w.exec("CREATE DATABASE " + name);
    return base + name;
}

} // namespace gwtest

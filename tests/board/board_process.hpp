#pragma once
// A `gravewatch board` process for a test: started on a free loopback port (--listen
// 127.0.0.1:0), its log kept in a file, stopped with SIGTERM at the end or killed on request.

#include <string>
#include <sys/types.h>
#include <vector>

namespace gwtest {

class BoardProcess {
public:
    /// Starts the board with `db` and `extra` arguments on `listen` (a free port unless named);
    /// throws std::runtime_error with its log when it does not come up.
    BoardProcess(const std::string& db, const std::vector<std::string>& extra, const std::string& logPath,
                 const std::string& listen = "127.0.0.1:0");
    ~BoardProcess();
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    int port() const { return port_; }
    /// Sends `signal` and waits for the process; its exit status as waitpid gives it.
    int stop(int signal);
    std::string log() const;

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::string logPath_;
};

} // namespace gwtest

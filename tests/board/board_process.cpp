#include "board_process.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace gwtest {

BoardProcess::BoardProcess(const std::string& db, const std::vector<std::string>& extra, const std::string& logPath,
                           const std::string& listen)
    : logPath_(logPath) {
    std::vector<std::string> args = {GW_BINARY, "board", "--listen", listen, "--db", db};
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ == 0) {
        // A test process that dies (a timeout, a crash) takes its board with it.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::dup2(out[1], 1);
        const int log = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (log >= 0) ::dup2(log, 2);
        ::close(out[0]);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    // The first line says where it listens: "board: listening on http://127.0.0.1:PORT (...)".
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd p{out[0], POLLIN, 0};
        if (::poll(&p, 1, 200) <= 0) continue;
        char buf[256];
        const ssize_t n = ::read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    const std::size_t at = line.find("127.0.0.1:");
    if (at == std::string::npos) {
        stop(SIGKILL);
        throw std::runtime_error("the board did not start: " + line + log());
    }
    port_ = std::stoi(line.substr(at + 10));
}

BoardProcess::~BoardProcess() {
    if (pid_ <= 0) return;
    // A clean stop exits 0: a sanitizer report or a crash at shutdown fails the test that ran it.
    const int status = stop(SIGTERM);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const std::string text = log();
        ADD_FAILURE() << "the board did not stop cleanly (status " << status << "):\n"
                      << text.substr(text.size() > 4000 ? text.size() - 4000 : 0);
    }
}

int BoardProcess::stop(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
}

std::string BoardProcess::log() const {
    std::ifstream in(logPath_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace gwtest

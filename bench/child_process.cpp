/*
 * Starts the running executable again with its standard output tied to a pipe, and reads this
 * process's memory figures from /proc, so a child can measure itself and print the result for its
 * parent.
 */
#include "child_process.hpp"

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace gwbench {

bool runSelf(const std::vector<std::string>& args, std::string& output) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::vector<char*> argv{const_cast<char*>("gravewatch_bench")};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv("/proc/self/exe", argv.data());
        _exit(127);
    }
    // The parent has to close its own write end, or the read loop below would never see end of
    // file.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return false;
    }
    output.clear();
    char buf[256];
    // Reading to the end comes before waitpid: a child blocked on a full pipe would never exit.
    for (ssize_t r; (r = read(fds[0], buf, sizeof buf)) > 0;) output.append(buf, static_cast<std::size_t>(r));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

namespace {
long statusKb(const char* field) {
    std::ifstream in("/proc/self/status");
    const std::string key = field;
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::stol(line.substr(key.size()));
    return -1;
}
} // namespace

long residentKb() { return statusKb("VmRSS:"); }
long peakResidentKb() { return statusKb("VmHWM:"); }

} // namespace gwbench

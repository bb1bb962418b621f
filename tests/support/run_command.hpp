#pragma once
// Runs a shell command for the command-line tests: its exit code and everything it printed.

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace gwtest {

struct CommandResult {
    int code = -1;      ///< exit code, -1 when it did not exit normally
    std::string output; ///< stdout and stderr together
};

inline CommandResult runCommand(const std::string& command) {
    CommandResult r;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int status = ::pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace gwtest

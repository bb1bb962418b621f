#pragma once
// What the balance lab's tests share: sweep files in a scratch folder, `gravewatch lab` run on
// them, and result rows read back.

#include "../reliability/scratch_folder.hpp"
#include "../support/run_command.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>
#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace gwtest {

inline void writeText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline CommandResult runLab(const std::string& args) { return runCommand(std::string(GW_BINARY) + " lab " + args); }

/// Starts `gravewatch lab ARGS...` in the background (output dropped); its process id.
inline pid_t startLab(const std::vector<std::string>& args) {
    std::vector<std::string> all{GW_BINARY, "lab"};
    all.insert(all.end(), args.begin(), args.end());
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return pid;
}

/// Kills `pid` with SIGKILL once `ready` holds (polled, at most `seconds`); false when the process
/// had ended before.
template <class Ready>
bool killWhen(pid_t pid, Ready ready, double seconds = 60) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (!ready() && std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status);
}

/// Lines in a file (0 when it does not exist).
inline std::size_t linesIn(const std::filesystem::path& p) {
    const std::string text = readText(p);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

/// The rows of a CSV file without quoted fields (the lab's own rows), each a map column -> text.
inline std::vector<std::map<std::string, std::string>> readCsv(const std::filesystem::path& p) {
    std::istringstream in(readText(p));
    auto split = [](const std::string& line) {
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, ',')) cells.push_back(cell);
        if (!line.empty() && line.back() == ',') cells.emplace_back();
        return cells;
    };
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = split(line);
    std::vector<std::map<std::string, std::string>> rows;
    while (std::getline(in, line)) {
        const std::vector<std::string> cells = split(line);
        std::map<std::string, std::string> row;
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace gwtest

/*
 * Keeps finished games as files, with the file names and the recordings themselves as the only
 * index. Each keep lists the folder, writes the next number, drops the oldest, then compares the
 * wave with the one stored in the best file of its kind. A failed write of the numbered file ends
 * the call before anything is removed or the best is touched.
 */
#include "platform/store/recording_shelf.hpp"

#include "platform/core/file_io.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace gw {
namespace {

namespace fs = std::filesystem;

// The n of last-<n>.gwrec, or -1.
long lastNumber(const std::string& name) {
    // The shortest match is 12 characters, as in last-7.gwrec: 5 before the digit and 6 after.
    if (name.rfind("last-", 0) != 0 || name.size() < 12 || name.substr(name.size() - 6) != ".gwrec") return -1;
    const std::string digits = name.substr(5, name.size() - 11);
    if (digits.empty() || digits.size() > 12 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stol(digits);
}

// What a kept recording says of its game: the wave and the day, from its settings line.
bool keptGame(const std::string& path, int& wave, std::string& daily) {
    std::string bytes, problem;
    if (readRegularFile(path, std::size_t(64) << 20, bytes, problem) != ReadResult::Ok) return false;
    try {
        const nlohmann::json info = nlohmann::json::parse(bytes.substr(0, bytes.find('\n'))).at("info");
        wave = info.value("wave", 0);
        daily = info.value("daily", std::string());
        return true;
    } catch (const nlohmann::json::exception&) { return false; }
}

// Newest first, by number and not by name, so 10 comes before 9. A folder that cannot be listed
// gives an empty list.
std::vector<std::pair<long, std::string>> numbered(const std::string& folder) {
    std::vector<std::pair<long, std::string>> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        const long n = lastNumber(e.path().filename().string());
        if (n >= 0) out.emplace_back(n, e.path().string());
    }
    std::sort(out.rbegin(), out.rend());
    return out;
}

} // namespace

bool RecordingShelf::keep(const std::string& bytes, int wave, const std::string& daily, std::string& problem) {
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        problem = folder_ + ": cannot be made (" + ec.message() + ")";
        return false;
    }
    // With 9 to 5 on disk, next is 10 and index 4, number 5, is removed, leaving five.
    auto kept = numbered(folder_);
    const long next = kept.empty() ? 1 : kept.front().first + 1;
    if (!replaceFile(folder_ + "/last-" + std::to_string(next) + ".gwrec", bytes, problem)) return false;
    // Only once the new one is on disk do the oldest go.
    for (std::size_t i = kLastKept - 1; i < kept.size(); ++i) fs::remove(kept[i].second, ec);
    const std::string best = daily.empty() ? bestPath() : dailyBestPath();
    int keptWave = 0;
    std::string keptDay;
    // An unreadable best counts as beaten, and so does one from another day, even with a higher
    // wave. An equal wave keeps the older recording.
    const bool beaten = !keptGame(best, keptWave, keptDay) || keptDay != daily || wave > keptWave;
    return !beaten || replaceFile(best, bytes, problem);
}

std::vector<std::string> RecordingShelf::last() const {
    std::vector<std::string> out;
    for (const auto& [n, path] : numbered(folder_)) out.push_back(path);
    return out;
}

} // namespace gw

/*
 * Reads a JSON object of strings once, in the constructor, then rewrites the whole file on each
 * set. Values pass through memory_ before they reach values_, the map that is serialised, so both
 * follow the same length cut and removal rules. An empty folder_ marks the disk as off limits, and
 * set then changes memory alone.
 */
#include "platform/store/file_text_store.hpp"

#include "platform/core/file_io.hpp"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdio>

namespace gw {

namespace {
constexpr std::size_t kMaxFileBytes = 64 * 1024;
}

FileTextStore::FileTextStore(std::string folder, Reporter report)
    : folder_(std::move(folder)), path_(folder_ + "/settings.json"), report_(std::move(report)) {
    if (!report_) report_ = [](const std::string&) {};
    load();
}

void FileTextStore::load() {
    std::string text, problem;
    const ReadResult read = readRegularFile(path_, kMaxFileBytes, text, problem);
    if (read == ReadResult::Absent) return;
    if (read == ReadResult::Ok) {
        const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        // Parsing does not throw here: malformed text yields a discarded value, which is not an
        // object either. Every value is checked before the first is stored, so a bad file loads
        // nothing.
        problem = j.is_object() ? "" : "not a JSON object";
        for (auto it = j.begin(); problem.empty() && it != j.end(); ++it)
            if (!it->is_string()) problem = "the value of \"" + it.key() + "\" is not text";
        if (problem.empty()) {
            for (auto it = j.begin(); it != j.end(); ++it) {
                memory_.set(it.key(), it->get<std::string>());
                values_[it.key()] = memory_.get(it.key());
            }
            return;
        }
    }
    // Takes the first free number so earlier copies survive: with -1 and -2 present, the file
    // becomes -3.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path_ + ".damaged-" + std::to_string(n);
        struct stat st {};
        if (::stat(aside.c_str(), &st) == 0) continue;
        if (std::rename(path_.c_str(), aside.c_str()) == 0) {
            report_(path_ + ": damaged (" + problem + "); kept aside as " + aside + ", starting from empty");
            return;
        }
        break;
    }
    report_(path_ + ": damaged (" + problem + ") and cannot be kept aside; settings are kept in memory only");
    failureReported_ = true;
    folder_.clear(); // never written over
}

void FileTextStore::set(const std::string& key, const std::string& value) {
    memory_.set(key, value);
    const std::string kept = memory_.get(key);
    if (kept.empty()) values_.erase(key);
    else values_[key] = kept;
    if (folder_.empty()) return;
    ::mkdir(folder_.c_str(), 0755); // the data folder may not exist before the first save
    std::string problem;
    // Cutting a value by bytes can split a UTF-8 character; without the replace handler, dump
    // would throw on it.
    const std::string text = nlohmann::json(values_).dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    if (!replaceFile(path_, text + "\n", problem) && !failureReported_) {
        failureReported_ = true;
        report_(problem + "; the setting holds for this launch only");
    }
}

} // namespace gw

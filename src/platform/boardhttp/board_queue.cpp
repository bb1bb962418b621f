/*
 * Keeps unsent runs in memory and mirrors them in one JSON file. The constructor loads the file;
 * add() and remove() change runs_ and then call save(), which writes the whole list again. A run
 * is recognised by its recording bytes, not by its name or wave. A file that cannot be used is
 * renamed out of the way, and trouble goes to report_.
 */
#include "platform/boardhttp/board_queue.hpp"

#include "platform/core/base64.hpp"
#include "platform/core/file_io.hpp"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace gw {

namespace {
constexpr std::size_t kMaxFileBytes = std::size_t(96) << 20; // a thousand 15-minute games, in base64
}

// The file is read last, since load() needs path_ and report_; path_ is built from folder_ because
// the parameter has been moved from by then.
BoardQueue::BoardQueue(std::string folder, Reporter report)
    : folder_(std::move(folder)), path_(folder_ + "/board-queue.json"), report_(std::move(report)) {
    load();
}

void BoardQueue::load() {
    std::string text, problem;
    const ReadResult read = readRegularFile(path_, kMaxFileBytes, text, problem);
    if (read == ReadResult::Absent) return;
    if (read == ReadResult::Ok) {
        try {
            const nlohmann::json j = nlohmann::json::parse(text);
            if (!j.is_object() || j.value("queue", 0) != 1 || !j.contains("runs") || !j["runs"].is_array())
                throw std::runtime_error("not a board queue (version 1)");
            // Collected apart from runs_, so a bad third run leaves the queue empty rather than
            // holding the first two.
            std::vector<QueuedRun> runs;
            for (const auto& r : j["runs"]) {
                QueuedRun run;
                const auto bytes = Base64::decode(r.at("recordingBase64").get<std::string>());
                if (!bytes || bytes->empty()) throw std::runtime_error("a run's recordingBase64 is not base64");
                run.name = r.at("name").get<std::string>();
                run.wave = r.at("wave").get<int>();
                run.recording = *bytes;
                runs.push_back(std::move(run));
            }
            runs_ = std::move(runs);
            return;
        } catch (const std::exception& e) { problem = e.what(); }
    }
    // Kept aside under the first free name, never overwritten: the runs in it can still be sent by hand.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = path_ + ".damaged-" + std::to_string(n);
        struct stat st {};
        // stat() succeeding means the name is taken: with .damaged-1 present, the next try is
        // .damaged-2.
        if (::stat(aside.c_str(), &st) == 0) continue;
        if (std::rename(path_.c_str(), aside.c_str()) == 0) {
            report_(path_ + ": damaged (" + problem + "); kept aside as " + aside + ", the queue starts empty");
            return;
        }
        break;
    }
    report_(path_ + ": damaged (" + problem + ") and cannot be kept aside; the queue starts empty");
}

bool BoardQueue::save() {
    nlohmann::json runs = nlohmann::json::array();
    for (const QueuedRun& r : runs_)
        runs.push_back({{"name", r.name}, {"wave", r.wave}, {"recordingBase64", Base64::encode(r.recording)}});
    std::string problem;
    ::mkdir(folder_.c_str(), 0755); // the data folder may not exist before the first game
    // An empty queue is stored as no file, which load() reads as Absent; ENOENT means it was gone
    // already.
    if (runs_.empty()) {
        if (std::remove(path_.c_str()) == 0 || errno == ENOENT) return true;
        report_(path_ + ": cannot be removed");
        return false;
    }
    if (replaceFile(path_, nlohmann::json{{"queue", 1}, {"runs", runs}}.dump() + "\n", problem)) return true;
    report_(problem);
    return false;
}

bool BoardQueue::add(const QueuedRun& run) {
    // The same bytes under another name or wave count as the same run, and the entry already there
    // stays as it is.
    for (const QueuedRun& r : runs_)
        if (r.recording == run.recording) return true;
    runs_.push_back(run);
    if (save()) return true;
    runs_.pop_back(); // not kept: the queue holds what its file holds
    return false;
}

bool BoardQueue::remove(const std::string& recording) {
    const auto it =
        std::find_if(runs_.begin(), runs_.end(), [&](const QueuedRun& r) { return r.recording == recording; });
    if (it == runs_.end()) return true;
    runs_.erase(it);
    return save();
}

} // namespace gw

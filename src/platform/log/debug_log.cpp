/*
 * Sends lines to stderr and to the sinks as two separate decisions: the quiet and verbose flags
 * affect stderr alone. A sink may itself write a line, so writes can nest, and writeDepth_ counts
 * the levels. While it is above zero, removals only mark their entries and additions go to the end
 * of the list.
 */
#include "platform/log/debug_log.hpp"

#include <algorithm>
#include <cstdio>

namespace gw {

void DebugLog::write(std::string_view line) {
    if (!quiet_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    toSinks(line);
}

void DebugLog::diagnostic(std::string_view line) {
    if (verbose_ && !quiet_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    toSinks(line);
}

void DebugLog::aside(std::string_view line) {
    if (verbose_ && !quiet_) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
}

void DebugLog::toSinks(std::string_view line) { // Leaves the write (and compacts) even when a sink throws.
    struct Depth {
        DebugLog& log;
        explicit Depth(DebugLog& l) : log(l) { ++log.writeDepth_; }
        ~Depth() {
            // A sink that writes creates a second Depth inside the first; only the outermost,
            // taking the count from 1 to 0, compacts the list.
            if (--log.writeDepth_ == 0) log.dropRemoved();
        }
    } depth(*this);
    // Only the sinks present when the line started; indices stay valid because nothing is erased here.
    const std::size_t count = sinks_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // A sink that ran earlier for this same line may have removed this one.
        if (sinks_[i].removed) continue;
        const std::shared_ptr<Sink> sink = sinks_[i].sink;
        (*sink)(line);
    }
}

int DebugLog::addSink(Sink sink) {
    const int id = nextId_++;
    sinks_.push_back(Entry{id, std::make_shared<Sink>(std::move(sink)), false});
    return id;
}

void DebugLog::removeSink(int id) {
    for (Entry& e : sinks_) {
        if (e.id == id) e.removed = true;
    }
    if (writeDepth_ == 0) dropRemoved();
}

void DebugLog::dropRemoved() {
    sinks_.erase(std::remove_if(sinks_.begin(), sinks_.end(), [](const Entry& e) { return e.removed; }), sinks_.end());
}

} // namespace gw

#pragma once
// The debug log: one text line per call, to stderr (unless quiet) and to every attached sink;
// the game's diagnostic lines reach stderr only when verbose.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class DebugLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    /// Writes one line (no level, no prefix) to stderr and the sinks; sinks may add or remove sinks.
    void write(std::string_view line);
    /// Writes one of the game's own diagnostic lines ("Current: 3", "testAttack"): to the sinks
    /// (the trace), and to stderr only when verbose; a player's terminal is not the game's log.
    void diagnostic(std::string_view line);
    /// A line about what the game's device does beside the game (the leaderboard's answers): to
    /// stderr when verbose, never to the sinks, so a window's trace stays what its replay traces.
    void aside(std::string_view line);

    /// Adds a sink; returns its id for removeSink(). A sink added during a write gets the next line.
    int addSink(Sink sink);
    /// Removes a sink, also from inside a sink; it gets no further line. Unknown ids are ignored.
    void removeSink(int id);

    /// Quiet: nothing goes to stderr; sinks still get every line.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    bool quiet() const { return quiet_; }
    /// Verbose: the game's diagnostic lines go to stderr too (unless quiet).
    void setVerbose(bool verbose) { verbose_ = verbose; }

private:
    // Shared so that a sink removed (or the list grown) while it runs stays alive until it returns.
    struct Entry {
        int id;
        std::shared_ptr<Sink> sink;
        bool removed;
    };
    void dropRemoved();

    std::vector<Entry> sinks_;
    int writeDepth_ = 0; // removals inside a write are only marked; the list is compacted afterwards
    int nextId_ = 1;
    bool quiet_ = false;
    bool verbose_ = false;

    void toSinks(std::string_view line);
};

} // namespace gw

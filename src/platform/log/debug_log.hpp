#pragma once
// The debug log: one text line per call, to stderr (unless quiet) and to every attached sink.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class DebugLog {
public:
    using Sink = std::function<void(std::string_view line)>;

    /// Writes one line (no level, no prefix) to stderr and the sinks.
    void write(std::string_view line);

    /// Adds a sink; returns its id for removeSink().
    int addSink(Sink sink);
    void removeSink(int id);

    /// Quiet: nothing goes to stderr; sinks still get every line.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    bool quiet() const { return quiet_; }

private:
    struct Entry { int id; Sink sink; };
    std::vector<Entry> sinks_;
    int nextId_ = 1;
    bool quiet_ = false;
};

} // namespace gw

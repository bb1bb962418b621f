#pragma once
// The `watch` subcommand: a recording played in a window (see WatchApp for the keys).

#include "platform/app/windowed/watch_app.hpp"

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace game {

class WatchCommand {
public:
    /// Adds the subcommand to `app`; `executable` is argv[0] (to find the scenes and sprites).
    WatchCommand(CLI::App& app, const std::string& executable);
    bool parsed() const;
    /// Reads the recording and watches it until the window closes; the exit code.
    int run(std::ostream& err);

private:
    CLI::App* command_ = nullptr;
    gw::WatchOptions options_;
    std::string file_;
    std::string sceneDir_;
    std::string screen_ = "1280x720";
    long frame_ = -1;
};

} // namespace game

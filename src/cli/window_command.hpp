#pragma once
// The windowed game: the options of the command line without a subcommand.

#include "platform/app/windowed/windowed_options.hpp"

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace game {

class WindowCommand {
public:
    /// Adds the top-level options to `app`; `executable` is argv[0] (to find the scenes and sprites).
    WindowCommand(CLI::App& app, const std::string& executable);
    /// Opens the window and plays until it closes; the exit code.
    int run(std::ostream& err);

private:
    std::string executable_;
    gw::WindowedOptions options_;
    std::string screen_ = "1280x720";
};

} // namespace game

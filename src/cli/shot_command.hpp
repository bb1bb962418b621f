#pragma once
// The `shot` subcommand: a scene run headless, then its frame drawn into a PNG.

#include "platform/app/windowed/shot_runner.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace game {

class ShotCommand {
public:
    /// Adds the subcommand to `app`; `executable` is argv[0] (to find the scenes and sprites).
    ShotCommand(CLI::App& app, const std::string& executable);
    bool parsed() const;
    /// Checks what the options say together and draws the frame; the exit code.
    int run(std::ostream& err);

private:
    std::string executable_;
    CLI::App* command_ = nullptr;
    gw::ShotOptions options_;
    std::string screen_ = "1280x720";
    std::vector<std::string> sets_;
    std::string board_;
};

} // namespace game

#pragma once
// The `sim` subcommand: a scene run headless, as fast as the CPU allows (see the README).

#include "platform/app/headless/headless_runner.hpp"

#include <iosfwd>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

namespace game {

class SimCommand {
public:
    /// Adds the subcommand to `app`; `executable` is argv[0] (to find the scenes).
    SimCommand(CLI::App& app, const std::string& executable);
    bool parsed() const;
    /// The subcommand's usage, for a wrong command line.
    std::string help() const;
    /// Checks what the options say together and runs it; the exit code.
    int run(std::ostream& out, std::ostream& err);

private:
    /// Fills the run's settings that need more than one option; false after a message on `err`.
    bool settle(std::ostream& err);
    bool settleAutoplay(std::ostream& err);
    bool outputsSpareInputs(std::ostream& err) const;
    bool settleDaily(std::ostream& err);
    /// Writes `message` and the usage on `err`; false.
    bool refuse(std::ostream& err, const std::string& message) const;

    CLI::App* command_ = nullptr;
    CLI::Option* autoplayOption_ = nullptr;
    CLI::Option* replayOption_ = nullptr;
    std::string executable_;
    gw::HeadlessOptions options_;
    std::string screen_ = "1280x720";
    std::vector<std::string> sets_;
    std::string autoplay_;
    std::string daily_;
    int scene_ = -1;
    long frames_ = -1;
    double seconds_ = -1;
    bool noSummary_ = false;
};

} // namespace game

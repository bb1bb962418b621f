#pragma once
// The `lab` subcommand of the gravewatch executable:
//   gravewatch lab SWEEP --out DIR [--jobs N] [--shard K/N] [--quiet] [--scene-dir DIR]
//   gravewatch lab SWEEP --check       (checks it, prints its size)

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace game {

class LabCommand {
public:
    /// Adds the subcommand to `app`; `executable` is argv[0] (to find the scenes).
    LabCommand(CLI::App& app, const std::string& executable);
    bool parsed() const;
    /// Runs what was parsed; the exit code.
    int run(std::ostream& err) const;

private:
    std::string executable_;
    CLI::App* command_ = nullptr;
    std::string sweepFile_, outDir_, sceneDir_, shard_ = "1/1";
    unsigned jobs_ = 0;
    bool quiet_ = false;
    bool checkOnly_ = false;
};

} // namespace game

#pragma once
// The `lab` subcommand of the gravewatch executable:
//   gravewatch lab SWEEP --out DIR [--jobs N] [--shard K/N] [--quiet] [--scene-dir DIR]
//   gravewatch lab SWEEP --check       (checks it, prints its size)
//   gravewatch lab --resume DIR        (continues an interrupted run)
//   gravewatch lab --record-row N --from RESULT --out FILE   (one game of a result, recorded)

#include <iosfwd>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace game {

struct LabRunOptions;

class LabCommand {
public:
    /// Adds the subcommand to `app`; `executable` is argv[0] (to find the scenes).
    LabCommand(CLI::App& app, const std::string& executable);
    bool parsed() const;
    /// Runs what was parsed; the exit code.
    int run(std::ostream& err) const;

private:
    int runParsed(std::ostream& err) const;
    /// The sweep file with the command line's --players, --seeds, --set and --grid applied.
    bool readSweep(struct Sweep& sweep, std::vector<std::string>& errors) const;
    /// "about N s on T threads (...)": a few games played to time them.
    static std::string estimateTime(const struct Sweep& sweep, const std::string& sceneDir, unsigned jobs);
    struct LabRunOptions options() const;

    std::string executable_;
    CLI::App* command_ = nullptr;
    std::string sweepFile_, outDir_, sceneDir_, shard_ = "1/1", resumeDir_, rowsFrom_;
    std::vector<std::string> players_, sets_, grids_;
    std::string seeds_, from_;
    std::optional<std::uint64_t> recordRow_;
    bool replace_ = false;
    unsigned jobs_ = 0;
    bool quiet_ = false;
    bool checkOnly_ = false;
};

} // namespace game

#pragma once
// `gravewatch lab`: plays a sweep (or one shard of it) and writes its results into a folder:
//   games.csv, waves.csv   the rows (see result_csv.hpp)
//   sweep.json             the sweep file as it was, so a result says what made it
//   shard.json             which part of the sweep this is (only for --shard)

#include "lab/sweep.hpp"

#include <iosfwd>
#include <string>

namespace game {

struct LabRunOptions {
    std::string sceneDir;
    std::string outDir;
    unsigned jobs = 0;        ///< threads; 0: one per core
    Shard shard;              ///< 1/1: the whole sweep
    bool quiet = false;       ///< no progress bar, no closing line
    bool progressBar = false; ///< draw the bar (stderr is a terminal)
};

/// Exit code: 0 every game played and the files written, 1 a game could not be played or a file
/// not written, 2 bad input (the sweep's shard is empty).
int runSweep(const Sweep& sweep, const LabRunOptions& options, std::ostream& err);

} // namespace game

#pragma once
// `gravewatch lab`: plays a sweep (or one shard of it) and writes its result folder:
//   games.csv, waves.csv   the rows (see result_csv.hpp)
//   sweep.json             the sweep file as it was
//   shard.json             which part of the sweep this is (only for --shard)
//   result.json            what made it: the build's commit, SHA-256 of the sweep, of each scene
//                          file and input script it played, of the two row files; which games
// Everything is written into DIR.part and renamed DIR when complete (see result_folder.hpp); the
// scene files and scripts are read once, before the first game, and every game plays that copy.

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
    bool replace = false;     ///< --replace: a lab result already in outDir is replaced at the end
    std::string rowsFrom;     ///< --rows-from: finished rows (games.csv, waves.csv) taken from this folder
};

/// Exit code: 0 every game played and the files written, 1 a game could not be played (its row
/// says why) or a file not written, 2 bad input (an empty shard, a folder that holds files).
int runSweep(const Sweep& sweep, const LabRunOptions& options, std::ostream& err);

/// Continues the run interrupted in outDir.part (`sweep` and `shard` come from there): refused
/// with exit 2 when this build, the scene files or the scripts are not those it began with.
int resumeSweep(const LabRunOptions& options, std::ostream& err);

/// `--record-row N --from RESULT --out FILE`: plays game N of the result again, recorded into FILE
/// (for `gravewatch sim --replay`), and checks its row against the result's. Exit 0 when the rows
/// agree, 1 when they do not or the game fails, 2 when the result or the scenes do not fit.
int recordRow(const LabRunOptions& options, std::uint64_t game, const std::string& result, std::ostream& err);

} // namespace game

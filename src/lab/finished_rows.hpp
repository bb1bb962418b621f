#pragma once
// The rows of games already finished, taken from an interrupted run's files (or from rows merged
// elsewhere, as tools/lab_dask.py does): the longest run of whole games from the first one, each
// row checked against the sweep (its game number, seed, player and values), so that rows of
// another sweep or a torn last line are never carried over.

#include "lab/result_csv.hpp"

#include <cstdint>
#include <string>

namespace game {

class FinishedRows {
public:
    /// Keeps what is whole of `games` and `waves` (the two files' text) for games from `first`
    /// up to `last`. False, with `problem`, when a header is not this sweep's.
    bool take(const ResultCsv& csv, std::uint64_t first, std::uint64_t last, const std::string& games,
              const std::string& waves, std::string& problem);

    std::string games, waves; ///< the text kept, headers included
    std::uint64_t next = 0;   ///< the first game not finished
    std::uint64_t failed = 0; ///< rows kept that say `error`
    std::uint64_t firstFailed = 0;
};

} // namespace game

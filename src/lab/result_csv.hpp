#pragma once
// The balance lab's result rows as CSV:
//   games.csv  one row a game: game, seed, player, one column per swept value, end, wave,
//              game_time, interstitials, killed_<kind>..., health_lost_per_wave ("0 0 1 2": waves 1, 2, ...),
//              error (why a game with end `error` could not be played; empty otherwise)
//   waves.csv  one row per game and wave: game, seed, player, swept values, wave,
//              spawned_<kind>..., killed_<kind>..., leaked_<kind>..., health_lost
// A row depends only on its game, so rows of shards put together in game order make the same
// files as one run of the whole sweep.

#include "lab/game_record.hpp"
#include "lab/sweep.hpp"

#include <string>

namespace game {

class ResultCsv {
public:
    explicit ResultCsv(const Sweep& sweep) : sweep_(sweep) {}

    std::string gamesHeader() const;
    std::string wavesHeader() const;
    /// Appends the game's row to `games` and its wave rows to `waves`.
    void append(const GameRecord& record, std::string& games, std::string& waves) const;

    /// The first columns of a game's rows: game, seed, player, the swept values.
    std::string prefix(std::uint64_t index) const;

private:
    std::string header(const char* tail) const;

    const Sweep& sweep_;
};

/// A CSV field: quoted when it holds a comma, a quote or a line break.
std::string csvField(const std::string& text);

} // namespace game

#pragma once
// Plays one game of a sweep headless (the runner of `gravewatch sim`) and returns its record.

#include "lab/game_record.hpp"
#include "lab/sweep.hpp"

#include <string>

namespace game {

/// Game `index` of `sweep`, with the scenes of `sceneDir`. Never throws for a bad game: a game
/// that cannot start comes back with End::Error and the reason. With `recordFile`, the game is
/// also written there as a recording that `gravewatch sim --replay` plays.
GameRecord playLabGame(const Sweep& sweep, const std::string& sceneDir, std::uint64_t index,
                       const std::string& recordFile = "");

} // namespace game

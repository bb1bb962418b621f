#pragma once
// Shared by the fuzz targets that build scenes of the game: its types, and contract violations
// inside hooks caught and logged as in a release build (what the targets look for is memory
// faults, undefined behaviour and loader crashes).

#include "game/game_types.hpp"
#include "platform/core/engine_types.hpp"

#include <cstdlib>

namespace gw::fuzz {

inline void prepareGame() {
    gw::registerEngineTypes();
    game::registerGameTypes();
    ::setenv("GW_CONTRACT_THROWS", "1", 1);
}

} // namespace gw::fuzz

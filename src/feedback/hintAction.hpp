#pragma once
// What a first-game hint waits for the player to do before it gives way to the next one.

#include "platform/core/field_codec.hpp"

#include <cstdint>

namespace game {

enum class hintAction : std::int32_t { none = 0, attack = 1, move = 2, climb = 3, swap = 4 };

} // namespace game

GW_ENUM_NAMES(game::hintAction, "none", "attack", "move", "climb", "swap");

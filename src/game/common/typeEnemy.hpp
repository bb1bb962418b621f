/*
 * Numbers the enemy kinds 0 to 3 and names them in that order.
 */
#pragma once
// The enemy kinds.

#include "platform/core/field_codec.hpp"

#include <cstdint>

namespace game {

enum class typeEnemy : std::int32_t { boy = 0, girl = 1, frightened = 2, punk = 3 };

} // namespace game

GW_ENUM_NAMES(game::typeEnemy, "boy", "girl", "frightened", "punk");

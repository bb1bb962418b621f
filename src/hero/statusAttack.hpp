#pragma once
// The attack button's states: after a press of Attack, while the hold timer runs, after a swap.

#include "platform/core/field_codec.hpp"

#include <cstdint>

namespace game {

enum class statusAttack : std::int32_t { isAttackOne = 0, timerChangeMoreAttack = 1, none = 2 };

} // namespace game

GW_ENUM_NAMES(game::statusAttack, "isAttackOne", "timerChangeMoreAttack", "none");

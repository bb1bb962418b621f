#pragma once
// The attack button's states: after a press of Attack, while the hold timer runs, after a swap.

#include "platform/core/field_codec.hpp"

#include <cstdint>

enum class statusAttack : std::int32_t { isAttackOne = 0, timerChangeMoreAttack = 1, none = 2 };

GW_ENUM_NAMES(statusAttack, "isAttackOne", "timerChangeMoreAttack", "none");

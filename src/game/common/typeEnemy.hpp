#pragma once
// The enemy kinds.

#include "platform/core/field_codec.hpp"

#include <cstdint>

enum class typeEnemy : std::int32_t { boy = 0, girl = 1, frightened = 2, punk = 3 };

GW_ENUM_NAMES(typeEnemy, "boy", "girl", "frightened", "punk");

#pragma once
// The hero classes.

#include "platform/core/field_codec.hpp"

#include <cstdint>

namespace game {

enum class classCharacter : std::int32_t { Archer = 0, Mage = 1, Warrior = 2 };

} // namespace game

GW_ENUM_NAMES(game::classCharacter, "Archer", "Mage", "Warrior");

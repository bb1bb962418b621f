#pragma once
// The hero classes.

#include "platform/core/field_codec.hpp"

#include <cstdint>

enum class classCharacter : std::int32_t { Archer = 0, Mage = 1, Warrior = 2 };

GW_ENUM_NAMES(classCharacter, "Archer", "Mage", "Warrior");

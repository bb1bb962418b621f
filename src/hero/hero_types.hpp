#pragma once
// Makes the component types of src/hero/ (the heroes, their control, attacks and selection) known by name to scene files, with
// their scene contract checks. Called once for the process, by registerGameTypes.

namespace game {

void registerHeroTypes();

} // namespace game

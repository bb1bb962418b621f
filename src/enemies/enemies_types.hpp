#pragma once
// Makes the component types of src/enemies/ (the enemy record and locomotion) known by name to scene files, with
// their scene contract checks. Called once for the process, by registerGameTypes.

namespace game {

void registerEnemiesTypes();

} // namespace game

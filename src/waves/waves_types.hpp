#pragma once
// Makes the component types of src/waves/ (the wave director) known by name to scene files, with
// their scene contract checks. Called once for the process, by registerGameTypes.

namespace game {

void registerWavesTypes();

} // namespace game

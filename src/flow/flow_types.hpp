#pragma once
// Makes the component types of src/flow/ (the game manager, the timed pause, the sound icon) known by name to scene files, with
// their scene contract checks. Called once for the process, by registerGameTypes.

namespace game {

void registerFlowTypes();

} // namespace game

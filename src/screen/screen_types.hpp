#pragma once
// Makes the component types of src/screen/ (the interstitials, the screen-fit sprites) known by name to scene files, with
// their scene contract checks. Called once for the process, by registerGameTypes.

namespace game {

void registerScreenFitTypes();

} // namespace game

#pragma once
// Makes the component types of src/feedback/ (what a player sees and hears of the game) known by name to scene files, with
// their scene contract checks. Called once for the process, by registerGameTypes.

namespace game {

void registerFeedbackTypes();

} // namespace game

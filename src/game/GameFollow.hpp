#pragma once
// What a window needs to know of the game to keep its recordings: the wave being played and
// whether the game is over (the window, `watch` and the browser share it).

#include "platform/app/windowed/windowed_options.hpp"

namespace game {

/// Fills `options.waveOf` and `options.gameOver` from the running scene's game manager, and
/// `options.botNamed` with the built-in player.
void followGames(gw::WindowedOptions& options);

} // namespace game

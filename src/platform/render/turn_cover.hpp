#pragma once
// Engine-internal: what a window taller than wide shows instead of the game: the graveyard is wide, so an upright
// screen would see a sliver of hill with neither stone nor hero. A phone turned sideways and the
// words "Turn your phone sideways to play", as the phone page shows them; the game waits behind.

struct SDL_Renderer;

namespace gw {

class TextRenderer;

/// True when a drawable of `width` x `height` pixels is to be covered.
inline bool needsTurnCover(int width, int height) { return height > width; }

/// Draws the cover over the whole `width` x `height` drawable.
void drawTurnCover(SDL_Renderer* renderer, TextRenderer& text, int width, int height);

} // namespace gw

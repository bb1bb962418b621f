#pragma once
// Engine-internal: filled shapes on an SDL renderer, in screen pixels: rectangles, circles and the radial fill of
// a gauge (a textured or plain pie that grows clockwise from twelve o'clock).

#include "platform/core/math.hpp"
#include "platform/ui/ui_rect.hpp"

struct SDL_Renderer;
struct SDL_Texture;

namespace gw {

/// A rectangle in one colour (alpha-blended).
void fillRect(SDL_Renderer* renderer, const ScreenRect& rect, Color color);
/// A disc in one colour.
void fillCircle(SDL_Renderer* renderer, Vec2 centre, float radius, Color color);
/// The part of `rect` swept clockwise from twelve o'clock through `fill` (0..1) of a full turn,
/// textured with `texture` (tinted by `color`) or, without one, in `color`.
void fillRadial(SDL_Renderer* renderer, SDL_Texture* texture, const ScreenRect& rect, Color color, float fill,
                const ScreenRect& uv = {0, 0, 1, 1});

} // namespace gw

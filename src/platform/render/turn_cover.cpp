/*
 * Fills the whole target with one opaque colour, then draws a phone lying on its side and a
 * centred message below it. Sizes come from the width, with lower limits for narrow windows, while
 * the height only decides where the group of phone, gap and words starts.
 */
#include "platform/render/turn_cover.hpp"

#include "platform/render/text_renderer.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
constexpr Color kBackground{0x1a, 0x12, 0x26, 0xff};
constexpr Color kInk{0xe8, 0xe4, 0xc8, 0xff};
constexpr const char* kMessage = "Turn your phone sideways to play";

// An outline of `thickness` pixels just inside `r`.
void outline(SDL_Renderer* renderer, const SDL_FRect& r, float thickness) {
    // The strips overlap at the corners, which leaves no mark because the caller turns blending
    // off first.
    const SDL_FRect sides[] = {{r.x, r.y, r.w, thickness},
                               {r.x, r.y + r.h - thickness, r.w, thickness},
                               {r.x, r.y, thickness, r.h},
                               {r.x + r.w - thickness, r.y, thickness, r.h}};
    SDL_RenderFillRectsF(renderer, sides, 4);
}
} // namespace

void drawTurnCover(SDL_Renderer* renderer, TextRenderer& text, int width, int height) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, kBackground.r, kBackground.g, kBackground.b, 255);
    SDL_RenderClear(renderer);

    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The phone, already turned: as wide as a fifth of the screen's width, drawn above the words.
    const float phoneW = std::round(std::max(48.0f, w * 0.2f));
    const float phoneH = std::round(phoneW * 0.5f);
    const float stroke = std::max(2.0f, std::round(phoneW / 16));
    const float textPx = std::max(16.0f, std::round(w / 18));
    const float gap = textPx;
    // Centres phone, gap and text box as one block. For 400 x 800: phone 80 x 40, text and gap 22,
    // block 40 + 22 + 55 = 117, so top is 342.
    const float top = std::round((h - (phoneH + gap + textPx * 2.5f)) * 0.5f);
    SDL_SetRenderDrawColor(renderer, kInk.r, kInk.g, kInk.b, 255);
    const SDL_FRect phone{std::round((w - phoneW) * 0.5f), top, phoneW, phoneH};
    outline(renderer, phone, stroke);
    const SDL_FRect button{phone.x + phoneW - stroke * 3, phone.y + (phoneH - stroke * 2) * 0.5f, stroke, stroke * 2};
    SDL_RenderFillRectF(renderer, &button);

    const float margin = std::max(16.0f, w * 0.08f);
    // The box height repeats the 2.5 text heights counted in `top`; change both together or the
    // block drifts off centre.
    text.draw(kMessage, ScreenRect{margin, top + phoneH + gap, w - 2 * margin, textPx * 2.5f}, textPx, kInk,
              TextAlign::Center);
}

} // namespace gw

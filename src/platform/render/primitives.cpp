/*
 * Draws filled shapes straight through an SDL renderer: rectangles with the plain fill call, discs
 * and pies as triangle fans around a centre vertex. Empty or fully transparent shapes are skipped.
 * An untextured draw sets the renderer's blend mode and leaves it set.
 */
#include "platform/render/primitives.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace gw {

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr int kSteps = 64;

SDL_Color sdl(Color c) { return {c.r, c.g, c.b, c.a}; }
} // namespace

void fillRect(SDL_Renderer* renderer, const ScreenRect& rect, Color color) {
    if (color.a == 0 || rect.w <= 0 || rect.h <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    const SDL_FRect r{rect.x, rect.y, rect.w, rect.h};
    SDL_RenderFillRectF(renderer, &r);
}

void fillCircle(SDL_Renderer* renderer, Vec2 centre, float radius, Color color) {
    if (color.a == 0 || radius <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    std::array<SDL_Vertex, kSteps + 1> v{};
    std::array<int, kSteps * 3> index{};
    v[0] = {{centre.x, centre.y}, sdl(color), {0, 0}};
    for (int i = 0; i < kSteps; ++i) {
        const float a = 2 * kPi * static_cast<float>(i) / kSteps;
        v[static_cast<std::size_t>(i + 1)] = {
            {centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, sdl(color), {0, 0}};
        index[static_cast<std::size_t>(i * 3)] = 0;
        index[static_cast<std::size_t>(i * 3 + 1)] = i + 1;
        // The last triangle closes the disc on the first rim vertex: for i = 63, 64 % 64 + 1 = 1.
        index[static_cast<std::size_t>(i * 3 + 2)] = (i + 1) % kSteps + 1;
    }
    SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), index.data(),
                       static_cast<int>(index.size()));
}

void fillRadial(SDL_Renderer* renderer, SDL_Texture* texture, const ScreenRect& rect, Color color, float fill,
                const ScreenRect& uv) {
    fill = std::clamp(fill, 0.0f, 1.0f);
    if (fill <= 0 || rect.w <= 0 || rect.h <= 0 || color.a == 0) return;
    // A texture brings its own blend mode; only the plain pie takes the renderer's.
    if (!texture) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    const float hw = rect.w * 0.5f, hh = rect.h * 0.5f;
    const Vec2 c{rect.x + hw, rect.y + hh};
    const float end = fill * 2 * kPi;

    // The sweep's angles: even steps plus the rectangle's corners, so the pie keeps them exactly.
    std::array<float, kSteps + 6> angles{};
    // At most 65 even steps and 4 corners are stored, 69 angles in 70 places; the clamp of `fill`
    // above keeps it so.
    std::size_t n = 0;
    const int steps = std::max(1, static_cast<int>(std::ceil(fill * kSteps)));
    for (int i = 0; i <= steps; ++i) angles[n++] = end * static_cast<float>(i) / static_cast<float>(steps);
    // The angle from twelve o'clock to the top right corner: 45 degrees for a square, whose other
    // corners lie at 135, 225 and 315.
    const float k = std::atan2(hw, hh);
    for (float corner : {k, kPi - k, kPi + k, 2 * kPi - k})
        if (corner < end) angles[n++] = corner;
    // The corners were appended after the steps, and the fan needs its rim points in sweep order.
    std::sort(angles.begin(), angles.begin() + static_cast<std::ptrdiff_t>(n));

    std::array<SDL_Vertex, kSteps + 7> v{};
    std::array<int, (kSteps + 6) * 3> index{};
    const SDL_Color col = sdl(color);
    v[0] = {{c.x, c.y}, col, {uv.x + uv.w * 0.5f, uv.y + uv.h * 0.5f}};
    for (std::size_t i = 0; i < n; ++i) {
        // Clockwise from twelve o'clock on a screen whose y grows downwards.
        const float dx = std::sin(angles[i]), dy = -std::cos(angles[i]);
        // The ray ends at whichever side it meets first; one nearly parallel to a side gets a huge
        // distance there, so the other side decides. At 45 degrees in a square of half width 10
        // both give about 14.1, the corner.
        const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                                 std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
        const float px = c.x + dx * t, py = c.y + dy * t;
        v[i + 1] = {{px, py}, col, {uv.x + uv.w * (px - rect.x) / rect.w, uv.y + uv.h * (py - rect.y) / rect.h}};
    }
    int triangles = 0;
    // The fan stays open: n rim points make n - 1 triangles, and at a full turn the first and last
    // points meet at the top.
    for (std::size_t i = 1; i < n; ++i) {
        index[static_cast<std::size_t>(triangles * 3)] = 0;
        index[static_cast<std::size_t>(triangles * 3 + 1)] = static_cast<int>(i);
        index[static_cast<std::size_t>(triangles * 3 + 2)] = static_cast<int>(i + 1);
        ++triangles;
    }
    SDL_RenderGeometry(renderer, texture, v.data(), static_cast<int>(n + 1), index.data(), triangles * 3);
}

} // namespace gw

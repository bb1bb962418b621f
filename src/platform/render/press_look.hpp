#pragma once
// Engine-internal: how a held button looks: it and everything on it draw a little smaller, towards the button's
// centre, and darker, so a finger (or a held key) sees its press taken before anything happens.

#include "platform/core/math.hpp"
#include "platform/ui/ui_rect.hpp"

namespace gw {

inline constexpr float kPressedScale = 0.92f;
inline constexpr float kPressedShade = 0.7f;

/// A widget's rectangle on a held button whose own rectangle is `button`.
inline ScreenRect pressedRect(const ScreenRect& r, const ScreenRect& button) {
    const Vec2 c = button.centre();
    return {c.x + (r.x - c.x) * kPressedScale, c.y + (r.y - c.y) * kPressedScale, r.w * kPressedScale,
            r.h * kPressedScale};
}

/// A widget's colour on a held button (alpha kept).
inline Color pressedColor(Color c) {
    auto shade = [](unsigned char v) { return static_cast<unsigned char>(v * kPressedShade + 0.5f); };
    return {shade(c.r), shade(c.g), shade(c.b), c.a};
}

} // namespace gw

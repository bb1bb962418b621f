#pragma once
// A canvas roots a tree of widgets. A screen canvas lays its widgets out against a reference
// resolution and scales to the real screen; a world canvas (health bars) lives in world space.
//
// Screen layout rule ("fit"): one uniform scale, min(screenW / refW, screenH / refH), so a layout
// made for the reference never leaves the screen and never stretches; anchors are fractions of
// the real screen (or of the parent widget), so corner widgets stay in their corners whatever
// the aspect ratio, and only the free space between them grows.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/screen/screen.hpp"
#include "platform/ui/ui_rect.hpp"

#include <cstdint>

namespace gw {

enum class CanvasMode { Screen, World };

class Canvas final : public Component {
    GW_COMPONENT(Canvas)
public:
    static void reflect(TypeBuilder<Canvas>& t);

    CanvasMode mode() const { return mode_; }
    /// The screen size the layout was made for, in pixels.
    Vec2 referenceResolution() const { return referenceResolution_; }
    /// Draw order (higher on top): among screen canvases; for a world canvas, its place among
    /// the sprites, as a sprite's sortingOrder (ties: further from the camera first).
    int sortOrder() const { return sortOrder_; }
    /// Reference pixels to screen pixels on a screen of this size (1 when either size is not positive).
    float scale(int screenWidth, int screenHeight) const;

    /// What a screen canvas lays its widgets out in: the screen less its safe-area insets; the
    /// whole screen when the insets would leave no room. The scale follows this area's size.
    static ScreenRect layoutArea(int screenWidth, int screenHeight, const SafeInsets& insets);
    /// The scale inside a layout area.
    float scale(const ScreenRect& area) const { return scale(static_cast<int>(area.w), static_cast<int>(area.h)); }

private:
    CanvasMode mode_ = CanvasMode::Screen;
    Vec2 referenceResolution_{1280, 720};
    std::int32_t sortOrder_ = 0;
};

} // namespace gw

GW_ENUM_NAMES(gw::CanvasMode, "screen", "world");

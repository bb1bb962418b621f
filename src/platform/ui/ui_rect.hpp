#pragma once
// Where a widget sits on its screen canvas: an anchor on the screen (0..1, origin bottom-left),
// an offset and a size in reference pixels, and a pivot within the widget (0..1).
// On a world canvas the object's own world position places the widget and size is in world units.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

namespace gw {

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0; // screen pixels, origin top-left
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

class UiRect final : public Component {
    GW_COMPONENT(UiRect)
public:
    static void reflect(TypeBuilder<UiRect>& t);

    Vec2 anchor() const { return anchor_; }
    Vec2 offset() const { return offset_; }
    Vec2 size() const { return size_; }
    Vec2 pivot() const { return pivot_; }
    /// The widget's rectangle on a screen of the given size (screen canvases only).
    ScreenRect screenRect(int screenWidth, int screenHeight) const;

private:
    Vec2 anchor_{0.5f, 0.5f};
    Vec2 offset_;
    Vec2 size_{100, 100};
    Vec2 pivot_{0.5f, 0.5f};
};

} // namespace gw

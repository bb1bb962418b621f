#pragma once
// Where a widget sits. On a screen canvas: an anchor in the parent's rectangle (0..1, origin
// bottom-left; the parent is the nearest ancestor UiRect below the canvas, else the whole
// screen), an offset (x right, y up) and a size in reference pixels scaled by the canvas
// (see Canvas), and a pivot within the widget (0..1, origin bottom-left) that the anchor point
// plus offset lands on. On a world canvas the object's world position plus the offset places
// the pivot, and offset and size are in world units.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/shared_fields.hpp"
#include "platform/core/type_builder.hpp"

namespace gw {

class Canvas;

struct ScreenRect {
    float x = 0, y = 0, w = 0, h = 0; // screen pixels, origin top-left
    bool contains(float px, float py) const { return px >= x && px < x + w && py >= y && py < y + h; }
    Vec2 centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class UiRect final : public Component {
    GW_COMPONENT(UiRect)
public:
    static void reflect(TypeBuilder<UiRect>& t);

    Vec2 anchor() const { return layout_->anchor; }
    Vec2 offset() const { return layout_->offset; }
    Vec2 size() const { return layout_->size; }
    Vec2 pivot() const { return layout_->pivot; }

    /// The widget's rectangle in screen pixels on a screen of the given size: laid out on a screen
    /// canvas, projected through the main camera on a world canvas; empty without a canvas.
    ScreenRect screenRect(int screenWidth, int screenHeight) const;
    /// This widget's rectangle inside `parent` (screen pixels) at a canvas scale: the layout rule.
    ScreenRect place(const ScreenRect& parent, float scale) const;
    /// The world-space box of a world-canvas widget: x, y its bottom-left corner, w, h its size.
    ScreenRect worldBox() const;
    /// The nearest canvas at or above this widget's object, or null.
    const Canvas* canvas() const;

private:
    // Set by the scene and never changed after: every clone of a template shares them.
    struct Layout {
        Vec2 anchor{0.5f, 0.5f};
        Vec2 offset;
        Vec2 size{100, 100};
        Vec2 pivot{0.5f, 0.5f};
    };
    SharedFields<Layout> layout_;
};

} // namespace gw

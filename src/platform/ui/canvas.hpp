#pragma once
// A canvas roots a tree of widgets. A screen canvas lays its widgets out against a reference
// resolution and scales to the real screen; a world canvas (health bars) lives in world space.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

namespace gw {

enum class CanvasMode { Screen, World };

class Canvas final : public Component {
    GW_COMPONENT(Canvas)
public:
    static void reflect(TypeBuilder<Canvas>& t);

    CanvasMode mode() const { return mode_; }
    /// The screen size the layout was made for, in pixels.
    Vec2 referenceResolution() const { return referenceResolution_; }
    /// Draw order among canvases (higher on top).
    int sortOrder() const { return sortOrder_; }

private:
    CanvasMode mode_ = CanvasMode::Screen;
    Vec2 referenceResolution_{1280, 720};
    int sortOrder_ = 0;
};

} // namespace gw

GW_ENUM_NAMES(gw::CanvasMode, "screen", "world");

#pragma once
// An orthographic camera centred on its object's position: orthographicSize is half the visible
// height in world units; the visible width follows the screen's aspect ratio. Screen pixels have
// their origin top-left with y down; world y points up. The main camera is the first active
// object tagged "MainCamera" that has a camera, else the first active camera.

#include "platform/core/component.hpp"
#include "platform/core/math.hpp"
#include "platform/core/type_builder.hpp"

namespace gw {

class Camera final : public Component {
    GW_COMPONENT(Camera)
public:
    static void reflect(TypeBuilder<Camera>& t);

    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float size) { orthographicSize_ = size; }
    Color background() const { return background_; }

    /// World point under a screen pixel (origin top-left) on a screen of the given size; the
    /// camera's own position on an empty screen.
    Vec2 screenToWorld(Vec2 pixel, int screenWidth, int screenHeight) const;
    /// Screen pixel of a world point.
    Vec2 worldToScreen(Vec2 world, int screenWidth, int screenHeight) const;

    /// The scene's main camera, or null.
    static Camera* main(const Scene& scene);

private:
    float orthographicSize_ = 5.0f;
    Color background_{10, 12, 30, 255};
};

} // namespace gw

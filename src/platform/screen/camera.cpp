/*
 * Converts points between screen pixels and world units for an orthographic camera, and picks the
 * scene's main camera. The two conversions undo each other when given the same screen size.
 */
#include "platform/screen/camera.hpp"

#include "platform/core/scene.hpp"

namespace gw {

GW_DEFINE_COMPONENT(Camera)

void Camera::reflect(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize_).field("background", &Camera::background_);
}

// With size 5 at the origin on 1280x720, halfW is about 8.89, so pixel (0, 0) gives (-8.89, 5).
Vec2 Camera::screenToWorld(Vec2 pixel, int screenWidth, int screenHeight) const {
    const Vec3 c = object().position();
    if (screenWidth <= 0 || screenHeight <= 0) return {c.x, c.y};
    const float halfH = orthographicSize_;
    const float halfW = halfH * static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    return {c.x + (pixel.x / static_cast<float>(screenWidth) * 2.0f - 1.0f) * halfW,
            c.y + (1.0f - pixel.y / static_cast<float>(screenHeight) * 2.0f) * halfH};
}

Vec2 Camera::worldToScreen(Vec2 world, int screenWidth, int screenHeight) const {
    const Vec3 c = object().position();
    const float halfH = orthographicSize_;
    // A zero size would make both half extents zero and divide by them below.
    if (screenWidth <= 0 || screenHeight <= 0 || halfH == 0) return {0, 0};
    const float halfW = halfH * static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    return {((world.x - c.x) / halfW + 1.0f) * 0.5f * static_cast<float>(screenWidth),
            (1.0f - (world.y - c.y) / halfH) * 0.5f * static_cast<float>(screenHeight)};
}

namespace {
const TextKey kMainCameraTag{"MainCamera"};
} // namespace

Camera* Camera::main(const Scene& scene) {
    Camera* tagged = nullptr;
    scene.forEachWithTag(kMainCameraTag, [&](SceneObject& o) {
        // A tagged object without a camera leaves this null, so the next tagged one is tried.
        if (!tagged) tagged = o.getComponent<Camera>();
    });
    return tagged ? tagged : scene.findFirst<Camera>();
}

} // namespace gw

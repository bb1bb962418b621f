/*
 * Works out the area a screen canvas lays its widgets out in and how much reference pixels grow or
 * shrink to fit it. The pointer walk and UiRect take layoutArea first and hand its result to
 * scale, so safe-area insets reduce both.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>

namespace gw {

GW_DEFINE_COMPONENT(Canvas)

void Canvas::reflect(TypeBuilder<Canvas>& t) {
    t.field("mode", &Canvas::mode_)
        .field("referenceResolution", &Canvas::referenceResolution_)
        .field("sortOrder", &Canvas::sortOrder_);
}

float Canvas::scale(int screenWidth, int screenHeight) const {
    const Vec2 ref = referenceResolution_;
    // A zero or negative reference (a bad scene value) or a minimised window must not divide by 0.
    if (!(ref.x > 0) || !(ref.y > 0) || screenWidth <= 0 || screenHeight <= 0) return 1.0f;
    // The smaller ratio wins so that both axes fit: 1600x720 against 1280x720 gives min(1.25, 1) =
    // 1, leaving spare width.
    return std::min(static_cast<float>(screenWidth) / ref.x, static_cast<float>(screenHeight) / ref.y);
}

ScreenRect Canvas::layoutArea(int screenWidth, int screenHeight, const SafeInsets& insets) {
    const int w = screenWidth - insets.left - insets.right;
    const int h = screenHeight - insets.top - insets.bottom;
    if (w <= 0 || h <= 0) return {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    return {static_cast<float>(insets.left), static_cast<float>(insets.top), static_cast<float>(w),
            static_cast<float>(h)};
}

} // namespace gw

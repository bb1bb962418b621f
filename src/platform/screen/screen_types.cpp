/*
 * Clamps each safe inset on its own, so {-4, 30, 0, 0} is stored as {0, 30, 0, 0}, and registers
 * the camera type.
 */
#include "platform/core/engine_types.hpp"
#include "platform/screen/camera.hpp"
#include "platform/screen/screen.hpp"

#include <algorithm>

namespace gw {

void Screen::setSafeInsets(SafeInsets insets) {
    insets_ = {std::max(0, insets.left), std::max(0, insets.top), std::max(0, insets.right),
               std::max(0, insets.bottom)};
}

void registerScreenTypes() { Camera::staticType(); }

} // namespace gw

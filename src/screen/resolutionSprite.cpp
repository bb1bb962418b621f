#include "screen/resolutionSprite.hpp"

#include "platform/core/engine.hpp"
#include "platform/screen/camera.hpp"

namespace game {

GW_DEFINE_COMPONENT(resolutionSprite)

void resolutionSprite::reflect(gw::TypeBuilder<resolutionSprite>&) {}

std::optional<float> resolutionSprite::sizeFor(int w, int h) {
    // Width first and exact: the same screens held in portrait match nothing. Later tests win,
    // as the three tests run in this order.
    std::optional<float> size;
    if ((w == 1280 && h == 720) || (w == 1920 && h == 1080) || (w == 2560 && h == 1440)) size = 49.0f;
    if (w == 800 && h == 480) size = 52.0f;
    if ((w == 2160 && h == 1080) || (w == 2960 && h == 1440)) size = 44.46609f;
    return size;
}

void resolutionSprite::update() {
    const gw::Screen& screen = engine().screen();
    const std::optional<float> size = sizeFor(screen.width(), screen.height());
    if (!size) return;
    // A scene without a camera has nothing to fit.
    if (gw::Camera* camera = gw::Camera::main(scene())) camera->setOrthographicSize(*size);
}

} // namespace game

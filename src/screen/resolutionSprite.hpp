#pragma once
// Camera fit: sets the main camera's orthographic size for the recognised screen sizes, every
// frame; any other screen keeps the size the scene gave the camera.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <optional>

namespace game {

class resolutionSprite final : public gw::Component {
    GW_COMPONENT(resolutionSprite)
public:
    static void reflect(gw::TypeBuilder<resolutionSprite>& t);

    /// The orthographic size for a screen of width x height pixels, or none for an unlisted screen.
    static std::optional<float> sizeFor(int width, int height);

private:
    void update() override;
};

} // namespace game

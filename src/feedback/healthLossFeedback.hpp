#pragma once
// Shows a health point lost: the tomb stone flashes, a "-1" rises from it (the points lost while
// it shows add up: "-2"), the health label pulses, a sound of its own plays and the device gives
// a short vibration (not while the sound is off: a muted phone should stay still). It watches the
// game manager's health and changes nothing of the game; all of it runs on real time, so the last
// point's feedback finishes behind the game-over panel too.

#include "feedback/labelPulse.hpp"
#include "feedback/risingText.hpp"
#include "platform/anim/sprite_renderer.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/text_label.hpp"

#include <cstdint>

namespace game {

class healthLossFeedback final : public gw::Component {
    GW_COMPONENT(healthLossFeedback)
public:
    static void reflect(gw::TypeBuilder<healthLossFeedback>& t);

    /// Real seconds the stone's flash takes.
    static constexpr double kStoneFlashSeconds = 0.45;

    gw::Ref<gw::SpriteRenderer> stone;
    gw::Ref<risingText> popup;
    gw::Ref<gw::TextLabel> healthLabel;
    gw::Ref<gw::AudioSource> sound;
    /// Milliseconds of the vibration a point lost gives (0: none).
    std::int32_t vibrateMs = 0;

private:
    void start() override;
    void update() override;
    void lost(std::int32_t points, double now);

    std::int32_t lastHealth_ = 0;
    std::int32_t shownLoss_ = 0;
    labelPulse pulse_;
};

} // namespace game

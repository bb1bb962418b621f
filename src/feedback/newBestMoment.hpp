#pragma once
// "New best!" on the game-over panel: when the stored best wave rose during this game, a moment
// after the panel opens the best-wave text gives way to a pulsing "NEW BEST!" and a cheer of its
// own plays. Real time, since the game is frozen then; it only watches the store and the game.

#include "feedback/labelPulse.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/text_label.hpp"

#include <cstdint>

namespace game {

class newBestMoment final : public gw::Component {
    GW_COMPONENT(newBestMoment)
public:
    static void reflect(gw::TypeBuilder<newBestMoment>& t);

    /// The panel's best-wave text, hidden for the moment.
    gw::Ref<gw::SceneObject> bestText;
    /// The "NEW BEST!" label (inactive until its moment).
    gw::Ref<gw::TextLabel> newBestText;
    gw::Ref<gw::AudioSource> sound;
    /// Real seconds from the game-over panel to the moment (the game-over phrase goes first).
    float delay = 1.0f;

    /// True once the moment has come in this game.
    bool shown() const { return shown_; }

private:
    void awake() override;
    void update() override;

    std::int32_t bestAtStart_ = 0;
    double overAt_ = -1;
    bool rose_ = false;
    bool shown_ = false;
    labelPulse pulse_;
};

} // namespace game

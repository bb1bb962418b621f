#pragma once
// The game-over panel's result: the wave reached, the best wave (as stored) and the enemies killed by kind
// (each kind's picture beside its count). It runs while the panel shows and only writes its texts.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/text_label.hpp"

#include <vector>

namespace game {

class gameOverResult final : public gw::Component {
    GW_COMPONENT(gameOverResult)
public:
    static void reflect(gw::TypeBuilder<gameOverResult>& t);

    gw::Ref<gw::TextLabel> waveText;
    gw::Ref<gw::TextLabel> bestText;
    /// The kill counts of boy, girl, frightened and punk, in that order.
    std::vector<gw::Ref<gw::TextLabel>> killTexts;

private:
    void update() override;
};

} // namespace game

#pragma once
// The main menu's "How to play": starts a game that shows the first-game hints again (it clears
// "HintsShown"; the hints store it anew once every one has been shown).

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <cstdint>

namespace game {

class howToPlay final : public gw::Component {
    GW_COMPONENT(howToPlay)
public:
    static void reflect(gw::TypeBuilder<howToPlay>& t);

    /// The scene the hints are taught in.
    std::int32_t gameScene = 1;

    /// The button's command: the hints count as unseen, then the game scene loads.
    void showHints();
};

} // namespace game

#pragma once
// Hints for a first game, remembered in the store under "HintsShown": its children, one after
// another, each for a few seconds of game time (so they wait while the game is paused); a tap on
// a hint brings the next one. They never freeze the game, and the scene places them clear of
// the joystick and the attack button. Once a game has begun with them, no later game shows them.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

namespace game {

class firstGameHints final : public gw::Component {
    GW_COMPONENT(firstGameHints)
public:
    static void reflect(gw::TypeBuilder<firstGameHints>& t);

    /// Game seconds before the first hint (the first wave banner goes first).
    float firstDelay = 1.2f;
    /// Game seconds each hint shows.
    float secondsEach = 4;

    /// The child showing now, or -1 (before the first, after the last, or never).
    int showing() const { return showing_; }

private:
    void start() override;
    void update() override;
    void onTap() override;
    void show(int index);

    double clock_ = 0;
    int showing_ = -1;
};

} // namespace game

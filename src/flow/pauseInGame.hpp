#pragma once
// The timed pause: freezes the game for a span of real time (game time stands still meanwhile),
// then lets it run again unless game over or the pause panel still holds it.
// Other folders talk to it, so its header is here; its code is in src/flow/pauseInGame.cpp.

#include "platform/core/component.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/singleton.hpp"
#include "platform/core/type_builder.hpp"

namespace game {

class pauseInGame final : public gw::Component {
    GW_COMPONENT(pauseInGame)
public:
    static void reflect(gw::TypeBuilder<pauseInGame>& t);

    /// Starts a one-second timed pause; it freezes the game inside this call.
    void startPauseTime();

    static gw::Singleton<pauseInGame> instance;

private:
    void awake() override;
    gw::Routine timeGame(float PauseTime);
};

} // namespace game

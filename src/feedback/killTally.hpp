#pragma once
// The enemies killed in this game, by kind, for the game-over panel. The enemies' death counts
// here through the singleton; a scene without a tally counts nothing.
// Other folders talk to it, so its header is here; its code is in src/feedback/killTally.cpp.

#include "game/common/typeEnemy.hpp"
#include "platform/core/component.hpp"
#include "platform/core/singleton.hpp"
#include "platform/core/type_builder.hpp"

#include <array>
#include <cstdint>

namespace game {

class killTally final : public gw::Component {
    GW_COMPONENT(killTally)
public:
    static void reflect(gw::TypeBuilder<killTally>& t);

    static gw::Singleton<killTally> instance;

    /// One more enemy of `kind` killed.
    void count(typeEnemy kind);
    /// Enemies of `kind` killed so far in this scene.
    std::int32_t kills(typeEnemy kind) const;

private:
    void awake() override;

    std::array<std::int32_t, 4> kills_{};
};

} // namespace game

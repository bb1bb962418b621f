#pragma once
// Hints for a first game, taught rather than timed: its children, one after another, each waiting
// for the player to do what it teaches (`teaches`, one entry a child: attack, move, climb, swap)
// or for its patience to run out, and shown at least long enough to read; a tap on a hint brings
// the next one. Game time, so a hint waits while the game is frozen, hidden behind the pause and
// game-over panels. It only watches the game: the input axes, the attack button, the active hero.
// "HintsShown" is stored once every hint has been shown, so a player who leaves early meets them
// again; until then (or when "How to play" clears it) every game starts with them.

#include "feedback/hintAction.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/fill_image.hpp"

#include <string>
#include <vector>

namespace game {

class firstGameHints final : public gw::Component {
    GW_COMPONENT(firstGameHints)
public:
    static void reflect(gw::TypeBuilder<firstGameHints>& t);
    /// Scene contract: one `teaches` entry for each child hint.
    static void checkScene(gw::Scene& scene, std::vector<std::string>& problems);

    /// The store key that says every hint has been shown.
    static constexpr const char* kShownKey = "HintsShown";

    /// What each child hint waits for, in child order.
    std::vector<hintAction> teaches;
    /// Game seconds a hint shows at least, done or not, so it can be read.
    float minSeconds = 1.5f;
    /// Game seconds a hint waits for its action before the next one comes anyway.
    float patience = 15;
    /// World units the hero must rise above the lowest it stood to have climbed.
    float climbRise = 6;
    /// The attack button: held down, or its gauge filling, is an attack.
    gw::Ref<gw::Button> attackButton;
    gw::Ref<gw::FillImage> attackGauge;

    /// The child showing now, or -1 (before the first, after the last, or never).
    int showing() const { return showing_; }
    /// Whether the player has done `action` in this game (none: always).
    bool done(hintAction action) const { return (done_ >> static_cast<int>(action)) & 1u; }

private:
    void start() override;
    void update() override;
    void onTap() override;
    void watchPlayer();
    void show(int index);
    void next();

    double shownFor_ = 0;
    int showing_ = -1;
    unsigned done_ = 1u; // bit per hintAction; none is always done
    float lowestHeroY_ = 0;
    bool heroSeen_ = false;
    gw::Ref<gw::SceneObject> firstHero_;
    bool hidden_ = false;
};

} // namespace game

#pragma once
// The built-in player of headless runs (`gravewatch sim --autoplay`): in the menu it starts a
// game; in the game it picks its hero by tapping that hero's selection object, walks toward the
// living enemy nearest the tomb stone, climbs or descends with the vertical axis while a stair
// zone holds the hero, and attacks (archer and mage hold the attack button down for the
// hold-repeat, the warrior presses Attack whenever the gauge is empty and an enemy is in reach).
// It reads only the scene and game time, never a clock, so a seeded run stays reproducible.
// It plays the whole game from outside, as the lab does, so it may look into every game folder.

#include "game/common/classCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "platform/app/headless/input_source.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/ref.hpp"

#include <memory>
#include <string>
#include <vector>

namespace game {

class AutoPlayer final : public gw::InputSource {
public:
    explicit AutoPlayer(classCharacter hero);
    /// "archer", "mage" or "warrior" (any case) into `out`; false for any other name.
    static bool parseClass(const std::string& name, classCharacter& out);
    /// The lower-case name parseClass reads ("archer").
    static std::string className(classCharacter hero);
    /// The bot for a hero's name, or null for a name that is no hero (a recording's "autoplay").
    static std::unique_ptr<gw::InputSource> named(const std::string& name);

    /// Appends this frame's actions: only what changes (an axis), or a press, tap or command.
    void decide(gw::Engine& engine, long frame, std::vector<gw::InputAction>& out) override;

private:
    /// Looks up the objects a game scene offers the bot (once per scene).
    void learnScene(gw::Engine& engine);
    /// The living, visible enemy with the least way left to the tomb stone, or null.
    gw::SceneObject* threat(gw::Engine& engine) const;
    /// x of the centre of the stair zone nearest the hero that leads up from its level, if any.
    bool zoneUp(gw::Engine& engine, float feet, float x, float& zoneX) const;
    void axis(const char* name, float value, float& last, std::vector<gw::InputAction>& out);

    classCharacter hero_;
    gw::Handle scene_;         // the controller of the game scene learnt (new scene: learn again)
    gw::Handle menu_;          // the menu's game manager already asked to start a game
    std::string selection_;    // path of this hero's selection object
    std::string attackButton_; // path of the attack button
    gw::Ref<playerAttack> attack_;
    struct Zone {
        float left, right, bottom, top;
    };
    std::vector<Zone> zones_;             // the stair zones ("Steps"), world boxes
    float swapDueAt_ = -1;                // game time before which a requested swap is still pending
    float horizontal_ = 0, vertical_ = 0; // axes as last sent
};

} // namespace game

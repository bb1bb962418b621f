#pragma once
// The attack button: its command Attack strikes once while the charge gauge (the button's own
// fill image) is empty; holding the button repeats attacks on the hold timer whatever the gauge
// shows, from the press until the last finger on it lets go (on the button or off it), through a
// hero swap and a frozen game. Attacks follow the active hero's class: arrow, bolt or strike.

#include "hero/AttackHold.hpp"
#include "hero/statusAttack.hpp"
#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <string>
#include <vector>

namespace gw {
class FillImage;
}

namespace game {

class playerAttack final : public gw::Component {
    GW_COMPONENT(playerAttack)
public:
    static void reflect(gw::TypeBuilder<playerAttack>& t);

    gw::Ref<gw::SceneObject> arrowObj;
    gw::Ref<gw::SceneObject> magicDefObj;
    bool isPointed = false;

private:
    float timerChange = 0;

public:
    statusAttack _statusAttack = statusAttack::isAttackOne;

private:
    std::vector<gw::Ref<gw::SceneObject>> enemys;
    gw::Ref<gw::SceneObject> enemy;
    int openStrikes = 0; // hold strikes whose "timeAttackWarrior" is still to come
    AttackHold hold_;

public:
    /// One attack of the active hero, only while the gauge is empty (the button's command).
    void Attack();

    /// Scene-contract check: the button has its gauge, and both projectile templates fly and hit.
    static void checkScene(gw::Scene& scene, std::vector<std::string>& problems);

    /// The charge gauge: the button's own fill image.
    gw::FillImage& gauge() const { return *gauge_; }

private:
    gw::FillImage* gauge_ = nullptr; // taken at creation; checkScene makes the button carry one

    void awake() override;
    void update() override;
    void onPointerDown() override;
    void onPointerUp() override;
    void timer();
    void timeAtatckInstanceSkillMage();
    void timeAttackWarrior();
    void openHitZone(gw::SceneObject& zone);
    void shoot(const gw::SceneObject& projectile, gw::SceneObject& hero);
};

} // namespace game

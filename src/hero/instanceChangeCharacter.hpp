#pragma once
// A hero selection object: a tap clones the first hero at the spawn point, or starts a swap that
// half a second of game time later replaces the active hero by this object's hero where the old
// one stood at the tap, resets the attack button and moves the selection markers here.

#include "hero/changeCharacter.hpp"
#include "hero/playerAttack.hpp"
#include "platform/core/component.hpp"
#include "platform/core/singleton.hpp"
#include "platform/core/type_builder.hpp"

#include <string>
#include <vector>

namespace game {

class instanceChangeCharacter final : public gw::Component {
    GW_COMPONENT(instanceChangeCharacter)
public:
    static void reflect(gw::TypeBuilder<instanceChangeCharacter>& t);

private:
    gw::Ref<changeCharacter> _changeCharacter;
    gw::Ref<gw::SceneObject> characterPlayer;
    std::vector<gw::Ref<gw::SceneObject>> anotherCharactersButton;

public:
    static gw::Singleton<instanceChangeCharacter> instance;

private:
    gw::Ref<playerAttack> _playerAttack;

public:
    /// The selection routine a tap runs: first hero, or the start of a swap.
    void onTap() override;

    /// Scene-contract check: selection objects, their heroes and the records a swap uses.
    static void checkScene(gw::Scene& scene, std::vector<std::string>& problems);

private:
    void awake() override;
    void start() override;
    void timeInstance();
    void showMarkers(gw::SceneObject& selection, bool shown);
    void writeSignHero();
};

} // namespace game

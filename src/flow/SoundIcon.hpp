#pragma once
// The sound button's icon: the image on the parent of its object (the icon; the switch itself is a
// cosmetic child, numbered apart from the game's objects) shows `on` while the game is heard and
// `off` once the sound toggle has silenced it (a listener volume of 0), whichever scene or launch
// silenced it.

#include "platform/core/component.hpp"
#include "platform/core/type_builder.hpp"

#include <string>

class SoundIcon final : public gw::Component {
    GW_COMPONENT(SoundIcon)
public:
    static void reflect(gw::TypeBuilder<SoundIcon>& t);

private:
    void start() override;
    void update() override;
    void show();

    std::string on = "icon_sound";
    std::string off = "icon_sound_off";
};

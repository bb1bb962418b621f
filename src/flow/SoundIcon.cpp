#include "flow/SoundIcon.hpp"

#include "platform/core/contract.hpp"
#include "platform/core/engine.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/ui/fill_image.hpp"

namespace game {

GW_DEFINE_COMPONENT(SoundIcon)

void SoundIcon::reflect(gw::TypeBuilder<SoundIcon>& t) { t.field("on", &SoundIcon::on).field("off", &SoundIcon::off); }

void SoundIcon::start() { show(); }

// Every frame, since the toggle may be pressed while the game's time stands still.
void SoundIcon::update() { show(); }

void SoundIcon::show() {
    gw::SceneObject* icon = object().parent();
    gw::FillImage* image = icon ? icon->getComponent<gw::FillImage>() : nullptr;
    GW_EXPECT(image, object().path() + " (SoundIcon) needs a parent with a FillImage");
    image->setSprite(engine().audio().listenerVolume() > 0.0f ? on : off);
}

} // namespace game

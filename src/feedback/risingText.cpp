#include "feedback/risingText.hpp"

#include "enemies/required.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/text_label.hpp"

#include <algorithm>

GW_DEFINE_COMPONENT(risingText)

void risingText::reflect(gw::TypeBuilder<risingText>& t) {
    t.field("rise", &risingText::rise).field("seconds", &risingText::seconds);
}

void risingText::awake() {
    home_ = object().localPosition();
    colour_ = required(getComponent<gw::TextLabel>(), object(), "TextLabel").color();
    hide();
}

void risingText::show(const std::string& text) {
    getComponent<gw::TextLabel>()->setText(text);
    shownAt_ = engine().time().realtimeSinceStartup();
    update();
}

void risingText::update() {
    if (!showing()) return;
    const double t = (engine().time().realtimeSinceStartup() - shownAt_) / std::max(seconds, 1e-3f);
    if (t >= 1) {
        hide();
        return;
    }
    const float k = static_cast<float>(t);
    object().setLocalPosition({home_.x, home_.y + rise * k, home_.z});
    // Full for the first half, then fading out.
    gw::Color c = colour_;
    c.a = static_cast<unsigned char>(colour_.a * std::min(1.0f, 2 * (1 - k)));
    getComponent<gw::TextLabel>()->setColor(c);
}

void risingText::hide() {
    shownAt_ = -1;
    auto* label = getComponent<gw::TextLabel>();
    label->setText("");
    label->setColor(colour_);
    object().setLocalPosition(home_);
}

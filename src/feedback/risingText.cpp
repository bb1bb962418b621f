/*
 * Moves a label up from its home position and fades it, all computed from the real time since
 * show(). A negative shownAt_ means hidden, which is what showing() tests and hide() sets.
 */
#include "feedback/risingText.hpp"

#include "enemies/forEachSceneItem.hpp"
#include "platform/core/engine.hpp"
#include "platform/ui/text_label.hpp"

#include <algorithm>
#include <cassert>

GW_DEFINE_COMPONENT(risingText)

void risingText::reflect(gw::TypeBuilder<risingText>& t) {
    t.field("rise", &risingText::rise).field("seconds", &risingText::seconds);
}

void risingText::awake() {
    // Place and colour are saved before anything moves or fades, since update() works from them
    // and hide() puts them back.
    home_ = object().localPosition();
    label_ = getComponent<gw::TextLabel>();
    assert(label_);
    colour_ = label_->color();
    hide();
}

void risingText::show(const std::string& text) {
    // Not yet created (its object never shown): its creation would hide the text again anyway.
    if (!label_) return;
    label_->setText(text);
    shownAt_ = engine().time().realtimeSinceStartup();
    // Places the text at its start at once, without waiting for the next update.
    update();
}

void risingText::update() {
    if (!showing()) return;
    // The lower bound keeps a zero or negative duration from dividing by zero or running
    // backwards.
    const double t = (engine().time().realtimeSinceStartup() - shownAt_) / std::max(seconds, 1e-3f);
    if (t >= 1) {
        hide();
        return;
    }
    const float k = static_cast<float>(t);
    object().setLocalPosition({home_.x, home_.y + rise * k, home_.z});
    // Full for the first half, then fading out.
    gw::Color c = colour_;
    // At three quarters of the time k is 0.75, so the alpha is 2 * 0.25, half of the label's own.
    c.a = static_cast<unsigned char>(colour_.a * std::min(1.0f, 2 * (1 - k)));
    label_->setColor(c);
}

void risingText::hide() {
    shownAt_ = -1;
    label_->setText("");
    label_->setColor(colour_);
    object().setLocalPosition(home_);
}

void risingText::checkScene(gw::Scene& scene, std::vector<std::string>& problems) {
    forEachSceneItem(scene, [&](gw::SceneObject& o) {
        if (o.getComponent<risingText>() && !o.getComponent<gw::TextLabel>())
            problems.push_back(o.path() + ": risingText needs a TextLabel on its object");
    });
}

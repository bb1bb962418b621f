/*
 * Turns a held pointer's position into two input axes. A press only sets the held flag, so the
 * knob stays centred until drag() runs. Dragging and releasing both end in applyAxes(), which
 * passes the knob to the input.
 */
#include "platform/input/joystick.hpp"

#include "platform/core/engine.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"

#include <cmath>

namespace gw {

GW_DEFINE_COMPONENT(Joystick)

void Joystick::reflect(TypeBuilder<Joystick>& t) {
    t.field("horizontalAxis", &Joystick::horizontalAxis_)
        .field("verticalAxis", &Joystick::verticalAxis_)
        .field("radius", &Joystick::radius_)
        .field("deadZone", &Joystick::deadZone_);
}

void Joystick::onPointerDown() { held_ = true; }

void Joystick::onPointerUp() { release(); }

// Hidden or destroyed while held (pause panel, scene change): the hero must not keep running.
void Joystick::onDisable() {
    if (held_) release();
}

void Joystick::drag(Vec2 pixel) {
    if (!held_) return;
    const Screen& screen = engine().screen();
    Vec2 centre{screen.width() * 0.5f, screen.height() * 0.5f};
    float scale = 1;
    if (const UiRect* r = getComponent<UiRect>()) {
        centre = r->screenRect(screen.width(), screen.height()).centre();
        if (const Canvas* c = r->canvas())
            scale = c->scale(Canvas::layoutArea(screen.width(), screen.height(), screen.safeInsets()));
    }
    const float radius = radius_ * scale;
    // Cleared first, so a zero radius or a drag inside the dead zone centres the stick.
    knob_ = {};
    if (radius > 0) {
        // Screen y grows downwards; the stick's up is positive.
        Vec2 v{(pixel.x - centre.x) / radius, (centre.y - pixel.y) / radius};
        const float len = std::sqrt(v.x * v.x + v.y * v.y);
        // Keeps the direction: at radius 80, a drag 120 right and 160 down gives (1.5, -2), length
        // 2.5, scaled to (0.6, -0.8).
        if (len > 1) v = v * (1.0f / len);
        // Past the dead zone the value is not rescaled: it starts at deadZone_, not 0.
        if (len >= deadZone_) knob_ = v;
    }
    applyAxes();
}

void Joystick::applyAxes() {
    Input& in = engine().input();
    in.setAxis(horizontalAxis_, knob_.x);
    in.setAxis(verticalAxis_, knob_.y);
}

void Joystick::release() {
    held_ = false;
    knob_ = {};
    applyAxes();
}

} // namespace gw

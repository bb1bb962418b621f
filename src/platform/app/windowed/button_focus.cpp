#include "platform/app/windowed/button_focus.hpp"

#include "platform/core/engine.hpp"
#include "platform/input/joystick.hpp"
#include "platform/render/widget_layout.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/fill_image.hpp"

#include <algorithm>
#include <cmath>

namespace gw {

namespace {
bool isAncestor(const SceneObject* maybeAncestor, const SceneObject* o) {
    for (; o; o = o->parent())
        if (o == maybeAncestor) return true;
    return false;
}
} // namespace

void ButtonFocus::refresh(Engine& engine, int width, int height, bool playing) {
    buttons_.clear();
    drawn_.clear();
    buttonAt_.clear();
    canvases_.clear();
    // The canvases from the scene's index of them: a walk of every object was a few per cent of
    // a frame with a crowd on the field.
    engine.scene().objectsWith(Canvas::staticType(), canvases_);
    canvases_.erase(
        std::remove_if(canvases_.begin(), canvases_.end(),
                       [](const SceneObject* o) { return o->getComponent<Canvas>()->mode() != CanvasMode::Screen; }),
        canvases_.end());
    sortScreenCanvases(canvases_);
    for (const SceneObject* co : canvases_) {
        walkWidgets(*co, *co->getComponent<Canvas>(), width, height, engine.screen().safeInsets(), 1.0f,
                    [&](const SceneObject& o, const ScreenRect& rect, float) {
                        const Button* b = o.getComponent<Button>();
                        if (!b && !o.getComponent<FillImage>() && !o.getComponent<Joystick>()) return;
                        if (b && b->interactable() && rect.w > 0 && rect.h > 0) buttonAt_.push_back(drawn_.size());
                        drawn_.push_back({&o, rect});
                    });
    }
    // A button whose centre lies under a widget drawn later (a panel on top) cannot be tapped.
    for (std::size_t i : buttonAt_) {
        const SceneObject* self = drawn_[i].object;
        const Vec2 c = drawn_[i].rect.centre();
        if (c.x < 0 || c.y < 0 || c.x >= width || c.y >= height) continue;
        bool covered = false;
        for (std::size_t j = i + 1; j < drawn_.size() && !covered; ++j)
            covered = drawn_[j].rect.contains(c.x, c.y) && !isAncestor(self, drawn_[j].object);
        if (!covered) buttons_.push_back({self->handle(), drawn_[i].rect});
    }
    const float row = std::max(1.0f, height / 20.0f);
    std::stable_sort(buttons_.begin(), buttons_.end(), [row](const Entry& a, const Entry& b) {
        // Rows by top edge: a small toggle beside a big button shares its row.
        const float ra = std::floor(a.rect.y / row), rb = std::floor(b.rect.y / row);
        return ra != rb ? ra < rb : a.rect.x < b.rect.x;
    });
    frozenPlay_ = false;
    if (playing) {
        hud_.clear();
        for (const Entry& e : buttons_) hud_.push_back(e.object);
        focus_ = {};
        return;
    }
    // An open panel (game over, pause) keeps the focus: the HUD behind it is out of reach, so no
    // key takes the player to the pause button over a lost game.
    auto isHud = [&](const Entry& e) { return std::find(hud_.begin(), hud_.end(), e.object) != hud_.end(); };
    const bool panelUp = std::any_of(buttons_.begin(), buttons_.end(), [&](const Entry& e) { return !isHud(e); });
    if (panelUp) {
        buttons_.erase(std::remove_if(buttons_.begin(), buttons_.end(), isHud), buttons_.end());
    } else if (!buttons_.empty() && !hud_.empty()) {
        // The HUD alone with play stopped: the wave banner's frozen second. Nothing to focus.
        frozenPlay_ = true;
        buttons_.clear();
    }
    const bool kept = std::any_of(buttons_.begin(), buttons_.end(), [&](const Entry& e) { return e.object == focus_; });
    if (kept) return;
    // A fresh focus starts on the main action: PLAY rather than the sound toggle, RESUME rather
    // than the panel's smaller buttons.
    focus_ = {};
    float largest = 0;
    for (const Entry& e : buttons_) largest = std::max(largest, e.rect.w * e.rect.h);
    for (const Entry& e : buttons_)
        if (e.rect.w * e.rect.h >= 0.9f * largest) {
            focus_ = e.object;
            break;
        }
}

bool ButtonFocus::offers(const char* method) const {
    for (const Entry& e : buttons_) {
        const auto* o = static_cast<const SceneObject*>(EngineObject::lookup(e.object));
        const Button* b = o ? o->getComponent<Button>() : nullptr;
        if (b && b->onClick().method && b->onClick().method->name == method) return true;
    }
    return false;
}

void ButtonFocus::move(int step) {
    if (buttons_.empty()) return;
    const auto n = static_cast<int>(buttons_.size());
    int at = 0;
    for (int i = 0; i < n; ++i)
        if (buttons_[static_cast<std::size_t>(i)].object == focus_) at = i;
    focus_ = buttons_[static_cast<std::size_t>(((at + step) % n + n) % n)].object;
}

bool ButtonFocus::focused(ScreenRect& rect) const {
    for (const Entry& e : buttons_)
        if (e.object == focus_) {
            rect = e.rect;
            return true;
        }
    return false;
}

bool ButtonFocus::press(Engine& engine, int pointerId) const {
    ScreenRect r;
    if (!focused(r)) return false;
    const Vec2 c = r.centre();
    engine.input().queue({PointerEvent::Kind::Down, pointerId, c.x, c.y});
    engine.input().queue({PointerEvent::Kind::Up, pointerId, c.x, c.y});
    engine.input().queue({PointerEvent::Kind::Tap, pointerId, c.x, c.y});
    return true;
}

} // namespace gw

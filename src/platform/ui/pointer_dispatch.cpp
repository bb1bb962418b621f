// The input phase's pointer delivery: hit tests against screen widgets and world shapes, pointer
// capture per pointer id, joystick drags and button commands.
//
// Rules:
//  - Widget hit test: widgets on active screen canvases, topmost first: the canvas with the
//    higher sortOrder, then the widget later in a depth-first walk of the scene (drawn later).
//    A widget takes part when it can react (Button, Joystick, a tap or pointer hook) or hides
//    what is behind it (FillImage); text alone lets the pointer through.
//  - The hit widget's event goes to the nearest object at or above it (up to its canvas) that
//    handles it, so a label on a button still presses the button.
//  - Down: onPointerDown hooks (Input::hookPointer names the pointer); the pointer is captured by
//    that object until its Up, which goes there even if the pointer moved off. A Down or Move of
//    a captured pointer drags its joystick.
//  - Tap on a widget: the Button's command (if interactable), then onTap hooks. A tap that hits
//    no widget goes through the main camera into the world: the active object whose box shape
//    holds the point and that declares onTap, the one nearest the camera (smallest z) winning,
//    ties to the later-created object, as sprites draw.
//  - Events aimed at an object directly go to that object as if the pointer had hit it (a tap
//    presses its Button first), whether or not anything else would be on top.
#include "platform/core/engine.hpp"
#include "platform/input/joystick.hpp"
#include "platform/physics/box_shape2d.hpp"
#include "platform/screen/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/ui_rect.hpp"

#include <cstdint>
#include <limits>

namespace gw {

namespace {

constexpr std::uint32_t kPointerHooks = kHookPointerDown | kHookPointerUp;

bool declares(const SceneObject& o, std::uint32_t hooks) {
    for (const auto& c : o.components())
        if (c->type().hooks() & hooks) return true;
    return false;
}

bool blocksPointer(const SceneObject& o) {
    return o.getComponent<Button>() || o.getComponent<FillImage>() || o.getComponent<Joystick>() ||
           declares(o, kPointerHooks | kHookTap);
}

struct WidgetHit {
    SceneObject* widget = nullptr;
    int sortOrder = std::numeric_limits<int>::min();
    std::uint64_t drawIndex = 0;
};

struct HitQuery {
    Vec2 point;
    int width, height;
    SafeInsets insets;
    std::uint64_t drawIndex = 0;
    WidgetHit best;
};

// Depth-first in child order, the order widgets draw in; `canvas` is null outside screen canvases.
void walkWidgets(SceneObject& o, const Canvas* canvas, float scale, const ScreenRect& area, HitQuery& q) {
    if (!o.activeInHierarchy()) return;
    ++q.drawIndex;
    ScreenRect childArea = area;
    if (const Canvas* c = o.getComponent<Canvas>()) {
        if (c->mode() != CanvasMode::Screen) return; // world widgets are drawn, not pressed
        canvas = c;
        childArea = Canvas::layoutArea(q.width, q.height, q.insets);
        scale = c->scale(childArea);
    } else if (canvas) {
        if (const UiRect* r = o.getComponent<UiRect>()) {
            childArea = r->place(area, scale);
            const bool onTop = canvas->sortOrder() > q.best.sortOrder ||
                               (canvas->sortOrder() == q.best.sortOrder && q.drawIndex > q.best.drawIndex);
            if (onTop && childArea.contains(q.point.x, q.point.y) && blocksPointer(o))
                q.best = {&o, canvas->sortOrder(), q.drawIndex};
        }
    }
    for (SceneObject* child : o.children()) walkWidgets(*child, canvas, scale, childArea, q);
}

SceneObject* hitWidget(Engine& engine, Vec2 point) {
    HitQuery q{point, engine.screen().width(), engine.screen().height(), engine.screen().safeInsets(), 0, {}};
    for (SceneObject* root : engine.scene().roots()) walkWidgets(*root, nullptr, 1, {}, q);
    return q.best.widget;
}

// The nearest object at or above the hit widget, up to its canvas, that handles the event.
SceneObject* receiverFor(SceneObject* widget, bool tap) {
    for (SceneObject* o = widget; o; o = o->parent()) {
        const bool handles = tap ? (o->getComponent<Button>() || declares(*o, kHookTap))
                                 : (o->getComponent<Button>() || declares(*o, kPointerHooks));
        if (handles) return o;
        if (o->getComponent<Canvas>()) break;
    }
    return nullptr;
}

enum class Hook { Down, Up, Tap };

// Calls one hook on every component of the object that declares it. Hooks may hide the object
// or add components, so the list and the active flag are looked at again before each call.
void callHooks(Scene& scene, SceneObject& o, Hook hook) {
    const std::uint32_t bit = hook == Hook::Down ? kHookPointerDown : hook == Hook::Up ? kHookPointerUp : kHookTap;
    const Handle object = o.handle();
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        if (!EngineObject::lookup(object) || !o.activeInHierarchy()) return;
        Component& c = *o.components()[i];
        if (!c.type().has(bit)) continue;
        switch (hook) {
        case Hook::Down: scene.guarded(c, "pointer down", [&] { c.onPointerDown(); }); break;
        case Hook::Up: scene.guarded(c, "pointer up", [&] { c.onPointerUp(); }); break;
        case Hook::Tap: scene.guarded(c, "tap", [&] { c.onTap(); }); break;
        }
    }
}

SceneObject* hitWorld(Engine& engine, Vec2 pixel) {
    Scene& scene = engine.scene();
    const Camera* cam = Camera::main(scene);
    if (!cam) return nullptr;
    const Vec2 p = cam->screenToWorld(pixel, engine.screen().width(), engine.screen().height());
    SceneObject* best = nullptr;
    scene.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy() || !declares(o, kHookTap)) return;
        const BoxShape2D* box = o.getComponent<BoxShape2D>();
        if (!box || !box->containsPoint(p)) return;
        // forEachObject visits in creation order, so "<=" lets the later object win a tie.
        if (!best || o.position().z <= best->position().z) best = &o;
    });
    return best;
}

PointerCapture* captureOf(std::vector<PointerCapture>& captures, int pointerId) {
    for (auto& c : captures)
        if (c.pointerId == pointerId) return &c;
    return nullptr;
}

Joystick* joystickOf(const PointerCapture& c) { return static_cast<Joystick*>(EngineObject::lookup(c.joystick)); }

void pointerDown(Engine& engine, const PointerEvent& e) {
    auto& captures = engine.input().captures();
    if (PointerCapture* held = captureOf(captures, e.pointerId)) {
        // A repeated down of a held pointer is a move: only its joystick cares.
        if (Joystick* j = joystickOf(*held)) j->drag({e.x, e.y});
        return;
    }
    SceneObject* receiver = receiverFor(hitWidget(engine, {e.x, e.y}), false);
    if (!receiver) return;
    const Handle handle = receiver->handle();
    engine.input().setHookPointer(e.pointerId);
    callHooks(engine.scene(), *receiver, Hook::Down);
    engine.input().setHookPointer(Input::kDirectPointer);
    if (!EngineObject::lookup(handle)) return;
    Joystick* stick = receiver->getComponent<Joystick>();
    captures.push_back({e.pointerId, handle, stick ? stick->handle() : Handle{}});
    if (stick) stick->drag({e.x, e.y});
}

void pointerUp(Engine& engine, const PointerEvent& e) {
    auto& captures = engine.input().captures();
    PointerCapture* held = captureOf(captures, e.pointerId);
    if (!held) return;
    const PointerCapture c = *held;
    captures.erase(captures.begin() + (held - captures.data()));
    if (auto* o = static_cast<SceneObject*>(EngineObject::lookup(c.receiver))) {
        engine.input().setHookPointer(e.pointerId);
        callHooks(engine.scene(), *o, Hook::Up);
        engine.input().setHookPointer(Input::kDirectPointer);
    }
    // A hidden joystick got no hook; it still lets go.
    if (Joystick* j = joystickOf(c); j && j->held()) j->release();
}

void press(Engine& engine, SceneObject& receiver) {
    const Handle handle = receiver.handle();
    if (Button* b = receiver.getComponent<Button>()) engine.scene().guarded(*b, "button command", [&] { b->click(); });
    if (EngineObject::lookup(handle)) callHooks(engine.scene(), receiver, Hook::Tap);
}

void tap(Engine& engine, const PointerEvent& e) {
    if (SceneObject* widget = hitWidget(engine, {e.x, e.y})) {
        SceneObject* receiver = receiverFor(widget, true);
        if (!receiver) return; // the widget swallows the tap
        press(engine, *receiver);
        return;
    }
    if (SceneObject* o = hitWorld(engine, {e.x, e.y})) callHooks(engine.scene(), *o, Hook::Tap);
}

} // namespace

void dispatchPointerEvents(Engine& engine, std::vector<PointerEvent>& events) {
    // Hooks may queue new events; those wait for the next frame.
    const std::size_t n = events.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PointerEvent e = events[i];
        switch (e.kind) {
        case PointerEvent::Kind::Down: pointerDown(engine, e); break;
        case PointerEvent::Kind::Move:
            if (PointerCapture* held = captureOf(engine.input().captures(), e.pointerId))
                if (Joystick* j = joystickOf(*held)) j->drag({e.x, e.y});
            break;
        case PointerEvent::Kind::Up: pointerUp(engine, e); break;
        case PointerEvent::Kind::Tap: tap(engine, e); break;
        }
    }
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(n));

    // Held sticks write their axes again every frame, after the devices, before any hook reads.
    auto& captures = engine.input().captures();
    for (std::size_t i = 0; i < captures.size();) {
        if (!EngineObject::lookup(captures[i].receiver)) {
            captures.erase(captures.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (Joystick* j = joystickOf(captures[i]); j && j->held()) j->applyAxes();
        ++i;
    }
}

void deliverDirectPointerEvents(Engine& engine, std::vector<DirectPointerEvent>& events) {
    // Hooks may queue new events; those wait for the next frame.
    const std::size_t n = events.size();
    for (std::size_t i = 0; i < n; ++i) {
        const DirectPointerEvent e = events[i];
        auto* o = static_cast<SceneObject*>(EngineObject::lookup(e.target));
        if (!o || !o->activeInHierarchy()) continue;
        switch (e.kind) {
        case PointerEvent::Kind::Down: callHooks(engine.scene(), *o, Hook::Down); break;
        case PointerEvent::Kind::Up: callHooks(engine.scene(), *o, Hook::Up); break;
        case PointerEvent::Kind::Tap: press(engine, *o); break;
        case PointerEvent::Kind::Move: break;
        }
    }
    events.erase(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(n));
}

} // namespace gw

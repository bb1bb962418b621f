/*
 * Turns a widget's anchor, offset, size and pivot into a rectangle on screen. screenRect finds the
 * nearest canvas and splits on its mode: for a world canvas it projects worldBox through the main
 * camera, and for a screen canvas childArea climbs to the canvas and comes back down, calling
 * place for each UiRect on the way. The rectangle is empty when there is no canvas, or no main
 * camera for a world canvas.
 */
#include "platform/ui/ui_rect.hpp"

#include "platform/core/engine.hpp"
#include "platform/screen/camera.hpp"
#include "platform/ui/canvas.hpp"

#include <algorithm>

namespace gw {

GW_DEFINE_COMPONENT(UiRect)

void UiRect::reflect(TypeBuilder<UiRect>& t) {
    t.field("anchor", &UiRect::layout_, &Layout::anchor)
        .field("offset", &UiRect::layout_, &Layout::offset)
        .field("size", &UiRect::layout_, &Layout::size)
        .field("pivot", &UiRect::layout_, &Layout::pivot);
}

ScreenRect UiRect::place(const ScreenRect& parent, float scale) const {
    const Layout& l = layout_.get();
    ScreenRect r;
    r.w = l.size.x * scale;
    r.h = l.size.y * scale;
    // Anchor and pivot count from the bottom-left; screen rows count down from the top.
    const float ax = parent.x + l.anchor.x * parent.w + l.offset.x * scale;
    // In a 1280x720 parent at 0,0 with scale 1, anchor (1, 1), offset (-10, -10), size (100, 50)
    // and pivot (1, 1) give ax = 1270 and ay = 10, so x = 1170 and y = 10: the widget sits 10
    // pixels in from the top right corner.
    const float ay = parent.y + (1.0f - l.anchor.y) * parent.h - l.offset.y * scale;
    r.x = ax - l.pivot.x * r.w;
    r.y = ay - (1.0f - l.pivot.y) * r.h;
    return r;
}

ScreenRect UiRect::worldBox() const {
    const Layout& l = layout_.get();
    const Vec3 p = object().position();
    ScreenRect b;
    b.w = l.size.x;
    b.h = l.size.y;
    // The anchor plays no part here, and y needs no flip because world y points up. Position 5,
    // offset 1, width 4 and pivot 0.5 give x = 5 + 1 - 2 = 4.
    b.x = p.x + l.offset.x - l.pivot.x * b.w;
    b.y = p.y + l.offset.y - l.pivot.y * b.h;
    return b;
}

const Canvas* UiRect::canvas() const {
    for (const SceneObject* o = &object(); o; o = o->parent())
        if (const Canvas* c = o->getComponent<Canvas>()) return c;
    return nullptr;
}

namespace {
// The rectangle the children of `o` are laid out in, on the screen canvas above it.
bool childArea(const SceneObject& o, int w, int h, ScreenRect& area, float& scale) {
    if (const Canvas* c = o.getComponent<Canvas>()) {
        if (c->mode() != CanvasMode::Screen) return false;
        area = Canvas::layoutArea(w, h, o.scene().engine().screen().safeInsets());
        scale = c->scale(area);
        return true;
    }
    // The climb comes first, so area and scale already describe the parent's space when this
    // object is placed. An object without a UiRect passes the area on unchanged.
    if (!o.parent() || !childArea(*o.parent(), w, h, area, scale)) return false;
    if (const UiRect* r = o.getComponent<UiRect>()) area = r->place(area, scale);
    return true;
}
} // namespace

ScreenRect UiRect::screenRect(int screenWidth, int screenHeight) const {
    const Canvas* c = canvas();
    if (!c) return {};
    if (c->mode() == CanvasMode::World) {
        const Camera* cam = Camera::main(object().scene());
        if (!cam) return {};
        const ScreenRect b = worldBox();
        // The top edge in the world is b.y + b.h, and it becomes the smaller y on screen; taking
        // b.y here would make the height below negative.
        const Vec2 topLeft = cam->worldToScreen({b.x, b.y + b.h}, screenWidth, screenHeight);
        const Vec2 bottomRight = cam->worldToScreen({b.x + b.w, b.y}, screenWidth, screenHeight);
        return {topLeft.x, topLeft.y, bottomRight.x - topLeft.x, bottomRight.y - topLeft.y};
    }
    // The canvas object itself spans the whole screen; its own UiRect, if any, is not used.
    if (&c->object() == &object()) return {0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    ScreenRect area;
    float scale = 1;
    if (!object().parent() || !childArea(*object().parent(), screenWidth, screenHeight, area, scale)) return {};
    return place(area, scale);
}

} // namespace gw

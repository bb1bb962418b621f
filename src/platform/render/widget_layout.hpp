#pragma once
// The walk over a canvas's widgets in draw order (parent before child, children in order), with
// each widget's rectangle in screen pixels: laid out from the reference resolution on a screen
// canvas (UiRect::place, the same rule the pointer dispatch hit-tests with), projected through
// the main camera on a world canvas. Inactive subtrees and nested canvases are skipped (a nested
// canvas is a canvas of its own).

#include "platform/core/scene_object.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/ui_rect.hpp"

#include <algorithm>
#include <vector>

namespace gw {

namespace detail {
template <class Visit>
void walkWidget(const SceneObject& o, const ScreenRect& area, float scale, bool world, int w, int h, Visit& visit) {
    if (!o.activeInHierarchy() || o.getComponent<Canvas>()) return;
    ScreenRect rect = area;
    if (const UiRect* r = o.getComponent<UiRect>()) {
        rect = world ? r->screenRect(w, h) : r->place(area, scale);
        visit(o, rect, scale);
    }
    for (const SceneObject* child : o.children()) walkWidget(*child, rect, scale, world, w, h, visit);
}
} // namespace detail

/// Visits every widget (object with a UiRect) under a canvas as visit(object, rect, scale), where
/// scale is screen pixels per reference pixel (screen canvas) or per world unit (world canvas).
/// A screen canvas lays out inside the safe area of `insets` (Canvas::layoutArea).
template <class Visit>
void walkWidgets(const SceneObject& canvasObject, const Canvas& canvas, int width, int height, const SafeInsets& insets,
                 float worldPixels, Visit&& visit) {
    const bool world = canvas.mode() == CanvasMode::World;
    const ScreenRect screen = world ? ScreenRect{0, 0, static_cast<float>(width), static_cast<float>(height)}
                                    : Canvas::layoutArea(width, height, insets);
    const float scale = world ? worldPixels : canvas.scale(screen);
    for (const SceneObject* child : canvasObject.children())
        detail::walkWidget(*child, screen, scale, world, width, height, visit);
}

/// Orders screen canvases as they draw: by sortOrder, ties in the order given (creation order).
inline void sortScreenCanvases(std::vector<const SceneObject*>& canvases) {
    std::stable_sort(canvases.begin(), canvases.end(), [](const SceneObject* a, const SceneObject* b) {
        return a->getComponent<Canvas>()->sortOrder() < b->getComponent<Canvas>()->sortOrder();
    });
}

} // namespace gw

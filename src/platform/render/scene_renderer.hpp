#pragma once
// Draws the engine's running scene on an SDL renderer, in this order:
//  1. the main camera's background colour;
//  2. sprites (SpriteRenderer) placed in world space by the main camera: sortingOrder, then z
//     (larger z first, so smaller z is on top), then creation order; the frame comes from the
//     object's Animator (state and time) or, without one, the renderer's animation on game time;
//     an object whose right axis points to world left is drawn mirrored; a flashing sprite
//     (SpriteRenderer::flash) is drawn once more on top, added;
//  3. world canvases (health bars) in creation order, widgets placed in world units;
//  4. screen canvases by sortOrder, widgets laid out from the reference resolution;
//  5. the house interstitial while the ads SDK shows one.
// Widgets draw parent before child (a held Button with its subtree smaller and darker, see
// press_look.hpp): a FillImage (sprite or plain colour, with its fill), a
// Joystick (base and knob), then a TextLabel (fontSize in reference pixels on a screen canvas,
// in world units on a world canvas; shrunk to fit its rectangle, see text_fit.hpp).

#include "platform/core/math.hpp"
#include "platform/render/sprite_cache.hpp"
#include "platform/screen/screen.hpp"
#include "platform/ui/ui_rect.hpp"

#include <SDL.h>

#include <cstdint>
#include <vector>

namespace gw {

class Camera;
class Canvas;
class Engine;
class SceneObject;
class SpriteRenderer;
class TextRenderer;

class SceneRenderer {
public:
    /// What the last draw() put on screen.
    struct Stats {
        int sprites = 0;         ///< sprites drawn (those fully off screen are skipped)
        int widgets = 0;         ///< widgets with something drawn
        int texts = 0;           ///< text labels drawn
        int textureSwitches = 0; ///< draws whose texture differs from the draw before (a new batch on a GPU)
    };

    SceneRenderer(SDL_Renderer* renderer, SpriteCache& sprites, TextRenderer& text);

    /// Draws a whole frame of `engine`'s scene on a target of width x height pixels.
    void draw(Engine& engine, int width, int height);
    /// A ring around the widget that keyboard or gamepad would press (drawn after draw()).
    void drawFocus(const ScreenRect& rect);
    const Stats& stats() const { return stats_; }

private:
    // A sprite, or a world canvas drawn among the sprites at its sortOrder.
    struct SpriteItem {
        std::int32_t sortingOrder;
        float z;
        std::uint64_t order;
        const SceneObject* object;
        const SpriteRenderer* sprite;
        const Canvas* worldCanvas = nullptr;
    };

    void drawSprite(const SpriteItem& item, const Camera& camera, double gameTime);
    void drawCanvas(const SceneObject& canvasObject, const Canvas& canvas);
    void drawWidget(const SceneObject& o, const ScreenRect& rect, float scale, bool pressed);
    void drawHouseAd();
    /// Counts a texture switch when `texture` is not the one the previous draw used.
    void uses(const void* texture);
    /// Copies a sprite frame onto `dst` (whole pixels) tinted, pre-scaled on the software renderer;
    /// `add` adds it over what is there (a flash) instead of blending.
    void blit(const SpriteCache::Entry* e, int animation, int frame, const SDL_FRect& dst, Color tint,
              bool flip = false, bool add = false);

    SDL_Renderer* renderer_;
    bool prescale_ = false; // the software renderer: copy pre-scaled frames, never scale per copy
    SpriteCache& sprites_;
    TextRenderer& text_;
    int width_ = 0, height_ = 0;
    SafeInsets insets_;     // of the frame being drawn
    float worldPixels_ = 1; // screen pixels per world unit (world canvases)
    double realTime_ = 0;   // the engine's real time at this draw (flashes fade on it)
    Stats stats_;
    const void* lastTexture_ = nullptr;
    // Reused every frame so drawing allocates nothing once warmed up.
    std::vector<SpriteItem> items_;
    std::vector<const SceneObject*> screenCanvases_;
};

} // namespace gw

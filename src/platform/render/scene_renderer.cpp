/*
 * Draws one frame of the engine's scene: sprites and world canvases sorted together, then screen
 * canvases, then the house ad over everything while it shows. draw() stores the frame's size,
 * insets and clock in members, gathers what is active and hands it to drawSprite and drawCanvas;
 * drawCanvas walks the widgets and passes each rectangle to drawWidget. These helpers read the
 * stored members, so draw() must have set them first. Textures come from the sprite cache, and
 * uses() counts the changes from one to the next.
 */
#include "platform/render/scene_renderer.hpp"

#include "platform/anim/animator.hpp"
#include "platform/anim/sprite_renderer.hpp"
#include "platform/core/engine.hpp"
#include "platform/input/joystick.hpp"
#include "platform/render/press_look.hpp"
#include "platform/render/primitives.hpp"
#include "platform/render/sprite_cache.hpp"
#include "platform/render/text_fit.hpp"
#include "platform/render/text_renderer.hpp"
#include "platform/render/widget_layout.hpp"
#include "platform/screen/camera.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/fill_image.hpp"
#include "platform/ui/text_label.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace gw {

namespace {

constexpr float kPi = 3.14159265358979f;
// The background of a scene without a main camera.
constexpr Color kNight{10, 12, 30, 255};
constexpr char kUntextured = 0; // its address stands for the draws without a texture

// The colour stays on the texture after the draw, and sprites share atlas pages, so it must be set
// again before each copy.
void tint(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
}

// The first frame of a sprite's first animation (widgets show still images).
SpriteCache::Frame stillFrame(const SpriteCache::Entry* e, int animation = 0) {
    if (!e || animation < 0 || e->frames.size() <= static_cast<std::size_t>(animation)) return {};
    const auto& frames = e->frames[static_cast<std::size_t>(animation)];
    return frames.empty() ? SpriteCache::Frame{} : frames.front();
}

SDL_Rect rectOf(const SpriteCache::Frame& f) { return {f.x, f.y, f.w, f.h}; }

// Which frame of an animation shows now: the animator's, else by game time.
int frameOf(const SpriteSheet::Animation& anim, const Animator* animator, double gameTime) {
    // Without an animator the frame follows the shared game time, so sprites showing the same
    // animation move in step. With 4 frames at 8 fps, 1.3 s gives frame 10: a loop shows 10 % 4 =
    // 2, a single run holds its last frame, 3.
    const int count = static_cast<int>(anim.frames.size());
    if (count <= 1) return 0;
    if (animator) return std::clamp(animator->frameIndex(count, anim.fps, anim.loop), 0, count - 1);
    const int f = static_cast<int>(gameTime * anim.fps);
    return anim.loop ? f % count : std::min(f, count - 1);
}

/// The component as a T when it is one: T is final with a type of its own, so comparing type
/// descriptions answers as dynamic_cast would, without its walk of type information (asked of
/// every component of every object each frame, it was a third of the drawing in the browser).
template <class T>
const T* exactly(const Component& c) {
    static_assert(detail::exactComponentType<T>());
    // Compares addresses, not contents, so it relies on each type having one description object.
    return &c.cachedType() == &T::staticType() ? static_cast<const T*>(&c) : nullptr;
}

} // namespace

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, SpriteCache& sprites, TextRenderer& text)
    : renderer_(renderer), sprites_(sprites), text_(text) {
    SDL_RendererInfo info{};
    // On a software renderer, blit and drawWidget ask the cache for frames already scaled to their
    // drawn size. A failed query counts as not software.
    prescale_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void SceneRenderer::uses(const void* texture) {
    // Textures A, A, B, A count as three switches. draw() resets the last texture to null, so
    // untextured widget draws pass the address of kUntextured: a null would look like no change at
    // the start of a frame.
    if (texture == lastTexture_) return;
    lastTexture_ = texture;
    ++stats_.textureSwitches;
}

void SceneRenderer::blit(const SpriteCache::Entry* e, int animation, int frame, const SDL_FRect& dst, Color c,
                         bool flip, bool add) {
    // A missing entry or an index out of range draws nothing, so callers can pass the result of a
    // cache lookup without testing it.
    if (!e || animation < 0 || static_cast<std::size_t>(animation) >= e->frames.size()) return;
    const auto& frames = e->frames[static_cast<std::size_t>(animation)];
    if (frame < 0 || static_cast<std::size_t>(frame) >= frames.size()) return;
    const SpriteCache::Frame& f = frames[static_cast<std::size_t>(frame)];
    SDL_Texture* t = f.texture;
    SDL_Rect src = rectOf(f);
    const SDL_Rect* from = &src;
    // Both edges are rounded and the size is their difference. An x of 10.4 and width of 20.3
    // cover 10 to 31; rounding the width by itself would end at 30 and leave a gap before a
    // neighbour that starts at 30.7.
    const float x0 = std::round(dst.x), y0 = std::round(dst.y);
    const SDL_FRect d{x0, y0, std::round(dst.x + dst.w) - x0, std::round(dst.y + dst.h) - y0};
    if (prescale_)
        if (SDL_Texture* s = sprites_.scaled(*e, animation, frame, static_cast<int>(d.w), static_cast<int>(d.h))) {
            // The scaled texture holds this one frame and nothing else, so it is copied whole.
            // When the cache has none to give, the atlas frame is stretched instead.
            t = s;
            from = nullptr;
        }
    if (!t) return;
    tint(t, c);
    uses(t);
    // The blend mode is taken with each draw: the atlas page is shared, so it is set back at once.
    if (add) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
    if (flip) SDL_RenderCopyExF(renderer_, t, from, &d, 0, nullptr, SDL_FLIP_HORIZONTAL);
    else SDL_RenderCopyF(renderer_, t, from, &d);
    if (add) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
}

void SceneRenderer::draw(Engine& engine, int width, int height) {
    width_ = width;
    height_ = height;
    insets_ = engine.screen().safeInsets();
    // Flashes run on real time, while sprite animations without an animator run on game time.
    realTime_ = engine.time().realtimeSinceStartup();
    stats_ = {};
    lastTexture_ = nullptr;
    Scene& scene = engine.scene();
    const Camera* camera = Camera::main(scene);
    const Color bg = camera ? camera->background() : kNight;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer_);

    // The entries of the last frame point at objects that may be gone by now, so both lists are
    // emptied before gathering.
    items_.clear();
    screenCanvases_.clear();
    scene.forEachObject([this](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (const auto* sr = exactly<SpriteRenderer>(*c)) {
                items_.push_back({sr->sortingOrder(), o.position().z, o.order(), &o, sr});
            } else if (const auto* canvas = exactly<Canvas>(*c)) {
                // World canvases (health bars) take their place among the sprites, so scenery in
                // front of an enemy hides its bar as it hides the enemy.
                if (canvas->mode() == CanvasMode::World)
                    items_.push_back({canvas->sortOrder(), o.position().z, o.order(), &o, nullptr, canvas});
                else screenCanvases_.push_back(&o);
            }
        }
    });

    // Without a camera nothing in the world is drawn, world canvases included; screen canvases
    // still are.
    if (camera) {
        // Pixels per world unit, since the view is twice orthographicSize high: a height of 720
        // and a size of 5 give 72. A size of zero falls back to 1 rather than dividing by it.
        worldPixels_ = camera->orthographicSize() != 0 ? height / (2 * camera->orthographicSize()) : 1;
        // Later items cover earlier ones: a higher sorting order wins, then a smaller z, then a
        // later object order. A stable sort keeps the gathering order for full ties, such as a
        // sprite and a canvas on the same object.
        std::stable_sort(items_.begin(), items_.end(), [](const SpriteItem& a, const SpriteItem& b) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            if (a.z != b.z) return a.z > b.z;
            return a.order < b.order;
        });
        const double t = engine.time().gameTime();
        for (const SpriteItem& item : items_) {
            if (item.worldCanvas) drawCanvas(*item.object, *item.worldCanvas);
            else drawSprite(item, *camera, t);
        }
    }
    sortScreenCanvases(screenCanvases_);
    // An object enters this list only when a Canvas was found on it, so the lookup is dereferenced
    // without a test.
    for (const SceneObject* o : screenCanvases_) drawCanvas(*o, *o->getComponent<Canvas>());

    if (engine.ads().showing()) drawHouseAd();
}

void SceneRenderer::drawSprite(const SpriteItem& item, const Camera& camera, double gameTime) {
    const SpriteRenderer& sr = *item.sprite;
    const SpriteCache::Entry* e = sprites_.get(sr.sprite());
    // The pivots are divided by the sheet's size below, and an animation is indexed, so neither
    // may be empty.
    if (!e || e->sheet.width() <= 0 || e->sheet.height() <= 0 || e->sheet.animations().empty()) return;
    const Animator* animator = item.object->getComponent<Animator>();
    int anim = -1;
    if (animator) anim = e->animationIndex(animator->state());
    // The animator's state decides only when the animation found bears exactly that name;
    // otherwise the sprite's own animation is shown.
    if (!animator || e->sheet.animations()[static_cast<std::size_t>(anim)].name != animator->state())
        anim = e->animationIndex(sr.animation());
    if (anim < 0) return;
    const auto& animation = e->sheet.animations()[static_cast<std::size_t>(anim)];
    const int frameNo = frameOf(animation, animator, gameTime);
    const SpriteCache::Frame& frame = e->frames[static_cast<std::size_t>(anim)][static_cast<std::size_t>(frameNo)];
    SDL_Texture* tex = frame.texture;
    if (!tex) return;

    const Vec3 pos = item.object->position();
    const Vec2 size = sr.size();
    const Vec3 right = item.object->right();
    // A half turn about y (heroes turning round) mirrors the art and its pivot.
    const bool flip = right.x < 0;
    const float fx = e->sheet.pivotX() / static_cast<float>(e->sheet.width());
    const float fy = e->sheet.pivotY() / static_cast<float>(e->sheet.height());
    // Mirroring moves the pivot to the other side. With a pivot a quarter from the left, a width
    // of 4 and x = 10, the left edge is 9 normally and 10 - 0.75 * 4 = 7 when flipped.
    const float left = pos.x - (flip ? 1 - fx : fx) * size.x;
    // The pivot is measured from the top of the art while world y grows upwards, so the top edge
    // lies above the position by that share of the height.
    const float top = pos.y + fy * size.y;
    const Vec2 tl = camera.worldToScreen({left, top}, width_, height_);
    const Vec2 br = camera.worldToScreen({left + size.x, top - size.y}, width_, height_);
    // Edges on whole pixels, so tiles that meet in the world meet on screen without a seam.
    const float x0 = std::round(tl.x), y0 = std::round(tl.y);
    const SDL_FRect dst{x0, y0, std::round(br.x) - x0, std::round(br.y) - y0};
    // Off screen (with room for any turn about the pivot): nothing to draw.
    const float reach = std::max(std::fabs(dst.w), std::fabs(dst.h));
    if (dst.x > width_ + reach || dst.y > height_ + reach || dst.x + dst.w < -reach || dst.y + dst.h < -reach) return;

    // The turn in the screen plane, measured from the way the (possibly mirrored) art faces.
    float angle = std::atan2(right.y, right.x);
    // A mirrored object's right vector points left, half a turn by itself; taking that away leaves
    // only the tilt. A right of (-1, 0) gives pi - pi = 0.
    if (flip) angle -= kPi;
    // The subtraction can leave the range of -pi to pi: a right of (-1, -0.1) gives about -3.04,
    // then -6.18, and the full turn added back makes it 0.1.
    if (angle > kPi) angle -= 2 * kPi;
    if (angle < -kPi) angle += 2 * kPi;
    // SDL turns clockwise for positive degrees and the world angle runs the other way, hence the
    // minus. Tiny angles become exactly zero, so rounding noise does not push upright sprites off
    // the blit path.
    const double degrees = std::fabs(angle) < 1e-4f ? 0.0 : -angle * 180.0 / kPi;
    // A flash (a hit, the stone losing a point) draws the sprite once more, added over itself.
    Color glow = sr.flashColor();
    // The flash fades through its alpha: 200 at half strength adds the sprite with 100, and at 0
    // the second copy is skipped.
    glow.a = static_cast<unsigned char>(std::lround(glow.a * sr.flashStrength(realTime_)));
    if (degrees == 0) {
        blit(e, anim, frameNo, dst, sr.tint(), flip);
        if (glow.a > 0) blit(e, anim, frameNo, dst, glow, flip, true);
    } else {
        // SDL wants the centre of the turn in pixels from the target's top left corner, so the
        // pivot's share is scaled to the rounded size and mirrored with the art.
        const SDL_FPoint pivot{(flip ? 1 - fx : fx) * dst.w, fy * dst.h};
        tint(tex, sr.tint());
        uses(tex);
        const SDL_Rect src = rectOf(frame);
        SDL_RenderCopyExF(renderer_, tex, &src, &dst, degrees, &pivot, flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
    ++stats_.sprites;
}

void SceneRenderer::drawCanvas(const SceneObject& canvasObject, const Canvas& canvas) {
    // A held button and the widgets on it draw pressed; the walk visits a subtree in one run.
    const SceneObject* held = nullptr;
    ScreenRect heldRect;
    // An object counts as under itself, so the held button stays held for its own drawing.
    auto under = [](const SceneObject& o, const SceneObject& top) {
        for (const SceneObject* p = &o; p; p = p->parent())
            if (p == &top) return true;
        return false;
    };
    walkWidgets(canvasObject, canvas, width_, height_, insets_, worldPixels_,
                [&](const SceneObject& o, const ScreenRect& rect, float scale) {
                    // The release comes before the test for a new button, so a second held button
                    // visited straight after the first one's subtree is still picked up.
                    if (held && !under(o, *held)) held = nullptr;
                    // The outermost held button wins: one nested inside it shrinks towards the
                    // outer centre and is not shrunk a second time.
                    if (const auto* button = o.getComponent<Button>(); !held && button && button->pressed()) {
                        held = &o;
                        heldRect = rect;
                    }
                    drawWidget(o, held ? pressedRect(rect, heldRect) : rect, scale, held != nullptr);
                });
}

void SceneRenderer::drawWidget(const SceneObject& o, const ScreenRect& rect, float scale, bool pressed) {
    // Image, joystick and label may share one object and are drawn in that order, so text lies on
    // top; together they count as one widget.
    bool drew = false;
    const auto* image = o.getComponent<FillImage>();
    if (image && image->color().a > 0) {
        const Color colour = pressed ? pressedColor(image->color()) : image->color();
        const SpriteCache::Entry* entry = image->sprite().empty() ? nullptr : sprites_.get(image->sprite());
        const SpriteCache::Frame still = stillFrame(entry);
        SDL_Texture* tex = still.texture;
        const float fill = image->fillAmount();
        if (image->fillMethod() == FillMethod::Radial) {
            if (tex) {
                tint(tex, colour);
                uses(tex);
            }
            // Without a texture the size stays 1 x 1, which keeps the divisions below defined; the
            // plain pie makes no use of the coordinates.
            int tw = 1, th = 1;
            if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
            // The frame's part of its atlas page, in texture coordinates.
            const ScreenRect uv{static_cast<float>(still.x) / tw, static_cast<float>(still.y) / th,
                                static_cast<float>(still.w) / tw, static_cast<float>(still.h) / th};
            if (!tex) uses(&kUntextured);
            fillRadial(renderer_, tex, rect, colour, fill, uv);
        } else if (fill > 0) {
            // A method that is neither radial nor horizontal fills from the bottom up.
            const bool horizontal = image->fillMethod() == FillMethod::Horizontal;
            if (tex) {
                // The whole image on whole pixels; the fill shows its left (or bottom) part unscaled.
                const float x0 = std::round(rect.x), y0 = std::round(rect.y);
                const int w = static_cast<int>(std::round(rect.x + rect.w) - x0),
                          h = static_cast<int>(std::round(rect.y + rect.h) - y0);
                SDL_Texture* use = prescale_ ? sprites_.scaled(*entry, 0, 0, w, h) : nullptr;
                // The prescaled frame is a texture of its own; the atlas holds it among others.
                SDL_Rect whole{0, 0, w, h};
                if (!use) {
                    use = tex;
                    whole = rectOf(still);
                }
                const int tw = whole.w, th = whole.h;
                SDL_Rect src = whole;
                SDL_FRect dst{x0, y0, static_cast<float>(w), static_cast<float>(h)};
                if (horizontal) {
                    // At least one column shows for any fill above zero. The target width follows
                    // the rounded source width, so the art is not stretched: 10 columns drawn 40
                    // wide at 0.25 give 3 columns and a width of 12.
                    src.w = std::max(1, static_cast<int>(std::lround(tw * fill)));
                    dst.w = std::round(w * static_cast<float>(src.w) / tw);
                } else {
                    src.h = std::max(1, static_cast<int>(std::lround(th * fill)));
                    // The lower rows are taken and the target is moved down to match: half of 10
                    // rows drawn 40 high starts 5 rows down in the art and 20 pixels down on
                    // screen, so the bottom edge stays put.
                    src.y = whole.y + th - src.h;
                    dst.h = std::round(h * static_cast<float>(src.h) / th);
                    dst.y = y0 + h - dst.h;
                }
                tint(use, colour);
                uses(use);
                SDL_RenderCopyF(renderer_, use, &src, &dst);
            } else {
                ScreenRect part = rect;
                if (horizontal) part.w = rect.w * fill;
                else {
                    part.h = rect.h * fill;
                    // Screen y grows downwards, so a bar 50 high filled to 0.4 is 20 high and
                    // starts 30 below the top.
                    part.y = rect.y + rect.h - part.h;
                }
                uses(&kUntextured);
                fillRect(renderer_, part, colour);
            }
        }
        drew = true;
    }
    if (const auto* stick = o.getComponent<Joystick>()) {
        // An image on the same object has already been drawn as the base; the stock art stands in
        // only when there is none.
        if (!image) blit(sprites_.get("joystick_base"), 0, 0, {rect.x, rect.y, rect.w, rect.h}, {255, 255, 255, 255});
        // The knob travels inside the base's circle.
        const float knob = std::min(rect.w, rect.h) * 0.46f;
        // At full deflection the knob's rim just touches the base's: a base of 100 gives a knob of
        // 46 and a travel of 27, and 27 + 23 = 50.
        const float travel = (std::min(rect.w, rect.h) - knob) * 0.5f;
        // The stick's y grows upwards and the screen's downwards, hence the minus on the second
        // coordinate.
        const Vec2 c{rect.x + rect.w * 0.5f + stick->knob().x * travel,
                     rect.y + rect.h * 0.5f - stick->knob().y * travel};
        if (const SpriteCache::Entry* k = sprites_.get("joystick_knob")) {
            blit(k, 0, 0, {c.x - knob * 0.5f, c.y - knob * 0.5f, knob, knob},
                 {255, 255, 255, static_cast<unsigned char>(stick->held() ? 255 : 220)});
        } else {
            fillCircle(renderer_, c, knob * 0.5f, {200, 200, 220, 200});
        }
        drew = true;
    }
    if (const auto* label = o.getComponent<TextLabel>()) {
        if (!label->text().empty()) {
            // The fit measures through the same text renderer that draws the label below, so the
            // size it picks suits the glyphs that appear.
            const float px = fitPixelHeight(
                label->text(), rect.w, rect.h, label->fontSize() * scale,
                [this](std::string_view line, float size) { return text_.lineWidth(line, size); },
                [this](float size) { return text_.lineHeight(size); });
            text_.draw(label->text(), rect, px, label->color(), label->align());
            if (SDL_Texture* t = text_.lastTexture()) uses(t);
            ++stats_.texts;
            drew = true;
        }
    }
    if (drew) ++stats_.widgets;
}

void SceneRenderer::drawFocus(const ScreenRect& r) {
    // A 180th of the shorter side, but at least 3 pixels: 6 on a 1080-line screen. The ring keeps
    // a gap of the same thickness around the rectangle.
    const float t = std::max(3.0f, std::min(width_, height_) / 180.0f);
    const Color ring{255, 214, 90, 235};
    fillRect(renderer_, {r.x - 2 * t, r.y - 2 * t, r.w + 4 * t, t}, ring);
    fillRect(renderer_, {r.x - 2 * t, r.y + r.h + t, r.w + 4 * t, t}, ring);
    // The side bars run only between the top and bottom ones; the colour is translucent, so
    // overlapping corners would look stronger.
    fillRect(renderer_, {r.x - 2 * t, r.y - t, t, r.h + 2 * t}, ring);
    fillRect(renderer_, {r.x + r.w + t, r.y - t, t, r.h + 2 * t}, ring);
}

void SceneRenderer::drawHouseAd() {
    const float w = static_cast<float>(width_), h = static_cast<float>(height_);
    // Sizes below are multiplied by this, so at 1920 x 1080 it is 1.5 and the card measures 1260 x
    // 660 pixels.
    const float u = std::min(w, h) / 720.0f; // one reference pixel of a 720-line screen
    // Opaque over the full screen, so nothing of the scene drawn before shows through.
    fillRect(renderer_, {0, 0, w, h}, {12, 8, 24, 255});
    // A lighter band behind the card, like a poster on a wall.
    fillRect(renderer_, {0, h * 0.18f, w, h * 0.64f}, {32, 22, 58, 255});
    const ScreenRect card{w * 0.5f - 420 * u, h * 0.5f - 220 * u, 840 * u, 440 * u};
    fillRect(renderer_, {card.x - 4 * u, card.y - 4 * u, card.w + 8 * u, card.h + 8 * u}, {150, 120, 220, 255});
    fillRect(renderer_, card, {24, 18, 44, 255});
    fillCircle(renderer_, {card.x + card.w - 70 * u, card.y + 70 * u}, 38 * u, {236, 232, 200, 255});
    // A disc in the card's own colour, shifted right and up, covers part of the pale one and
    // leaves a crescent.
    fillCircle(renderer_, {card.x + card.w - 56 * u, card.y + 60 * u}, 33 * u, {24, 18, 44, 255});
    const struct {
        const char* sprite;
        float x;
    } figures[] = {{"archer", 0.18f}, {"mage", 0.30f}, {"warrior", 0.42f}, {"boy", 0.62f}, {"punk", 0.74f}};
    for (const auto& f : figures) {
        // The three figures on the left half are drawn larger than the two on the right.
        // Subtracting the size from the y below stands them all on the ground strip at 78% of the
        // card's height.
        const float s = (f.x < 0.5f ? 150 : 110) * u;
        blit(sprites_.get(f.sprite), 0, 0, {card.x + card.w * f.x - s * 0.5f, card.y + card.h * 0.78f - s, s, s},
             {255, 255, 255, 255});
    }
    fillRect(renderer_, {card.x, card.y + card.h * 0.78f, card.w, 6 * u}, {70, 96, 60, 255});
    text_.draw("GRAVEWATCH", {card.x, card.y + 30 * u, card.w, 80 * u}, 72 * u, {240, 226, 160, 255},
               TextAlign::Center);
    text_.draw("Three heroes. One tomb stone. Endless nights.", {card.x, card.y + 112 * u, card.w, 40 * u}, 28 * u,
               {210, 200, 240, 255}, TextAlign::Center);
    text_.draw("Free tonight \u00b7 three classes \u00b7 endless waves",
               {card.x, card.y + card.h * 0.84f, card.w, 44 * u}, 28 * u, {255, 214, 90, 255}, TextAlign::Center);
    // This mark and the prompt below are placed from the screen's edges, not the card's.
    text_.draw("AD", {w - 110 * u, 20 * u, 90 * u, 40 * u}, 26 * u, {255, 220, 120, 255}, TextAlign::Right);
    text_.draw("Tap or press any key to continue", {0, h - 110 * u, w, 60 * u}, 32 * u, {255, 255, 255, 255},
               TextAlign::Center);
}

} // namespace gw

/*
 * Turns sprite files into textures at two levels. get() loads a sheet and passes each frame
 * through place(), which copies it onto a shared atlas page and records where it lies. scaled()
 * works from the pixels the sheet keeps, not from the pages, and makes one separate texture per
 * frame and size. Both maps also remember failures as null, so a failed load or texture is not
 * tried again on each draw. All textures belong to the cache, so the renderer must outlive it.
 */
#include "platform/render/sprite_cache.hpp"

#include "platform/render/asset_dir.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gw {

// Names are compared in file order and the first match wins. Only a sheet without animations gives
// -1, an index that scaled() turns down.
int SpriteCache::Entry::animationIndex(std::string_view name) const {
    const auto& anims = sheet.animations();
    for (std::size_t i = 0; i < anims.size(); ++i)
        if (anims[i].name == name) return static_cast<int>(i);
    return anims.empty() ? -1 : 0;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string assetDir, Reporter report)
    : renderer_(renderer), assetDir_(std::move(assetDir)), report_(std::move(report)) {}

namespace {
constexpr int kPageSide = 2048;
} // namespace

// Entries need no clean-up of their own textures: their frames only borrow the page textures
// destroyed here.
SpriteCache::~SpriteCache() {
    clearScaled();
    for (Page& p : pages_)
        if (p.texture) SDL_DestroyTexture(p.texture);
}

// Packs frames left to right on shelves as tall as their tallest frame. Frames of 16 x 16 land at
// x = 1, 18, 35 and so on, and the next shelf starts at y = 1 + 16 + 1 = 18. Only the newest page
// is tried.
SpriteCache::Frame SpriteCache::place(const std::vector<std::uint8_t>& pixels, int w, int h) {
    Frame f;
    // A frame larger than a page gets a page of its own size.
    const bool alone = w + 2 > kPageSide || h + 2 > kPageSide;
    Page* page = alone || pages_.empty() ? nullptr : &pages_.back();
    if (page && page->x + w + 1 > kPageSide) { // next shelf
        page->x = 1;
        page->y += page->shelf + 1;
        page->shelf = 0;
    }
    // Tested after the shelf move, so that a new shelf which would run off the bottom opens a
    // page. If the texture fails, no page is added and the frame keeps its null texture.
    if (!page || page->y + h + 1 > kPageSide) {
        const int pw = alone ? w + 2 : kPageSide, ph = alone ? h + 2 : kPageSide;
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pw, ph);
        if (!t) return f;
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        pages_.push_back({t});
        // Taken again because push_back may have moved the pages. Frames hold the texture pointer
        // itself, so they are unaffected.
        page = &pages_.back();
    }
    f = {page->texture, page->x, page->y, w, h};
    // The frame goes in with a transparent cell around it, which keeps neighbours from bleeding
    // in; the rest of the page is never drawn from, so it is not cleared (16 MiB a page).
    const int bw = w + 2;
    std::vector<std::uint8_t> framed(static_cast<std::size_t>(bw) * (h + 2) * 4, 0);
    for (int row = 0; row < h; ++row)
        std::memcpy(framed.data() + (static_cast<std::size_t>(row + 1) * bw + 1) * 4,
                    pixels.data() + static_cast<std::size_t>(row) * w * 4, static_cast<std::size_t>(w) * 4);
    // The upload covers the border too, so it overlaps the neighbours' border by one cell; both
    // are transparent there.
    const SDL_Rect at{f.x - 1, f.y - 1, bw, h + 2};
    SDL_UpdateTexture(page->texture, &at, framed.data(), bw * 4);
    page->x += w + 1;
    page->shelf = std::max(page->shelf, h);
    if (alone) page->x = page->y = kPageSide; // nothing else goes on it
    return f;
}

// The pointer stays valid as long as the cache, since entries sit on the heap and are never
// erased.
const SpriteCache::Entry* SpriteCache::get(const std::string& name) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second.get();
    // The slot is created before loading, so an early return leaves a null entry that later calls
    // find without reporting again.
    auto& slot = entries_[name];
    if (!isAssetName(name)) {
        report_("sprite \"" + name + "\": not a sprite name; drawn as nothing");
        return nullptr;
    }
    const std::string path = assetDir_ + "/sprites/" + name + ".sprite";
    std::vector<AssetError> errors;
    std::optional<SpriteSheet> sheet = SpriteSheet::load(path, errors);
    if (!sheet) {
        report_(assetReport("sprite \"" + name + "\" cannot be drawn", errors));
        return nullptr;
    }
    auto entry = std::make_unique<Entry>();
    entry->sheet = std::move(*sheet);
    const int w = entry->sheet.width(), h = entry->sheet.height();
    for (const auto& anim : entry->sheet.animations()) {
        std::vector<Frame> frames;
        for (const auto& pixels : anim.frames) {
            const Frame f = place(pixels, w, h);
            if (!f.texture) report_("sprite \"" + name + "\": texture not created: " + SDL_GetError());
            // A frame without a texture is still added, which keeps the indices equal to those of
            // the sheet.
            frames.push_back(f);
        }
        entry->frames.push_back(std::move(frames));
    }
    slot = std::move(entry);
    return slot.get();
}

// Mixes the same five fields that operator== compares, so equal keys hash alike.
std::size_t SpriteCache::ScaledHash::operator()(const ScaledKey& k) const {
    std::size_t h = std::hash<const void*>()(k.entry);
    for (int v : {k.animation, k.frame, k.w, k.h}) h = h * 1000003u ^ static_cast<std::size_t>(v);
    return h;
}

void SpriteCache::clearScaled() {
    for (auto& [key, t] : scaled_)
        if (t) SDL_DestroyTexture(t);
    scaled_.clear();
}

// The texture is borrowed and lasts until clearScaled(), which a later call here may run itself
// once 4096 are kept.
SDL_Texture* SpriteCache::scaled(const Entry& entry, int animation, int frame, int w, int h) {
    const ScaledKey key{&entry, animation, frame, w, h};
    if (auto it = scaled_.find(key); it != scaled_.end()) return it->second;
    const auto& anims = entry.sheet.animations();
    // Huge or degenerate sizes are not kept: they would cost more memory than they save time.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || animation < 0 ||
        static_cast<std::size_t>(animation) >= anims.size() || frame < 0 ||
        static_cast<std::size_t>(frame) >= anims[static_cast<std::size_t>(animation)].frames.size())
        return nullptr;
    if (scaled_.size() >= 4096) clearScaled(); // many sizes in play: start over rather than grow
    auto& pixels = anims[static_cast<std::size_t>(animation)].frames[static_cast<std::size_t>(frame)];
    const int sw = entry.sheet.width(), sh = entry.sheet.height();
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Texture* t = nullptr;
    if (out) {
        // Nearest neighbour by hand: the pixel centre of each target pixel picks its cell.
        auto* dst = static_cast<std::uint8_t*>(out->pixels);
        for (int y = 0; y < h; ++y) {
            // With 16 rows scaled to 40, y = 2 gives 2.5 * 16 / 40 = 1 and y = 39 gives 15.8, so
            // row 15. The min keeps the index on the last row.
            const int cy = std::min(sh - 1, static_cast<int>((y + 0.5) * sh / h));
            std::uint8_t* row = dst + y * out->pitch;
            const std::uint8_t* src = pixels.data() + static_cast<std::size_t>(cy) * sw * 4;
            for (int x = 0; x < w; ++x)
                std::memcpy(row + x * 4, src + std::min(sw - 1, static_cast<int>((x + 0.5) * sw / w)) * 4, 4);
        }
        t = SDL_CreateTextureFromSurface(renderer_, out);
        SDL_FreeSurface(out);
        if (t) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    // A null is stored as well, so a size that failed is not retried until the next clearScaled().
    scaled_[key] = t;
    return t;
}

} // namespace gw

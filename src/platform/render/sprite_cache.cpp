#include "platform/render/sprite_cache.hpp"

#include "platform/render/asset_dir.hpp"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace gw {

int SpriteCache::Entry::animationIndex(std::string_view name) const {
    const auto& anims = sheet.animations();
    for (std::size_t i = 0; i < anims.size(); ++i)
        if (anims[i].name == name) return static_cast<int>(i);
    return anims.empty() ? -1 : 0;
}

SpriteCache::SpriteCache(SDL_Renderer* renderer, std::string assetDir, Reporter report)
    : renderer_(renderer), assetDir_(std::move(assetDir)), report_(std::move(report)) {}

SpriteCache::~SpriteCache() {
    clearScaled();
    for (auto& [name, entry] : entries_) {
        if (!entry) continue;
        for (auto& anim : entry->textures)
            for (SDL_Texture* t : anim) SDL_DestroyTexture(t);
    }
}

const SpriteCache::Entry* SpriteCache::get(const std::string& name) {
    if (auto it = entries_.find(name); it != entries_.end()) return it->second.get();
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
        std::vector<SDL_Texture*> frames;
        for (const auto& pixels : anim.frames) {
            SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
            if (t) {
                SDL_UpdateTexture(t, nullptr, pixels.data(), w * 4);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            } else {
                report_("sprite \"" + name + "\": texture not created: " + SDL_GetError());
            }
            frames.push_back(t);
        }
        entry->textures.push_back(std::move(frames));
    }
    slot = std::move(entry);
    return slot.get();
}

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

SDL_Texture* SpriteCache::scaled(const Entry& entry, int animation, int frame, int w, int h) {
    const ScaledKey key{&entry, animation, frame, w, h};
    if (auto it = scaled_.find(key); it != scaled_.end()) return it->second;
    const auto& anims = entry.sheet.animations();
    // Huge or degenerate sizes are not kept: they would cost more memory than they save time.
    if (w <= 0 || h <= 0 || w > 4096 || h > 4096 || animation < 0 || static_cast<std::size_t>(animation) >= anims.size() ||
        frame < 0 || static_cast<std::size_t>(frame) >= anims[static_cast<std::size_t>(animation)].frames.size())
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
    scaled_[key] = t;
    return t;
}

} // namespace gw

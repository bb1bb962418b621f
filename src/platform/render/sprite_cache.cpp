#include "platform/render/sprite_cache.hpp"

#include "platform/render/asset_dir.hpp"

#include <SDL.h>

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

} // namespace gw

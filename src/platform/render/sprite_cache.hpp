#pragma once
// Sprite assets by name for one SDL renderer: the sheet is read once from
// <assets>/sprites/<name>.sprite and every frame becomes one texture, kept until the cache goes.
// A sprite that is missing or damaged is reported once (with the loader's file:line messages)
// and then drawn as nothing.

#include "platform/assets/sprite_sheet.hpp"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace gw {

class SpriteCache {
public:
    using Reporter = std::function<void(const std::string& message)>;

    /// A loaded sprite: the sheet and, per animation in file order, one texture per frame.
    struct Entry {
        SpriteSheet sheet;
        std::vector<std::vector<SDL_Texture*>> textures;
        /// The animation of that name, else the first one; its index in sheet.animations().
        int animationIndex(std::string_view name) const;
    };

    SpriteCache(SDL_Renderer* renderer, std::string assetDir, Reporter report);
    ~SpriteCache();
    SpriteCache(const SpriteCache&) = delete;
    SpriteCache& operator=(const SpriteCache&) = delete;

    /// The sprite of that name, loading it on first use; null when it cannot be loaded.
    const Entry* get(const std::string& name);

private:
    SDL_Renderer* renderer_;
    std::string assetDir_;
    Reporter report_;
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries_; // null entry: failed once
};

} // namespace gw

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
    /// A frame already scaled to w x h pixels (nearest neighbour), made on first use and kept:
    /// the software renderer copies an unscaled texture about twenty times faster than it
    /// scales one. Null when it cannot be made.
    SDL_Texture* scaled(const Entry& entry, int animation, int frame, int w, int h);
    /// Drops the scaled frames (the screen size changed, so the sizes in use change too).
    void clearScaled();

private:
    SDL_Renderer* renderer_;
    std::string assetDir_;
    Reporter report_;
    std::unordered_map<std::string, std::unique_ptr<Entry>> entries_; // null entry: failed once
    struct ScaledKey {
        const Entry* entry;
        int animation, frame, w, h;
        friend bool operator==(const ScaledKey& a, const ScaledKey& b) {
            return a.entry == b.entry && a.animation == b.animation && a.frame == b.frame && a.w == b.w && a.h == b.h;
        }
    };
    struct ScaledHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    std::unordered_map<ScaledKey, SDL_Texture*, ScaledHash> scaled_;
};

} // namespace gw

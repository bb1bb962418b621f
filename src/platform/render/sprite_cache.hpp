#pragma once
// Sprite assets by name for one SDL renderer: the sheet is read once from
// <assets>/sprites/<name>.sprite and its frames are packed into shared atlas pages (2048 x 2048
// textures, a transparent cell around every frame), kept until the cache goes. All the game's
// sprites fit one page, so a frame is drawn from one texture and the GPU draws it in few batches.
// A sprite that is missing or damaged is reported once (with the loader's file:line messages)
// and then drawn as nothing.

#include "platform/assets/sprite_sheet.hpp"

#include <cstdint>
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

    /// Where one frame lies: its atlas page and its rectangle there (null texture: not made).
    struct Frame {
        SDL_Texture* texture = nullptr;
        int x = 0, y = 0, w = 0, h = 0;
    };
    /// A loaded sprite: the sheet and, per animation in file order, where each frame lies.
    struct Entry {
        SpriteSheet sheet;
        std::vector<std::vector<Frame>> frames;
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

    /// Atlas pages made so far.
    std::size_t pageCount() const { return pages_.size(); }

private:
    Frame place(const std::vector<std::uint8_t>& pixels, int w, int h);

    struct Page {
        SDL_Texture* texture = nullptr;
        int x = 1, y = 1, shelf = 0; // the next free spot, shelf by shelf
    };
    SDL_Renderer* renderer_;
    std::vector<Page> pages_;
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

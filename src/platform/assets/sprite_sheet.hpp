#pragma once
// A sprite as reviewable text, turned into RGBA8 frames that the renderer uploads as textures.
//
// Format of a .sprite file (one sprite a file, read line by line):
//   size W H                  frame size in cells (one cell = one texture pixel); required, and
//                             before the first frame
//   ppu N                     cells per world unit (default 16)
//   pivot X Y                 the cell point placed on the object's position, counted from the
//                             top-left corner (default: bottom centre, W/2 H)
//   color C RRGGBB[AA]        palette entry for the character C (any printable character but
//                             '.', '#' and space); '.' is always transparent
//   anim NAME FPS loop|once   starts an animation; the frames below belong to it
//   frame                     the next H lines are the frame's rows, W characters each,
//                             taken as written (no comments, no indentation)
// On every other line a word starting with '#' starts a comment; blank lines are ignored outside frames.
// Every problem is reported as "file:line: what is wrong"; a sheet with any problem is not built.

#include "platform/assets/asset_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class SpriteSheet {
public:
    struct Animation {
        std::string name;
        float fps = 0.0f;
        bool loop = false;
        /// Each frame: width * height RGBA8 pixels, rows top to bottom, not premultiplied.
        std::vector<std::vector<std::uint8_t>> frames;
    };

    /// Parses sprite text; `fileName` only names the source in errors. nullopt when any error was added.
    static std::optional<SpriteSheet> parse(std::string_view text, const std::string& fileName,
                                            std::vector<AssetError>& errors);

    /// Reads and parses a .sprite file; errors name the path as given.
    static std::optional<SpriteSheet> load(const std::string& path, std::vector<AssetError>& errors);

    /// Frame width in cells (texture pixels).
    int width() const { return width_; }
    /// Frame height in cells.
    int height() const { return height_; }
    /// Cells per world unit: world size = width() / pixelsPerUnit().
    int pixelsPerUnit() const { return pixelsPerUnit_; }
    /// Pivot in cells from the top-left corner.
    float pivotX() const { return pivotX_; }
    float pivotY() const { return pivotY_; }

    /// The animations in file order.
    const std::vector<Animation>& animations() const { return animations_; }
    /// The animation of that name, or nullptr.
    const Animation* find(std::string_view name) const;

private:
    int width_ = 0;
    int height_ = 0;
    int pixelsPerUnit_ = 16;
    float pivotX_ = 0.0f;
    float pivotY_ = 0.0f;
    std::vector<Animation> animations_;
};

} // namespace gw

#pragma once
// Text drawn from one font read at start-up (FontFace: FreeType, which refuses damaged files),
// glyphs (Latin-1) baked into one alpha atlas texture per pixel size on first use. Lines wrap at word boundaries to the
// width they are given and sit centred in the height.

#include "platform/core/math.hpp"
#include "platform/font/font_face.hpp"
#include "platform/ui/text_label.hpp"
#include "platform/ui/ui_rect.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace gw {

class TextRenderer {
public:
    /// Draws on `renderer` (may be set later, before the first draw).
    explicit TextRenderer(SDL_Renderer* renderer = nullptr);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    /// The font to use: `flagPath` if given, else $GRAVEWATCH_FONT, else DejaVu Sans from the system.
    static std::string fontPath(const std::string& flagPath);
    /// The renderer the atlases live on; changing it drops them.
    void setRenderer(SDL_Renderer* renderer);
    /// Reads a font file; false with `error` naming the file and the problem (the game stops).
    bool load(const std::string& path, std::string& error);
    bool loaded() const { return font_.loaded(); }

    /// Width in pixels of one line of text at a pixel height.
    float lineWidth(std::string_view text, float pixelHeight);
    /// Distance in pixels from one line's top to the next one's at a pixel height.
    float lineHeight(float pixelHeight);
    /// Draws text inside `rect` (screen pixels): wrapped to its width, centred in its height,
    /// aligned left, centre or right, in `color`, with a soft shadow for legibility.
    void draw(std::string_view text, const ScreenRect& rect, float pixelHeight, Color color, TextAlign align);
    /// The atlas texture the last draw used (null before any).
    SDL_Texture* lastTexture() const { return lastTexture_; }
    /// Atlases baked so far (one per pixel size in use).
    std::size_t atlasCount() const { return atlases_.size(); }
    /// Drops every atlas (the window changed size, so the sizes in use change too).
    void clearAtlases();
    /// At most `count` units of baking from now on (-1: no limit), where an atlas's glyphs are one
    /// unit and its texture another; text that would need another atlas measures 0 wide and is
    /// not drawn, text whose atlas has no texture yet measures right and is not drawn. A warm-up
    /// draw spreads the baking over several browser tasks this way.
    void limitBaking(int count) {
        bakeBudget_ = count;
        bakingDeferred_ = false;
    }
    /// True when an atlas was wanted but not baked since the last limitBaking().
    bool bakingDeferred() const { return bakingDeferred_; }

private:
    struct Atlas;
    Atlas* atlas(int pixelHeight);
    void upload(Atlas& a); // its texture from its alpha bytes, which are dropped
    /// Uploads `a` if the bake budget has a unit left (under a limit a texture costs one of its
    /// own: a large size takes as long to upload as to bake), else leaves it for a later call.
    void uploadWithinBudget(Atlas& a);
    void drawLine(std::string_view line, float x, float baseline, Atlas& a, Color color);
    void wrap(std::string_view text, float maxWidth, Atlas& a);

    SDL_Renderer* renderer_ = nullptr;
    bool oversample_ = false;
    FontFace font_;
    std::unordered_map<int, std::unique_ptr<Atlas>> atlases_;
    std::vector<std::string_view> lines_; // reused by every draw
    SDL_Texture* lastTexture_ = nullptr;
    int bakeBudget_ = -1;
    bool bakingDeferred_ = false;
};

} // namespace gw

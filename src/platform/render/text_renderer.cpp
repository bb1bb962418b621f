/*
 * Measures and draws text from glyph atlases, one per whole pixel height, baked from a single
 * font. Measuring and drawing both go through atlas(), which bakes a missing size and uploads it
 * as a texture; draw() then wraps the text into lines_ and draws each line over its shadow. Bakes
 * and uploads share bakeBudget_: each takes one, zero puts the work off and sets bakingDeferred_,
 * and a negative value means no limit. Until a font and a renderer are set, widths are 0 and
 * nothing is drawn. Replacing either one drops the atlases.
 */
#include "platform/render/text_renderer.hpp"

#include <SDL.h>

#include <cmath>
#include <cstdlib>

namespace gw {

namespace {

constexpr int kFirstChar = GlyphAtlas::kFirstChar;
constexpr int kCharCount = GlyphAtlas::kCharCount;
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Next code point of UTF-8 text; malformed bytes read as '?' so bad text never stalls a draw.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    // At least one byte is consumed per call, so loops over the text end whatever it holds.
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return '?';
    // The mask keeps the payload bits of the lead byte: 5, 4 or 3 of them for 1, 2 or 3 following
    // bytes. For C3 A9, C3 gives 3, and 3 << 6 | 0x29 is 0xE9.
    std::uint32_t cp = c & (0x3F >> extra);
    for (; extra > 0; --extra) {
        // The byte that breaks the sequence is not consumed, so C3 41 reads as '?' and then 'A'.
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return '?';
        cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    }
    return cp;
}

int glyphIndex(std::uint32_t cp) {
    if (cp < kFirstChar || cp >= kFirstChar + kCharCount) cp = '?';
    return static_cast<int>(cp) - kFirstChar;
}

} // namespace

// Without a texture, alpha bytes still present mean the upload is waiting; none left means it has
// been tried and will not be repeated. The texture is released by clearAtlases(), not by this
// struct.
struct TextRenderer::Atlas {
    SDL_Texture* texture = nullptr;
    GlyphAtlas glyphs; // its alpha bytes are dropped once uploaded
};

namespace {
// Decodes and adds advances just as drawLine() moves its pen, so measured and drawn widths agree.
float textAdvance(const AtlasGlyph* glyphs, std::string_view s) {
    float w = 0;
    for (std::size_t i = 0; i < s.size();) w += glyphs[glyphIndex(nextCodePoint(s, i))].advance;
    return w;
}
} // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer) { setRenderer(renderer); }

TextRenderer::~TextRenderer() { clearAtlases(); }

void TextRenderer::setRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    // Done before the switch, because the textures belong to the old renderer, which must still
    // exist here.
    clearAtlases();
    renderer_ = renderer;
    // Oversampled glyphs are drawn scaled down: smooth on a GPU, slow on the software renderer.
    SDL_RendererInfo info{};
    oversample_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

// The first non-empty choice wins: the flag, the environment variable, then the system font.
// Whether the file can be read shows only in load().
std::string TextRenderer::fontPath(const std::string& flagPath) {
    if (!flagPath.empty()) return flagPath;
    if (const char* env = std::getenv("GRAVEWATCH_FONT"); env && *env) return env;
    return kSystemFont;
}

bool TextRenderer::load(const std::string& path, std::string& error) {
    if (!font_.load(path, error)) return false;
    // Baked sizes show the previous font, so they go, but only once the new one has loaded.
    clearAtlases();
    return true;
}

void TextRenderer::clearAtlases() {
    // Reset with the atlases, since it may point at a texture destroyed below.
    lastTexture_ = nullptr;
    for (auto& [size, a] : atlases_)
        if (a->texture) SDL_DestroyTexture(a->texture);
    atlases_.clear();
}

// Null only when the size is missing and the budget is spent. The pointer lasts until
// clearAtlases(), which a later call for a new size may trigger.
TextRenderer::Atlas* TextRenderer::atlas(int px) {
    if (auto it = atlases_.find(px); it != atlases_.end()) {
        Atlas* a = it->second.get();
        // Baked under a limit, its texture not made yet: until it is, it measures and draws nothing.
        if (!a->texture && !a->glyphs.alpha.empty()) uploadWithinBudget(*a);
        return a;
    }
    if (bakeBudget_ == 0) {
        bakingDeferred_ = true;
        return nullptr;
    }
    if (bakeBudget_ > 0) --bakeBudget_;
    // Sizes follow the window; a long session of resizes must not pile up textures.
    if (atlases_.size() >= 32) clearAtlases();
    auto a = std::make_unique<Atlas>();
    const int over = oversample_ && px <= 40 ? 2 : 1; // small text stays crisp under linear filtering
    font_.bake(px, over, a->glyphs);
    Atlas* raw = a.get();
    atlases_[px] = std::move(a);
    // With a budget of 1 the bake has used it up, so the upload waits for a later call; the glyph
    // sizes can already be measured.
    uploadWithinBudget(*raw);
    return raw;
}

void TextRenderer::uploadWithinBudget(Atlas& a) {
    if (bakeBudget_ == 0) {
        if (!a.glyphs.alpha.empty()) bakingDeferred_ = true;
        return;
    }
    if (bakeBudget_ > 0) --bakeBudget_;
    upload(a);
}

void TextRenderer::upload(Atlas& a) {
    const int side = a.glyphs.side, rows = a.glyphs.rows;
    if (side > 0 && rows > 0)
        a.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, rows);
    if (a.texture) {
        const std::size_t n = a.glyphs.alpha.size();
        const std::unique_ptr<std::uint32_t[]> rgba(new std::uint32_t[n]); // every value written below
        // White with the coverage as alpha lets drawLine() tint one texture in any colour:
        // coverage 128 becomes 0x80FFFFFF.
        for (std::size_t i = 0; i < n; ++i) rgba[i] = 0x00FFFFFFu | (std::uint32_t(a.glyphs.alpha[i]) << 24);
        SDL_UpdateTexture(a.texture, nullptr, rgba.get(), side * 4);
        SDL_SetTextureBlendMode(a.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(a.texture, SDL_ScaleModeLinear);
    }
    // Freed even when no texture was made, which stops atlas() from trying again; the glyph
    // metrics remain for measuring.
    a.glyphs.alpha = {};
}

// Measures at the rounded height, so 13.6 uses the atlas for 14. A result of 0 can also mean that
// the bake was put off.
float TextRenderer::lineWidth(std::string_view text, float pixelHeight) {
    if (!loaded() || !renderer_) return 0;
    const Atlas* a = atlas(std::max(1, static_cast<int>(std::lround(pixelHeight))));
    return a ? textAdvance(a->glyphs.glyphs, text) : 0;
}

float TextRenderer::lineHeight(float pixelHeight) {
    if (!loaded() || !renderer_) return 0;
    const Atlas* a = atlas(std::max(1, static_cast<int>(std::lround(pixelHeight))));
    return a ? a->glyphs.lineHeight : 0;
}

// The lines are views into the text, so they hold only while it lives and until the next wrap. A
// width of 0 or less splits at '\n' only.
void TextRenderer::wrap(std::string_view text, float maxWidth, Atlas& a) {
    lines_.clear();
    auto width = [&](std::string_view s) { return textAdvance(a.glyphs.glyphs, s); };
    std::size_t start = 0;
    // The <= keeps empty lines, also after a final '\n': "a\n" gives "a" and "".
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        // Greedy word wrap; a single word wider than the box stays whole.
        while (maxWidth > 0 && width(para) > maxWidth) {
            // Ends as the last space whose text before it fits. If "aa bb" fits but "aa bb cc"
            // does not, cut is 5 and "cc" is left for the next round.
            std::size_t cut = std::string_view::npos;
            for (std::size_t sp = para.find(' '); sp != std::string_view::npos; sp = para.find(' ', sp + 1)) {
                if (width(para.substr(0, sp)) > maxWidth) break;
                cut = sp;
            }
            if (cut == std::string_view::npos || cut == 0) break;
            lines_.push_back(para.substr(0, cut));
            para.remove_prefix(cut + 1);
        }
        lines_.push_back(para);
        start = end + 1;
    }
}

void TextRenderer::drawLine(std::string_view line, float x, float baseline, Atlas& a, Color color) {
    // Colour and alpha stay set on the texture, which shadow and text share, so each call sets
    // both.
    SDL_SetTextureColorMod(a.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(a.texture, color.a);
    float penX = x;
    for (std::size_t i = 0; i < line.size();) {
        const AtlasGlyph& g = a.glyphs.glyphs[glyphIndex(nextCodePoint(line, i))];
        // Glyphs without pixels, such as a space, only move the pen.
        if (g.w > 0) {
            const SDL_Rect src{g.x, g.y, g.w, g.h};
            const SDL_FRect dst{penX + g.left, baseline + g.top, g.drawW, g.drawH};
            SDL_RenderCopyF(renderer_, a.texture, &src, &dst);
        }
        penX += g.advance;
    }
}

void TextRenderer::draw(std::string_view text, const ScreenRect& rect, float pixelHeight, Color color,
                        TextAlign align) {
    if (!loaded() || !renderer_ || text.empty() || color.a == 0 || !(pixelHeight >= 1)) return;
    Atlas* a = atlas(std::min(512, static_cast<int>(std::lround(pixelHeight))));
    if (!a || !a->texture) return;
    lastTexture_ = a->texture;
    wrap(text, rect.w, *a);
    const float total = a->glyphs.lineHeight * static_cast<float>(lines_.size());
    // Centres the block vertically: two lines of 20 in a height of 100 start 30 down. A taller
    // block sticks out equally above and below.
    float top = rect.y + (rect.h - total) * 0.5f;
    // The offset grows with the text: 2 pixels at height 36, and never less than 1.
    const float shadow = std::max(1.0f, pixelHeight / 18.0f);
    const Color shade{0, 0, 0, static_cast<unsigned char>(color.a * 0.55f)};
    for (std::string_view line : lines_) {
        const float w = align == TextAlign::Left ? 0 : textAdvance(a->glyphs.glyphs, line);
        const float x = align == TextAlign::Left    ? rect.x
                        : align == TextAlign::Right ? rect.x + rect.w - w
                                                    : rect.x + (rect.w - w) * 0.5f;
        // Only the baseline is rounded, not top, so rounding does not add up from line to line.
        const float baseline = std::round(top + a->glyphs.ascent);
        drawLine(line, std::round(x) + shadow, baseline + shadow, *a, shade);
        drawLine(line, std::round(x), baseline, *a, color);
        top += a->glyphs.lineHeight;
    }
}

} // namespace gw

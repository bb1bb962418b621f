#include "platform/render/text_renderer.hpp"

#include <SDL.h>
#include <stb_truetype.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace gw {

namespace {

constexpr int kFirstChar = 32;
constexpr int kCharCount = 224; // 32..255: ASCII and Latin-1
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Next code point of UTF-8 text; malformed bytes read as '?' so bad text never stalls a draw.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0) return '?';
    std::uint32_t cp = c & (0x3F >> extra);
    for (; extra > 0; --extra) {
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

struct TextRenderer::FontInfo {
    stbtt_fontinfo info{};
};

struct TextRenderer::Atlas {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    float ascent = 0, lineHeight = 0;
    stbtt_packedchar chars[kCharCount]{};
};

namespace {
float textAdvance(const stbtt_packedchar* chars, std::string_view s) {
    float w = 0;
    for (std::size_t i = 0; i < s.size();) w += chars[glyphIndex(nextCodePoint(s, i))].xadvance;
    return w;
}
} // namespace

TextRenderer::TextRenderer(SDL_Renderer* renderer) : info_(std::make_unique<FontInfo>()) { setRenderer(renderer); }

TextRenderer::~TextRenderer() { clearAtlases(); }

void TextRenderer::setRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    clearAtlases();
    renderer_ = renderer;
    // Oversampled glyphs are drawn scaled down: smooth on a GPU, slow on the software renderer.
    SDL_RendererInfo info{};
    oversample_ = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
}

std::string TextRenderer::fontPath(const std::string& flagPath) {
    if (!flagPath.empty()) return flagPath;
    if (const char* env = std::getenv("GRAVEWATCH_FONT"); env && *env) return env;
    return kSystemFont;
}

bool TextRenderer::load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": font not found (install fonts-dejavu-core, or give --font PATH or GRAVEWATCH_FONT)";
        return false;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int offset = bytes.empty() ? -1 : stbtt_GetFontOffsetForIndex(bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info_->info, bytes.data(), offset)) {
        error = path + ": not a TrueType font";
        return false;
    }
    clearAtlases();
    font_ = std::move(bytes);
    // stbtt_fontinfo points into the bytes, which moved: initialise again on their new home.
    stbtt_InitFont(&info_->info, font_.data(), offset);
    return true;
}

void TextRenderer::clearAtlases() {
    for (auto& [size, a] : atlases_)
        if (a->texture) SDL_DestroyTexture(a->texture);
    atlases_.clear();
}

TextRenderer::Atlas* TextRenderer::atlas(int px) {
    if (auto it = atlases_.find(px); it != atlases_.end()) return it->second.get();
    // Sizes follow the window; a long session of resizes must not pile up textures.
    if (atlases_.size() >= 32) clearAtlases();
    auto a = std::make_unique<Atlas>();
    const int over = oversample_ && px <= 40 ? 2 : 1; // small text stays crisp under linear filtering
    for (int side = 256; side <= 4096 && !a->texture; side *= 2) {
        std::vector<unsigned char> alpha(static_cast<std::size_t>(side) * side);
        stbtt_pack_context ctx;
        if (!stbtt_PackBegin(&ctx, alpha.data(), side, side, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&ctx, over, over);
        const int ok = stbtt_PackFontRange(&ctx, font_.data(), 0, static_cast<float>(px), kFirstChar, kCharCount, a->chars);
        stbtt_PackEnd(&ctx);
        if (!ok) continue;
        std::vector<std::uint32_t> rgba(alpha.size());
        for (std::size_t i = 0; i < alpha.size(); ++i) rgba[i] = 0x00FFFFFFu | (std::uint32_t(alpha[i]) << 24);
        a->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, side, side);
        if (!a->texture) break;
        SDL_UpdateTexture(a->texture, nullptr, rgba.data(), side * 4);
        SDL_SetTextureBlendMode(a->texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(a->texture, SDL_ScaleModeLinear);
        a->width = a->height = side;
    }
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info_->info, &ascent, &descent, &gap);
    const float scale = stbtt_ScaleForPixelHeight(&info_->info, static_cast<float>(px));
    a->ascent = ascent * scale;
    a->lineHeight = (ascent - descent + gap) * scale;
    Atlas* raw = a.get();
    atlases_[px] = std::move(a);
    return raw;
}

float TextRenderer::lineWidth(std::string_view text, float pixelHeight) {
    if (!loaded() || !renderer_) return 0;
    return textAdvance(atlas(std::max(1, static_cast<int>(std::lround(pixelHeight))))->chars, text);
}

float TextRenderer::lineHeight(float pixelHeight) {
    if (!loaded() || !renderer_) return 0;
    return atlas(std::max(1, static_cast<int>(std::lround(pixelHeight))))->lineHeight;
}

void TextRenderer::wrap(std::string_view text, float maxWidth, Atlas& a) {
    lines_.clear();
    auto width = [&](std::string_view s) { return textAdvance(a.chars, s); };
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view para = text.substr(start, end - start);
        // Greedy word wrap; a single word wider than the box stays whole.
        while (maxWidth > 0 && width(para) > maxWidth) {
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
    SDL_SetTextureColorMod(a.texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(a.texture, color.a);
    float penX = x, penY = baseline;
    for (std::size_t i = 0; i < line.size();) {
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(a.chars, a.width, a.height, glyphIndex(nextCodePoint(line, i)), &penX, &penY, &q, 0);
        if (q.x1 <= q.x0) continue; // space
        const SDL_Rect src{static_cast<int>(std::lround(q.s0 * a.width)), static_cast<int>(std::lround(q.t0 * a.height)),
                           static_cast<int>(std::lround((q.s1 - q.s0) * a.width)),
                           static_cast<int>(std::lround((q.t1 - q.t0) * a.height))};
        const SDL_FRect dst{q.x0, q.y0, q.x1 - q.x0, q.y1 - q.y0};
        SDL_RenderCopyF(renderer_, a.texture, &src, &dst);
    }
}

void TextRenderer::draw(std::string_view text, const ScreenRect& rect, float pixelHeight, Color color, TextAlign align) {
    if (!loaded() || !renderer_ || text.empty() || color.a == 0 || !(pixelHeight >= 1)) return;
    Atlas* a = atlas(std::min(512, static_cast<int>(std::lround(pixelHeight))));
    if (!a->texture) return;
    wrap(text, rect.w, *a);
    const float total = a->lineHeight * static_cast<float>(lines_.size());
    float top = rect.y + (rect.h - total) * 0.5f;
    const float shadow = std::max(1.0f, pixelHeight / 18.0f);
    const Color shade{0, 0, 0, static_cast<unsigned char>(color.a * 0.55f)};
    for (std::string_view line : lines_) {
        const float w = align == TextAlign::Left ? 0 : textAdvance(a->chars, line);
        const float x = align == TextAlign::Left ? rect.x
                        : align == TextAlign::Right ? rect.x + rect.w - w
                                                    : rect.x + (rect.w - w) * 0.5f;
        const float baseline = std::round(top + a->ascent);
        drawLine(line, std::round(x) + shadow, baseline + shadow, *a, shade);
        drawLine(line, std::round(x), baseline, *a, color);
        top += a->lineHeight;
    }
}

} // namespace gw

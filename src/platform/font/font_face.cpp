#include "platform/font/font_face.hpp"

#include "platform/core/file_io.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gw {

namespace {

// Shelf packing of glyph boxes into a square; false once they overflow it.
struct ShelfPacker {
    int side, x = 1, y = 1, shelf = 0;
    bool place(int w, int h, int& outX, int& outY) {
        if (w + 2 > side) return false;
        if (x + w + 1 > side) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        if (y + h + 1 > side) return false;
        outX = x;
        outY = y;
        x += w + 1;
        shelf = std::max(shelf, h);
        return true;
    }
};

std::uint32_t bigEndian32(const std::vector<unsigned char>& b, std::size_t at) {
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}

// FreeType drops a table that runs past the end of the file and reads on without it, so a font
// cut short can still open. A TrueType or OpenType file whose table directory points past its
// end is refused here as what it is: truncated. Empty when the directory fits.
std::string truncatedTable(const std::vector<unsigned char>& b) {
    if (b.size() < 12) return {};
    const std::uint32_t tag = bigEndian32(b, 0);
    if (tag != 0x00010000u && tag != 0x74727565u /* true */ && tag != 0x4F54544Fu /* OTTO */) return {};
    const std::size_t tables = (std::size_t(b[4]) << 8) | b[5];
    if (12 + tables * 16 > b.size()) return "table directory";
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = 12 + i * 16;
        const std::uint64_t end = std::uint64_t(bigEndian32(b, record + 8)) + bigEndian32(b, record + 12);
        if (end <= b.size()) continue;
        std::string name(4, '?');
        for (int c = 0; c < 4; ++c)
            if (b[record + c] >= 0x20 && b[record + c] < 0x7F) name[c] = static_cast<char>(b[record + c]);
        return "table '" + name + "'";
    }
    return {};
}

// Loads one glyph's outline into the face's slot, undrawn; false when the font cannot give it.
bool loadOutline(FT_Face face, FT_ULong code, FT_BBox& box) {
    if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_Outline_Get_CBox(&slot->outline, &box);
    return true;
}

// Loads and rasterises one glyph into the face's slot. A damaged outline can claim a box of
// millions of pixels: one larger than `maxSide` either way is refused before any is drawn.
bool loadGlyph(FT_Face face, FT_ULong code, int maxSide) {
    FT_BBox box{};
    if (!loadOutline(face, code, box)) return false;
    const long limit = static_cast<long>(maxSide) * 64;
    if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) return false;
    return FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) == 0;
}

// The size the game draws at: `pixelHeight` spans the ascent to the descent.
float lineScale(FT_Face face, int pixelHeight) {
    return static_cast<float>(pixelHeight) / static_cast<float>(face->ascender - face->descender);
}

bool setDrawSize(FT_Face face, int pixelHeight, float over) {
    const double ppem = static_cast<double>(lineScale(face, pixelHeight)) * face->units_per_EM * over;
    if (!(ppem > 0) || ppem > 1e6) return false;
    return FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64.0)), 72, 72) == 0;
}

// FreeType's own allocations for one face, counted and refused past a budget: a damaged table
// that asks for gigabytes gets an out-of-memory error instead.
struct MemoryBudget {
    std::size_t live = 0, peak = 0;
    // Each block carries its size in front, as FreeType's free() is not told it.
    static constexpr std::size_t kHeader = alignof(std::max_align_t);

    static void* alloc(FT_Memory memory, long size) { return resize(memory, nullptr, size); }
    static void release(FT_Memory memory, void* block) {
        if (!block) return;
        auto* base = static_cast<unsigned char*>(block) - kHeader;
        std::size_t size = 0;
        std::memcpy(&size, base, sizeof size);
        static_cast<MemoryBudget*>(memory->user)->live -= size;
        std::free(base);
    }
    static void* realloc(FT_Memory memory, long, long size, void* block) { return resize(memory, block, size); }

    static void* resize(FT_Memory memory, void* block, long size) {
        auto* self = static_cast<MemoryBudget*>(memory->user);
        std::size_t old = 0;
        unsigned char* base = nullptr;
        if (block) {
            base = static_cast<unsigned char*>(block) - kHeader;
            std::memcpy(&old, base, sizeof old);
        }
        const auto want = static_cast<std::size_t>(size < 0 ? 0 : size);
        if (want > FontFace::kMaxLibraryBytes || self->live - old + want > FontFace::kMaxLibraryBytes) return nullptr;
        auto* grown = static_cast<unsigned char*>(std::realloc(base, want + kHeader));
        if (!grown) return nullptr;
        std::memcpy(grown, &want, sizeof want);
        self->live = self->live - old + want;
        self->peak = std::max(self->peak, self->live);
        return grown + kHeader;
    }
};

} // namespace

struct FontFace::Face {
    MemoryBudget budget;
    FT_MemoryRec_ memory{&budget, MemoryBudget::alloc, MemoryBudget::release, MemoryBudget::realloc};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<unsigned char> bytes; // FreeType reads the face from here for as long as it lives

    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_Library(library);
    }
};

namespace {

// What a font asks for beyond what the game draws with, or "" when every Latin-1 glyph it has
// stays within a few lines of text and a bounded outline at the game's scale.
std::string excessiveGlyph(FT_Face face) {
    constexpr int kProbeHeight = 32;
    if (!setDrawSize(face, kProbeHeight, 1.0f)) return "its line metrics give no drawable size";
    const long limit = static_cast<long>(FontFace::kMaxGlyphLines) * kProbeHeight * 64;
    for (int code = GlyphAtlas::kFirstChar; code < GlyphAtlas::kFirstChar + GlyphAtlas::kCharCount; ++code) {
        if (FT_Get_Char_Index(face, static_cast<FT_ULong>(code)) == 0) continue;
        FT_BBox box{};
        if (!loadOutline(face, static_cast<FT_ULong>(code), box)) continue; // drawn blank
        char name[16];
        std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(code));
        const FT_Outline& outline = face->glyph->outline;
        if (outline.n_points > FontFace::kMaxOutlinePoints)
            return std::string("glyph ") + name + " has an outline of " + std::to_string(outline.n_points) +
                   " points (at most " + std::to_string(FontFace::kMaxOutlinePoints) + ")";
        if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit)
            return std::string("glyph ") + name + " asks for a box of " + std::to_string((box.xMax - box.xMin) / 64) +
                   "x" + std::to_string((box.yMax - box.yMin) / 64) + " pixels on a " + std::to_string(kProbeHeight) +
                   "-pixel line (at most " + std::to_string(FontFace::kMaxGlyphLines) + " lines each way)";
    }
    return {};
}

} // namespace

FontFace::FontFace() = default;
FontFace::~FontFace() = default;

bool FontFace::loaded() const { return face_ != nullptr; }

std::size_t FontFace::libraryPeakBytes() const { return face_ ? face_->budget.peak : 0; }

bool FontFace::load(const std::string& path, std::string& error) {
    std::string text, problem;
    switch (readRegularFile(path, kMaxFileBytes, text, problem)) {
    case ReadResult::Ok: break;
    case ReadResult::Absent:
        error = path + ": font not found (install fonts-dejavu-core, or give --font PATH or GRAVEWATCH_FONT)";
        return false;
    case ReadResult::Failed: error = path + ": " + problem; return false;
    }
    return loadBytes(std::vector<unsigned char>(text.begin(), text.end()), path, error);
}

bool FontFace::loadBytes(std::vector<unsigned char> bytes, const std::string& name, std::string& error) {
    if (bytes.empty()) {
        error = name + ": empty file, not a font";
        return false;
    }
    if (const std::string cut = truncatedTable(bytes); !cut.empty()) {
        error = name + ": not a TrueType font the game can read (the file is cut short: its " + cut +
                " ends past the end of the file)";
        return false;
    }
    auto f = std::make_unique<Face>();
    f->bytes = std::move(bytes);
    if (FT_New_Library(&f->memory, &f->library) != 0) {
        error = name + ": the font library cannot start";
        return false;
    }
    FT_Add_Default_Modules(f->library);
    const FT_Error opened =
        FT_New_Memory_Face(f->library, f->bytes.data(), static_cast<FT_Long>(f->bytes.size()), 0, &f->face);
    if (opened != 0) {
        f->face = nullptr;
        error = name + ": not a TrueType font the game can read (damaged or of another kind; FreeType error " +
                std::to_string(opened) + ")";
        return false;
    }
    FT_Face face = f->face;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0 || face->ascender - face->descender <= 0) {
        error = name + ": the font has no usable outlines or line metrics";
        return false;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        error = name + ": the font has no Unicode character map";
        return false;
    }
    // Every label falls back to '?': a font that cannot draw it is of no use to the game.
    if (FT_Set_Pixel_Sizes(face, 0, 32) != 0 || FT_Get_Char_Index(face, '?') == 0 || !loadGlyph(face, '?', 256)) {
        error = name + ": the font's glyphs cannot be drawn (damaged glyph tables)";
        return false;
    }
    if (const std::string excess = excessiveGlyph(face); !excess.empty()) {
        error = name + ": not a font the game can draw with: " + excess + "; damaged outlines or line metrics";
        return false;
    }
    face_ = std::move(f);
    return true;
}

void FontFace::bake(int pixelHeight, int oversample, GlyphAtlas& out) const {
    out = GlyphAtlas{};
    if (!face_ || pixelHeight < 1) return;
    FT_Face face = face_->face;
    const float over = static_cast<float>(std::max(1, oversample));
    // The pixel height spans the ascent to the descent, as the game's layouts were measured with.
    const float scale = lineScale(face, pixelHeight);
    out.ascent = static_cast<float>(face->ascender) * scale;
    out.lineHeight = static_cast<float>(std::max<int>(face->height, face->ascender - face->descender)) * scale;
    if (!setDrawSize(face, pixelHeight, over)) return;

    // Every glyph is drawn once; then the smallest square they pack into is looked for. A glyph
    // stays within the lines the load allowed (and a rounding pixel or two), and all of them
    // within what the largest atlas holds: past that none would fit, so none is drawn.
    const int maxSide =
        std::min(GlyphAtlas::kMaxSide, FontFace::kMaxGlyphLines * pixelHeight * static_cast<int>(over) + 4);
    std::size_t drawn = 0;
    std::vector<std::vector<unsigned char>> bitmaps(GlyphAtlas::kCharCount);
    for (int i = 0; i < GlyphAtlas::kCharCount; ++i) {
        AtlasGlyph& g = out.glyphs[i];
        const FT_ULong code = static_cast<FT_ULong>(GlyphAtlas::kFirstChar + i);
        // A glyph the font lacks or cannot draw stays blank; the pen still moves on.
        if (!loadGlyph(face, code, maxSide)) continue;
        const FT_GlyphSlot slot = face->glyph;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f / over;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) continue;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        drawn += static_cast<std::size_t>(w) * h;
        if (drawn > static_cast<std::size_t>(GlyphAtlas::kMaxSide) * GlyphAtlas::kMaxSide) {
            out = GlyphAtlas{};
            return;
        }
        auto& pixels = bitmaps[static_cast<std::size_t>(i)];
        pixels.resize(static_cast<std::size_t>(w) * h);
        for (int row = 0; row < h; ++row) {
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            if (bm.pitch < 0) src = bm.buffer + static_cast<std::ptrdiff_t>(h - 1 - row) * -bm.pitch;
            std::memcpy(&pixels[static_cast<std::size_t>(row) * w], src, static_cast<std::size_t>(w));
        }
        g.w = w;
        g.h = h;
        g.left = static_cast<float>(slot->bitmap_left) / over;
        g.top = -static_cast<float>(slot->bitmap_top) / over;
        g.drawW = static_cast<float>(w) / over;
        g.drawH = static_cast<float>(h) / over;
    }

    for (int side = 256; side <= GlyphAtlas::kMaxSide; side *= 2) {
        ShelfPacker packer{side};
        bool fits = true;
        for (int i = 0; i < GlyphAtlas::kCharCount && fits; ++i) {
            AtlasGlyph& g = out.glyphs[i];
            if (!bitmaps[static_cast<std::size_t>(i)].empty()) fits = packer.place(g.w, g.h, g.x, g.y);
        }
        if (!fits) continue;
        // Only the rows in use are kept (and uploaded): a large size fills half its square or less.
        int rows = 1;
        for (const AtlasGlyph& g : out.glyphs) rows = std::max(rows, g.y + g.h + 1);
        out.rows = std::min(rows, side);
        out.alpha.assign(static_cast<std::size_t>(side) * out.rows, 0);
        for (int i = 0; i < GlyphAtlas::kCharCount; ++i) {
            const AtlasGlyph& g = out.glyphs[i];
            const auto& pixels = bitmaps[static_cast<std::size_t>(i)];
            for (int row = 0; row < g.h && !pixels.empty(); ++row)
                std::memcpy(&out.alpha[static_cast<std::size_t>(g.y + row) * side + g.x],
                            &pixels[static_cast<std::size_t>(row) * g.w], static_cast<std::size_t>(g.w));
        }
        out.side = side;
        return;
    }
    out.alpha.clear();
}

} // namespace gw

#include "platform/font/font_face.hpp"

#include "platform/core/file_io.hpp"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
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

// Loads and rasterises one glyph into the face's slot. A damaged outline can claim a box of
// millions of pixels: one larger than `maxSide` either way is refused before any is drawn.
bool loadGlyph(FT_Face face, FT_ULong code, int maxSide) {
    if (FT_Load_Char(face, code, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    FT_BBox box{};
    FT_Outline_Get_CBox(&slot->outline, &box);
    const long limit = static_cast<long>(maxSide) * 64;
    if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) return false;
    return FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0;
}

} // namespace

struct FontFace::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::vector<unsigned char> bytes; // FreeType reads the face from here for as long as it lives

    ~Face() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

FontFace::FontFace() = default;
FontFace::~FontFace() = default;

bool FontFace::loaded() const { return face_ != nullptr; }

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
    if (FT_Init_FreeType(&f->library) != 0) {
        error = name + ": the font library cannot start";
        return false;
    }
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
    face_ = std::move(f);
    return true;
}

void FontFace::bake(int pixelHeight, int oversample, GlyphAtlas& out) const {
    out = GlyphAtlas{};
    if (!face_ || pixelHeight < 1) return;
    FT_Face face = face_->face;
    const float over = static_cast<float>(std::max(1, oversample));
    // The pixel height spans the ascent to the descent, as the game's layouts were measured with.
    const float scale = static_cast<float>(pixelHeight) / static_cast<float>(face->ascender - face->descender);
    out.ascent = static_cast<float>(face->ascender) * scale;
    out.lineHeight = static_cast<float>(std::max<int>(face->height, face->ascender - face->descender)) * scale;
    const double ppem = static_cast<double>(scale) * face->units_per_EM * over;
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64.0)), 72, 72) != 0) return;

    // Every glyph is drawn once; then the smallest square they pack into is looked for.
    std::vector<std::vector<unsigned char>> bitmaps(GlyphAtlas::kCharCount);
    for (int i = 0; i < GlyphAtlas::kCharCount; ++i) {
        AtlasGlyph& g = out.glyphs[i];
        const FT_ULong code = static_cast<FT_ULong>(GlyphAtlas::kFirstChar + i);
        // A glyph the font lacks or cannot draw stays blank; the pen still moves on.
        if (!loadGlyph(face, code, 4096)) continue;
        const FT_GlyphSlot slot = face->glyph;
        g.advance = static_cast<float>(slot->advance.x) / 64.0f / over;
        const FT_Bitmap& bm = slot->bitmap;
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) continue;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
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

    for (int side = 256; side <= 4096; side *= 2) {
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

#pragma once
// One font file read through FreeType, which checks the file's tables as it reads them: a
// truncated, corrupted or foreign file is refused at load with a message naming it, and a glyph
// that turns out broken later is left blank instead of crashing the game. Glyphs (Latin-1) are
// rasterised into one alpha atlas per pixel size; drawing it is the text renderer's business.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace gw {

/// Where one glyph sits in an atlas and how it is placed on the pen (pixels of the drawn size).
struct AtlasGlyph {
    int x = 0, y = 0, w = 0, h = 0; ///< its rectangle in the atlas (atlas pixels)
    float left = 0, top = 0;        ///< offset of the drawn box from the pen (y down)
    float drawW = 0, drawH = 0;     ///< size of the drawn box (atlas size / oversampling)
    float advance = 0;              ///< how far the pen moves
};

/// Alpha coverage of every glyph of one pixel size, packed into a square.
struct GlyphAtlas {
    static constexpr int kMaxSide = 4096; ///< the largest square tried
    static constexpr int kFirstChar = 32;
    static constexpr int kCharCount = 224; // 32..255: ASCII and Latin-1
    int side = 0;                          ///< 0: the glyphs did not fit the largest atlas
    int rows = 0;                          ///< rows of the square in use (a transparent one below)
    std::vector<unsigned char> alpha;      ///< side * rows coverage values, row by row
    float ascent = 0, lineHeight = 0;
    AtlasGlyph glyphs[kCharCount]{};
};

class FontFace {
public:
    /// A font file the game refuses to read larger than this (the system's fonts are far smaller).
    static constexpr std::size_t kMaxFileBytes = 64u << 20;
    /// What a font may ask for: FreeType's memory for one face, the box of a Latin-1 glyph in
    /// lines of text either way, and the points of its outline. Beyond, the font is refused.
    static constexpr std::size_t kMaxLibraryBytes = 64u << 20;
    static constexpr int kMaxGlyphLines = 8;
    static constexpr int kMaxOutlinePoints = 8192;

    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    /// Reads a font file (a regular file, at most kMaxFileBytes, opened without blocking); false
    /// with `error` naming the file and the problem, the previous font kept.
    bool load(const std::string& path, std::string& error);
    /// The same for bytes already in memory, `name` used in messages.
    bool loadBytes(std::vector<unsigned char> bytes, const std::string& name, std::string& error);
    bool loaded() const;
    /// The most memory FreeType has held for this face so far (at most kMaxLibraryBytes).
    std::size_t libraryPeakBytes() const;

    /// Rasterises the Latin-1 glyphs at `pixelHeight` (ascent to descent), each drawn
    /// `oversample` times larger in the atlas for smooth scaling down.
    void bake(int pixelHeight, int oversample, GlyphAtlas& out) const;

private:
    struct Face;
    std::unique_ptr<Face> face_;
};

} // namespace gw

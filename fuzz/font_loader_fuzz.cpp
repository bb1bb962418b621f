// The font loader on any bytes: either the font is refused with a message naming it, or it
// loads and every glyph of the sizes the game draws rasterises inside its atlas.

#include "fuzz_support.hpp"

#include "platform/font/font_face.hpp"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    gw::FontFace font;
    std::string error;
    if (!font.loadBytes(std::vector<unsigned char>(data, data + size), "fuzz.ttf", error)) {
        gw::fuzz::require(error.rfind("fuzz.ttf: ", 0) == 0, "a refused font is named in its message");
        return 0;
    }
    gw::fuzz::require(error.empty(), "a loaded font leaves no message");
    // A small label and a large one, oversampled as on a GPU and not.
    for (const auto& [px, over] : {std::pair{12, 2}, std::pair{48, 1}}) {
        gw::GlyphAtlas atlas;
        font.bake(px, over, atlas);
        if (atlas.side == 0) continue;
        // A square of which only the rows in use are kept.
        gw::fuzz::require(atlas.rows >= 0 && atlas.rows <= atlas.side, "the rows in use fit the square");
        gw::fuzz::require(atlas.alpha.size() == static_cast<std::size_t>(atlas.side) * atlas.rows,
                          "the atlas holds its rows in use");
        for (const auto& g : atlas.glyphs)
            gw::fuzz::require(g.x >= 0 && g.y >= 0 && g.w >= 0 && g.h >= 0 && g.x + g.w <= atlas.side &&
                                  g.y + g.h <= atlas.rows,
                              "every glyph lies inside the rows of its atlas");
    }
    return 0;
}

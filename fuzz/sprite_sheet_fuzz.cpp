// The sprite parser on any text: a sheet whose every frame holds its width * height pixels, or
// problems that each name the file and a line of it.

#include "asset_fuzz_support.hpp"

#include "platform/assets/sprite_sheet.hpp"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = gw::fuzz::text(data, size);
    std::vector<gw::AssetError> errors;
    const auto sheet = gw::SpriteSheet::parse(text, "fuzz.sprite", errors);
    gw::fuzz::requirePlacedErrors(text, "fuzz.sprite", sheet.has_value(), errors);
    if (!sheet) return 0;
    gw::fuzz::require(sheet->width() > 0 && sheet->height() > 0 && !sheet->animations().empty(),
                      "a sheet has a size and an animation");
    const std::size_t pixels = static_cast<std::size_t>(sheet->width()) * sheet->height() * 4;
    for (const auto& a : sheet->animations()) {
        gw::fuzz::require(!a.frames.empty(), "an animation has a frame");
        for (const auto& f : a.frames) gw::fuzz::require(f.size() == pixels, "a frame holds width * height pixels");
        gw::fuzz::require(sheet->find(a.name) != nullptr, "an animation is found by its name");
    }
    return 0;
}

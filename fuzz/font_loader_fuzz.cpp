// The font loader on any bytes: either the font is refused with a message naming it, or it
// loads and every glyph of the sizes the game draws rasterises inside its atlas; either way
// within a bounded memory and time (a damaged font once took gigabytes and seconds).

#include "fuzz_support.hpp"

#include "platform/font/font_face.hpp"

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The most heap one input may hold at once, over what was held before it: FreeType's budget,
// the glyph bitmaps and the atlas (each at most the largest square) and the font's own bytes.
constexpr std::size_t kMaxInputHeapBytes = gw::FontFace::kMaxLibraryBytes + (48u << 20);
constexpr double kMaxInputCpuSeconds = 2.0;

std::size_t heapPeak = 0;

// Sampled at every allocation, so the peak of an input is seen however briefly it was held.
void onMalloc(const volatile void*, std::size_t size) {
    heapPeak = std::max(heapPeak, __sanitizer_get_current_allocated_bytes() + size);
}
void onFree(const volatile void*) {}

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void loadAndBake(const std::uint8_t* data, std::size_t size) {
    gw::FontFace font;
    std::string error;
    if (!font.loadBytes(std::vector<unsigned char>(data, data + size), "fuzz.ttf", error)) {
        gw::fuzz::require(error.rfind("fuzz.ttf: ", 0) == 0, "a refused font is named in its message");
        return;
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
    gw::fuzz::require(font.libraryPeakBytes() <= gw::FontFace::kMaxLibraryBytes, "FreeType keeps to its budget");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    const std::size_t before = __sanitizer_get_current_allocated_bytes();
    heapPeak = before;
    const double start = threadCpuSeconds();
    loadAndBake(data, size);
    gw::fuzz::require(!hooked || heapPeak - before <= kMaxInputHeapBytes, "a font's memory stays within its bound");
    gw::fuzz::require(threadCpuSeconds() - start <= kMaxInputCpuSeconds, "a font loads and draws within its time");
    return 0;
}

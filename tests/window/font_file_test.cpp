// Damaged font files: refused with a message naming the file (exit 2 from the game and from
// `shot`), or read and drawn; never a crash. The damaged copies are made from the system font.
#include "../support/run_command.hpp"

#include "platform/font/font_face.hpp"
#include "platform/render/text_renderer.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Feeds broken fonts to the loader in two ways: in memory through FontFace, and as files on the
// command line of the built program. The working font is read once per test and each case damages
// or cuts its own copy. A copy that still loads is baked at several sizes, and the atlas is
// checked for consistent bounds.
std::vector<unsigned char> systemFont() {
    std::ifstream in(gw::TextRenderer::fontPath(""), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string writeFile(const std::string& name, const std::vector<unsigned char>& bytes) {
    const std::string path = ::testing::TempDir() + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before a command opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// 64 bytes of noise over the font at `at`: table records, offsets and glyph data alike.
std::vector<unsigned char> corruptedAt(std::vector<unsigned char> bytes, std::size_t at, std::uint32_t seed) {
    for (std::size_t i = at; i < at + 64 && i < bytes.size(); ++i) {
        // Unsigned arithmetic wraps at 32 bits, so a seed gives the same damage on every run. Seed
        // 1 becomes 1015568748, and its top byte, 60, is the first one written.
        seed = seed * 1664525u + 1013904223u;
        bytes[i] = static_cast<unsigned char>(seed >> 24);
    }
    return bytes;
}

// The font with its line (hhea ascender and descender) set to `ascent` font units: a line far
// smaller than the letters makes every glyph, drawn at a line's height, thousands of pixels big.
std::vector<unsigned char> withLine(std::vector<unsigned char> bytes, int ascent) {
    const std::size_t tables = (std::size_t(bytes[4]) << 8) | bytes[5];
    for (std::size_t i = 0; i < tables; ++i) {
        const unsigned char* r = &bytes[12 + i * 16];
        if (std::string(reinterpret_cast<const char*>(r), 4) != "hhea") continue;
        const std::size_t at =
            (std::size_t(r[8]) << 24) | (std::size_t(r[9]) << 16) | (std::size_t(r[10]) << 8) | r[11];
        bytes[at + 4] = static_cast<unsigned char>(ascent >> 8);
        bytes[at + 5] = static_cast<unsigned char>(ascent & 0xFF);
        bytes[at + 6] = bytes[at + 7] = 0; // descender
    }
    return bytes;
}

// What a font asks for is bounded: glyphs many lines big are refused at load, naming one, before
// a gigabyte of bitmaps is drawn (a damaged copy took 1 GB and 2 s, then drew no text).
TEST(FontFile, GlyphsFarBeyondTheirLineAreRefusedNamingOne) {
    const auto font = systemFont();
    for (const int ascent : {3, 15, 60}) {
        gw::FontFace face;
        std::string error;
        EXPECT_FALSE(face.loadBytes(withLine(font, ascent), "huge.ttf", error)) << ascent;
        EXPECT_EQ(error.rfind("huge.ttf: not a font the game can draw with: glyph U+", 0), 0u) << error;
        EXPECT_NE(error.find("at most 8 lines"), std::string::npos) << error;
    }
    // The font as shipped loads, and FreeType keeps to its budget while drawing every size.
    gw::FontFace face;
    std::string error;
    ASSERT_TRUE(face.loadBytes(font, "dejavu.ttf", error)) << error;
    for (int px : {9, 48, 200}) {
        gw::GlyphAtlas atlas;
        face.bake(px, 2, atlas);
    }
    EXPECT_LE(face.libraryPeakBytes(), gw::FontFace::kMaxLibraryBytes);
    EXPECT_GT(face.libraryPeakBytes(), 0u);
}

TEST(FontFile, DamagedCopiesAreRefusedOrDrawnNeverCrash) {
    const auto font = systemFont();
    // An unreadable font would give an empty vector; this stops the test before offsets are worked
    // out from its size.
    ASSERT_GT(font.size(), 10000u);
    // A TrueType file opens with a 12-byte header followed by 16-byte table records, so the
    // offsets from 12 in steps of 16 hit the start of one record after another.
    std::vector<std::size_t> offsets{0,   4,   12,  16,  28,  44,  60,  76,  92,  108,
                                     124, 140, 156, 172, 188, 204, 220, 236, 252, 268};
    for (std::size_t k = 1; k <= 20; ++k) offsets.push_back(font.size() * k / 21);
    int refused = 0;
    for (std::size_t at : offsets) {
        for (std::uint32_t seed : {1u, 0xFFFFFFFFu}) {
            gw::FontFace face;
            std::string error;
            if (!face.loadBytes(corruptedAt(font, at, seed), "bad.ttf", error)) {
                ++refused;
                EXPECT_EQ(error.rfind("bad.ttf: ", 0), 0u) << error;
                continue;
            }
            for (int px : {9, 24, 120}) {
                gw::GlyphAtlas atlas;
                face.bake(px, px < 40 ? 2 : 1, atlas);
                // Damaged glyph data may draw nonsense, but the buffer must match its stated size
                // and each glyph must lie inside it.
                ASSERT_EQ(atlas.alpha.size(), static_cast<std::size_t>(atlas.side) * atlas.rows) << "offset " << at;
                for (const auto& g : atlas.glyphs)
                    ASSERT_TRUE(g.x + g.w <= atlas.side && g.y + g.h <= atlas.rows) << "offset " << at;
            }
        }
    }
    EXPECT_GT(refused, 0) << "damage to the table directory is refused";
}

TEST(FontFile, TruncatedCopiesAreRefused) {
    const auto font = systemFont();
    // 11 bytes is one short of the header and 12 is the header alone. The last case drops a single
    // byte, and even that must be refused.
    for (std::size_t keep : {std::size_t{1}, std::size_t{11}, std::size_t{12}, std::size_t{300}, font.size() / 3,
                             font.size() * 2 / 3, font.size() - 1}) {
        gw::FontFace face;
        std::string error;
        EXPECT_FALSE(face.loadBytes({font.begin(), font.begin() + static_cast<std::ptrdiff_t>(keep)}, "cut.ttf", error))
            << keep << " bytes";
        EXPECT_EQ(error.rfind("cut.ttf: ", 0), 0u) << error;
    }
}

TEST(FontFile, TheGameAndShotStopWithTheFileNamed) {
    const auto font = systemFont();
    const std::string dir = ::testing::TempDir();
    const std::string fifo = dir + "/font-fifo.ttf";
    std::remove(fifo.c_str());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = dir + "/font-zero.ttf";
    std::remove(zero.c_str());
    ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
    const struct {
        std::string path;
        std::string says;
    } cases[] = {
        {writeFile("font-truncated.ttf", {font.begin(), font.begin() + static_cast<std::ptrdiff_t>(font.size() / 2)}),
         "not a TrueType font"},
        {writeFile("font-head.ttf", {font.begin(), font.begin() + 12}), "not a TrueType font"},
        {writeFile("font-empty.ttf", {}), "empty file"},
        {writeFile("font-huge-glyphs.ttf", withLine(font, 15)), "not a font the game can draw with: glyph U+"},
        {writeFile("font-text.ttf", {'h', 'e', 'l', 'l', 'o', '\n'}), "not a TrueType font"},
        {dir + "/no-such-font.ttf", "font not found"},
        {std::string(GW_TEST_FIXTURES), "cannot be read: a folder"},
        {fifo, "cannot be read: a FIFO"},
        {zero, "cannot be read: a device"}, // endless: never read into memory
    };
    const std::string bin = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + GW_BINARY;
    const std::string scene = std::string(GW_TEST_FIXTURES) + "/window/game.json";
    for (const auto& c : cases) {
        for (const std::string& command :
             {bin + " shot --scene-file " + scene + " --after 0.1 --out " + dir + "/font-x.png --font " + c.path,
              bin + " --font " + c.path}) {
            const auto r = gwtest::runCommand("timeout 20 " + command);
            EXPECT_EQ(r.code, 2) << command << "\n" << r.output;
            EXPECT_NE(r.output.find(c.path + ": " + c.says), std::string::npos) << command << "\n" << r.output;
        }
    }
    std::remove(fifo.c_str());
    std::remove(zero.c_str());
}

} // namespace

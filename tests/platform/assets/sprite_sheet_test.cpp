/*
 * Checks how sprite text becomes sheets of RGBA frames, and how broken text is refused. Shipped
 * files go through SpriteSheet::load, which must give frames of the right byte size and the
 * animations the game looks up by name; short texts go through SpriteSheet::parse, where defaults
 * and single bytes can be compared. Both return a value that is empty on failure and add to an
 * error list, so the tests stop at a missing sheet before they use it.
 */
#include "platform/assets/sprite_sheet.hpp"

#include "asset_test_support.hpp"

#include <gtest/gtest.h>

namespace gw {
namespace {

using test::joined;

TEST(SpriteSheetShipped, EveryFileLoadsWithConsistentFrames) {
    const auto files = test::shippedAssets("sprites", ".sprite");
    ASSERT_GE(files.size(), 20u);
    for (const auto& path : files) {
        std::vector<AssetError> errors;
        const auto sheet = SpriteSheet::load(path, errors);
        ASSERT_TRUE(sheet) << joined(errors);
        EXPECT_TRUE(errors.empty()) << joined(errors);
        ASSERT_FALSE(sheet->animations().empty()) << path;
        for (const auto& anim : sheet->animations()) {
            EXPECT_GT(anim.fps, 0.0f) << path << " " << anim.name;
            ASSERT_FALSE(anim.frames.empty()) << path << " " << anim.name;
            // Four bytes a pixel: a 16x16 frame would be 1024 bytes. The cast makes the product a
            // std::size_t like frame.size(), which avoids a signed comparison.
            for (const auto& frame : anim.frames)
                EXPECT_EQ(frame.size(), static_cast<std::size_t>(sheet->width()) * sheet->height() * 4)
                    << path << " " << anim.name;
        }
    }
}

// The animation names are the ones the game's animators ask for, so a rename breaks the game.
TEST(SpriteSheetShipped, ActorsHaveTheAnimationsTheGameAsksFor) {
    struct Case {
        const char* sprite;
        std::vector<const char*> anims;
    };
    const Case cases[] = {
        {"boy", {"Run", "Dead", "fallingToTheGrave"}},
        {"girl", {"Run", "Dead", "fallingToTheGrave"}},
        {"frightened", {"Run", "Dead", "fallingToTheGrave"}},
        {"punk", {"Run", "Dead", "fallingToTheGrave"}},
        {"archer", {"Run", "Idle", "Attack"}},
        {"mage", {"Run", "Idle", "Attack"}},
        {"warrior", {"Run", "Idle", "Attack"}},
    };
    for (const auto& c : cases) {
        std::vector<AssetError> errors;
        const auto sheet =
            SpriteSheet::load(std::string(GW_SOURCE_DIR) + "/assets/sprites/" + c.sprite + ".sprite", errors);
        ASSERT_TRUE(sheet) << joined(errors);
        for (const char* name : c.anims) {
            // find() gives null for an unknown name, so the ASSERT has to come before anim is
            // used. The names below are compared as std::string, because == on two const char*
            // compares addresses.
            const auto* anim = sheet->find(name);
            ASSERT_NE(anim, nullptr) << c.sprite << " lacks " << name;
            if (std::string(name) == "Run") {
                EXPECT_GE(anim->frames.size(), 2u) << c.sprite;
                EXPECT_LE(anim->frames.size(), 4u) << c.sprite;
                EXPECT_TRUE(anim->loop) << c.sprite;
            }
            if (std::string(name) == "Dead" || std::string(name) == "Attack") { EXPECT_FALSE(anim->loop) << c.sprite; }
        }
    }
}

TEST(SpriteSheetParse, PixelsPaletteAndDefaults) {
    const char* text = "# a 3x2 test sprite\n"
                       "size 3 2\n"
                       "color r ff0000\n"
                       "color g 00ff0080   # half transparent\n"
                       "anim Blink 2.5 once\n"
                       "frame\n"
                       "r.g\n"
                       "g.r\n"
                       "frame\n"
                       "...\n"
                       "rrr\n";
    std::vector<AssetError> errors;
    const auto sheet = SpriteSheet::parse(text, "t.sprite", errors);
    ASSERT_TRUE(sheet) << joined(errors);
    EXPECT_EQ(sheet->width(), 3);
    EXPECT_EQ(sheet->height(), 2);
    EXPECT_EQ(sheet->pixelsPerUnit(), 16);
    // The pivot counts in pixels from the top left, so the bottom centre of a 3x2 sprite is 3 / 2
    // = 1.5 across and 2 down.
    EXPECT_FLOAT_EQ(sheet->pivotX(), 1.5f); // bottom centre by default
    EXPECT_FLOAT_EQ(sheet->pivotY(), 2.0f);
    const auto* blink = sheet->find("Blink");
    ASSERT_NE(blink, nullptr);
    EXPECT_FLOAT_EQ(blink->fps, 2.5f);
    EXPECT_FALSE(blink->loop);
    ASSERT_EQ(blink->frames.size(), 2u);
    // Row by row, four bytes a pixel: r has no alpha digits and gets 255, '.' is four zeros, and g
    // has alpha 0x80 = 128.
    const std::vector<std::uint8_t> first = {255, 0,   0, 255, 0, 0, 0, 0, 0,   255, 0, 128,
                                             0,   255, 0, 128, 0, 0, 0, 0, 255, 0,   0, 255};
    EXPECT_EQ(blink->frames[0], first);
    // Byte 3 is the alpha of the first pixel; byte 12, after 3 pixels of 4 bytes, opens the second
    // row.
    EXPECT_EQ(blink->frames[1][3], 0);    // '.' stays transparent
    EXPECT_EQ(blink->frames[1][12], 255); // second row starts red
    EXPECT_EQ(sheet->find("Missing"), nullptr);
}

TEST(SpriteSheetParse, CrLfAndExplicitPivotAndPpu) {
    std::vector<AssetError> errors;
    // A carriage return kept at a line's end would make the row aa three cells wide in a sprite of
    // two, and the parse would fail. The pivot may lie outside the picture, here 3 above its top
    // edge.
    const auto sheet =
        SpriteSheet::parse("size 2 1\r\nppu 32\r\npivot 0 -3\r\ncolor a 102030\r\nanim A 1 loop\r\nframe\r\naa\r\n",
                           "crlf.sprite", errors);
    ASSERT_TRUE(sheet) << joined(errors);
    EXPECT_EQ(sheet->pixelsPerUnit(), 32);
    EXPECT_FLOAT_EQ(sheet->pivotX(), 0.0f);
    EXPECT_FLOAT_EQ(sheet->pivotY(), -3.0f);
    EXPECT_EQ(sheet->animations()[0].frames[0][2], 0x30);
}

TEST(SpriteSheetErrors, BrokenFilesNameTheLineAndTheFault) {
    // no_size.sprite has two errors, so the parser must go on after the first and keep the order.
    // Each expected text starts right after the path, which expectExactErrors puts before it.
    test::expectExactErrors(
        {
            {"unknown_char.sprite", {":6: unknown palette character 'q' at column 2"}},
            {"ragged_row.sprite", {":5: row is 2 cells wide, the sprite is 3"}},
            {"missing_size.sprite", {":3: 'frame' before 'size': the frame size is unknown"}},
            {"no_size.sprite", {":1: no 'size' line: size W H is required", ":3: animation 'Idle' has no frames"}},
            {"bad_hex.sprite", {":2: bad colour 'ff00zz': want RRGGBB or RRGGBBAA in hex"}},
            {"short_frame.sprite", {":4: frame ends early: 1 of 2 rows"}},
            {"empty_anim.sprite", {":3: animation 'Run' has no frames"}},
            {"bad_anim.sprite",
             {":3: 'anim' needs a name, a positive frame rate and loop or once: anim NAME FPS loop|once"}},
            {"twice_colour.sprite", {":3: palette character 'a' defined twice"}},
            {"absent.sprite", {":0: cannot be read (No such file or directory)"}},
        },
        [](const std::string& path, std::vector<AssetError>& errors) {
            return SpriteSheet::load(path, errors).has_value();
        });
}

TEST(SpriteSheetErrors, GarbageNeverCrashesAndAlwaysReports) {
    // The bytes 0xff, 0xfe and 0xe9 are negative where plain char is signed, so a palette lookup
    // cannot use them as an index as they are. The \x00 ends its text early, as the text is passed
    // on as a const char*.
    test::expectRejected({"", "frame", "size 0 0", "size 99999 2", "size 2 2\nanim\nframe\n", "\xff\xfe\x00",
                          "size 1 1\ncolor \xe9 ffffff\nanim A 1 once\nframe\n\xe9\n", "pivot x y\nppu -1"},
                         [](const char* text, const char* name, std::vector<AssetError>& errors) {
                             return SpriteSheet::parse(text, name, errors).has_value();
                         });
}

} // namespace
} // namespace gw

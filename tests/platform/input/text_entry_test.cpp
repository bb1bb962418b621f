#include "platform/input/text_entry.hpp"

#include <gtest/gtest.h>

namespace {

// What a typed line takes in: text up to the cap, never controls, bidirectional or invisible
// formatting characters, nor what follows bytes that are not UTF-8.
TEST(TextEntry, TakesTextUpToItsCapAndNothingThatHidesOrReordersIt) {
    struct Case {
        const char* typed;
        const char* kept;
    };
    const Case cases[] = {
        {"Ana", "Ana"},
        {"Émile Ö", "Émile Ö"},
        {"a\tb\nc\x7f", "abc"},                       // controls
        {"ab\u202Ecd\u2066e\u200Bf\uFEFF", "abcdef"}, // bidi override, isolate, zero width, BOM
        {"abcdefghij", "abcdefgh"},                   // the cap, 8 here
        {"日本語のなまえです", "日本語のなまえで"},   // the cap counts code points, not bytes
        {"ok\xff\xfe rest", "ok"},                    // not UTF-8: the rest is not taken
        {"ab\xe2\x82", "ab"},                         // a code point cut short
    };
    for (const Case& c : cases) {
        gw::TextEntry e;
        e.open("", 8);
        e.type(c.typed);
        EXPECT_EQ(e.text(), c.kept) << c.typed;
    }
}

TEST(TextEntry, ErasesWholeCodePointsAndHandsOverEnterAndEscapeOnce) {
    gw::TextEntry e;
    e.open("Zoë", 16);
    e.erase();
    EXPECT_EQ(e.text(), "Zo");
    e.type("é");
    EXPECT_EQ(e.length(), 3u);
    e.confirm();
    EXPECT_TRUE(e.takeConfirmed());
    EXPECT_FALSE(e.takeConfirmed());
    e.cancel();
    EXPECT_TRUE(e.takeCancelled());
    e.close();
    e.confirm(); // a closed line confirms nothing
    EXPECT_FALSE(e.takeConfirmed());
    for (int i = 0; i < 5; ++i) e.erase(); // past empty: still empty
    EXPECT_EQ(e.text(), "");
}

} // namespace

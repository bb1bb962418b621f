// What JSON text may hold: the library throws when it writes a string that is not UTF-8, which is
// how a --set value of stray bytes once crashed a recording run at its end.
#include "platform/core/json_depth.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

bool writable(const std::string& s) {
    try {
        (void)nlohmann::json(s).dump();
        return true;
    } catch (const nlohmann::json::type_error&) { return false; }
}

TEST(Utf8Text, AgreesWithWhatTheJsonLibraryWrites) {
    const struct {
        const char* what;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII with a NUL", std::string("a\0b", 3), true},
        {"two, three and four bytes", "\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\x83", true},
        {"the last code point", "\xF4\x8F\xBF\xBF", true},
        {"the code points around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", true},
        {"a lone continuation byte", "a\xB4", false},
        {"a byte never in UTF-8", "\xFF", false},
        {"an overlong two-byte form", "\xC0\xAF", false},
        {"an overlong three-byte form", "\xE0\x80\xAF", false},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF", false},
        {"a surrogate", "\xED\xA0\x80", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", false},
        {"a sequence cut short at the end", "ok\xE2\x82", false},
        {"a sequence cut short by ASCII", "\xE2\x82z", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(gw::isUtf8Text(c.text), c.valid) << c.what;
        EXPECT_EQ(writable(c.text), c.valid) << c.what << ": the library disagrees";
    }
}

} // namespace

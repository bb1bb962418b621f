#pragma once
// Helpers the asset loader tests share: where the shipped files are, and errors as one string.

#include "platform/assets/asset_error.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace gw::test {

/// Every file with the extension under the source tree's assets/ folder, sorted.
inline std::vector<std::string> shippedAssets(const std::string& folder, const std::string& extension) {
    std::vector<std::string> out;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GW_SOURCE_DIR) + "/assets/" + folder))
        if (entry.path().extension() == extension) out.push_back(entry.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

/// The path of a fixture under tests/fixtures/assets/.
inline std::string fixture(const std::string& name) { return std::string(GW_TEST_FIXTURES) + "/assets/" + name; }

/// All errors, one "file:line: message" a line, for exact comparison.
inline std::string joined(const std::vector<AssetError>& errors) {
    std::string out;
    for (const auto& e : errors) out += e.text() + "\n";
    return out;
}

/// A broken fixture and the exact errors it must give, each after the fixture's path.
struct BrokenFixture {
    const char* file;
    std::vector<std::string> expected;
};

/// Loads every fixture with `load(path, errors)` and expects failure with exactly its errors.
template <typename Load>
void expectExactErrors(const std::vector<BrokenFixture>& cases, Load load) {
    for (const auto& c : cases) {
        const std::string path = fixture(c.file);
        std::string expected;
        for (const auto& line : c.expected) expected += path + line + "\n";
        std::vector<AssetError> errors;
        EXPECT_FALSE(load(path, errors)) << c.file;
        EXPECT_EQ(joined(errors), expected) << c.file;
    }
}

/// Parses each text with `parse(text, name, errors)`; every one must fail with a placed error.
template <typename Parse>
void expectRejected(const std::vector<const char*>& texts, Parse parse) {
    for (const char* text : texts) {
        std::vector<AssetError> errors;
        EXPECT_FALSE(parse(text, "garbage", errors)) << text;
        EXPECT_FALSE(errors.empty()) << text;
        for (const auto& e : errors) EXPECT_GE(e.line, 1) << e.text();
    }
}

} // namespace gw::test

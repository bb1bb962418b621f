#pragma once
// Engine-internal: the small line-and-word reading that the sprite and sound loaders share.
// Numbers are parsed here rather than with strtod so that a user locale never changes a value.

#include "platform/assets/asset_error.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gw {

class AssetText {
public:
    /// Reads a whole file; nullopt (and one error naming the file) when it cannot be read.
    static std::optional<std::string> readFile(const std::string& path, std::vector<AssetError>& errors);

    /// Splits text into lines without their '\n' or trailing '\r'.
    static std::vector<std::string_view> lines(std::string_view text);

    /// The whitespace-separated words of a line, up to a word that starts with '#' (so C#4 is a word).
    static std::vector<std::string_view> words(std::string_view line);

    /// A decimal integer (optional sign, digits only); nullopt for anything else.
    static std::optional<int> toInt(std::string_view word);

    /// A decimal number like 3, -0.25 or .5 (no exponent); nullopt for anything else.
    static std::optional<double> toNumber(std::string_view word);

    /// The word in single quotes, as messages show what was written.
    static std::string quoted(std::string_view word);
};

} // namespace gw

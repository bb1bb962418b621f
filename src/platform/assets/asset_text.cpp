/*
 * Turns the bytes of an asset file into lines, words and numbers. A caller reads the file, splits
 * it into lines, splits a line into words and converts single words. Lines and words are views
 * into the caller's text, which must therefore outlive them. Nothing is kept between calls, and a
 * refused number comes back as nullopt, with the report left to the caller.
 */
#include "platform/assets/asset_text.hpp"

#include "platform/core/file_io.hpp"

#include <limits>

namespace gw {

namespace {
// Far above any sprite or sound of the game: a device or a huge file named by mistake is refused.
constexpr std::size_t kMaxAssetBytes = 1u << 20;
} // namespace

std::optional<std::string> AssetText::readFile(const std::string& path, std::vector<AssetError>& errors) {
    std::string text, problem;
    if (readRegularFile(path, kMaxAssetBytes, text, problem) != ReadResult::Ok) {
        errors.push_back({path, 0, problem});
        return std::nullopt;
    }
    return text;
}

// Blank lines stay as empty entries, so entry i is line i + 1 of the file, which the loaders'
// messages count on. A final '\n' adds no extra entry.
std::vector<std::string_view> AssetText::lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.remove_suffix(1);
        out.push_back(line);
        start = end + 1;
    }
    return out;
}

std::vector<std::string_view> AssetText::words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i < line.size() && line[i] == '#') break;
        std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

std::optional<int> AssetText::toInt(std::string_view word) {
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    if (word.empty()) return std::nullopt;
    long long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value cannot overflow however long the word is. The limit
        // applies before the sign, so the lowest result is -2147483647.
        if (value > std::numeric_limits<int>::max()) return std::nullopt;
    }
    return static_cast<int>(negative ? -value : value);
}

std::optional<double> AssetText::toNumber(std::string_view word) {
    bool negative = false;
    if (!word.empty() && (word[0] == '-' || word[0] == '+')) {
        negative = word[0] == '-';
        word.remove_prefix(1);
    }
    double value = 0.0;
    double scale = 1.0;
    bool seenDot = false;
    int digits = 0;
    for (char c : word) {
        if (c == '.' && !seenDot) {
            seenDot = true;
        } else if (c >= '0' && c <= '9') {
            ++digits;
            if (digits > 15) return std::nullopt; // beyond what a double holds exactly
            if (seenDot) {
                // Each decimal weighs a tenth of the one before: .25 is 2 * 0.1 + 5 * 0.01.
                scale /= 10.0;
                value += (c - '0') * scale;
            } else {
                value = value * 10.0 + (c - '0');
            }
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return negative ? -value : value;
}

std::string AssetText::quoted(std::string_view word) {
    std::string out;
    out.reserve(word.size() + 2);
    out += '\'';
    out += word;
    out += '\'';
    return out;
}

} // namespace gw

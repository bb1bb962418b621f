/*
 * Scans raw text byte by byte, for the most part without the JSON library, to find deep nesting,
 * repeated keys and malformed UTF-8, and to word positions and strings for messages. The functions
 * share no state. The duplicate-key scan keeps a stack of open containers and has readString
 * consume each string whole, so brackets and commas inside strings never look like structure. The
 * depth scan needs only a counter, since it skips strings without decoding them. An offset from
 * duplicateKeyAt can go straight to lineAndColumn.
 */
#include "platform/core/json_depth.hpp"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

namespace gw {

namespace {

// Anything that is not a hex digit counts as 0, so only valid input gives a meaningful number.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

// The lead byte holds the top bits and each later byte six more: 0xE9 gives 0xC0 | 3 = 0xC3, then
// 0x80 | 0x29 = 0xA9.
void appendUtf8(std::string& out, unsigned long cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The string whose opening quote is at `i`, decoded as the JSON library does (so "\u0041" and
// "A" are one key); `i` ends on the closing quote.
std::string readString(std::string_view text, std::size_t& i) {
    std::string out;
    for (++i; i < text.size() && text[i] != '"'; ++i) {
        // A backslash that is the last byte has nothing to escape and is kept as it is.
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            auto hex4 = [&](std::size_t at) {
                unsigned long v = 0;
                for (std::size_t k = at; k < at + 4 && k < text.size(); ++k) v = v * 16 + hexValue(text[k]);
                return v;
            };
            unsigned long cp = hex4(i + 1);
            // From the 'u' to its last hex digit; the loop's own ++i then steps past it.
            i += 4;
            if (cp >= 0xD800 && cp <= 0xDBFF && i + 6 < text.size() && text[i + 1] == '\\' && text[i + 2] == 'u') {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4(i + 3) - 0xDC00);
                i += 6;
            }
            appendUtf8(out, cp);
            break;
        }
        default: out += e; // \" \\ \/
        }
    }
    return out;
}

} // namespace

std::size_t duplicateKeyAt(std::string_view text, std::string& key) {
    text = text.substr(0, text.find('\0')); // where the JSON library's reading ends too
    // One open array or object. Inside an object, expectKey is true after '{' or ',' and false
    // once the key is read. In {"a":1,"a":2} the second "a" fails to insert, and offset 7 is
    // returned.
    struct Level {
        bool object;
        bool expectKey;
        std::set<std::string> keys;
    };
    std::vector<Level> levels;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            const std::size_t start = i;
            std::string s = readString(text, i);
            // Array elements and values after a colon are not keys, but had to be read anyway to
            // move i past them.
            if (levels.empty() || !levels.back().object || !levels.back().expectKey) continue;
            levels.back().expectKey = false;
            if (!levels.back().keys.insert(s).second) {
                key = std::move(s);
                return start;
            }
        } else if (c == '{' || c == '[') {
            levels.push_back({c == '{', c == '{', {}});
        } else if (c == '}' || c == ']') {
            if (!levels.empty()) levels.pop_back();
        } else if (c == ',' && !levels.empty() && levels.back().object) {
            levels.back().expectKey = true;
        }
    }
    return std::string_view::npos;
}

std::string quotedForMessage(const std::string& text) {
    // With the replace handler, dump does not throw on bytes that are not UTF-8; -1 keeps the
    // result on one line.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string lineAndColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool jsonNestsDeeperThan(std::string_view text, std::size_t maxDepth) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // The escaped byte is skipped, so \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Both bracket kinds share one count, and the scan stops at the first level too many:
            // with maxDepth 2, "[[[" returns true at the third.
            if (++depth > maxDepth) return true;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

bool isUtf8Text(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        // The sequence's length and the range its second byte must lie in (overlongs, surrogates
        // and code points past U+10FFFF are ruled out there); later bytes are 0x80-0xBF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to the
        // rejection.
        if (b >= 0xC2 && b <= 0xDF) length = 2;
        else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            if (b == 0xE0) low = 0xA0;
            // 0xED followed by 0xA0 or more would encode U+D800 to U+DFFF, the surrogates.
            if (b == 0xED) high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            if (b == 0xF0) low = 0x90;
            if (b == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length is tested first, so p[1] and the later bytes are never read past the end.
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) return false;
        for (std::size_t i = 2; i < length; ++i)
            if (p[i] < 0x80 || p[i] > 0xBF) return false;
        p += length;
    }
    return true;
}

} // namespace gw

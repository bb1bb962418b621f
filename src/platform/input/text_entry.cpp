/*
 * Keeps one line of UTF-8 whose cap counts code points, not bytes. Initial and typed text pass
 * through the same decoder and filter, so the line holds only whole sequences, and counting or
 * erasing can go by the top two bits of each byte. Confirm and cancel raise flags that are read
 * once; closing leaves them standing, and the next open clears them.
 */
#include "platform/input/text_entry.hpp"

namespace gw {

namespace {

// The next code point of `s` from `i` (advanced past it); false on bytes that are not UTF-8.
bool nextCodePoint(std::string_view s, std::size_t& i, char32_t& cp) {
    const auto b = static_cast<unsigned char>(s[i]);
    const int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) return false;
    // The mask keeps the lead byte's payload bits: for C3 A9 it leaves 3, and the loop makes (3 <<
    // 6) | 0x29 = 0xE9.
    cp = extra == 0 ? b : b & (0x3f >> extra);
    for (int k = 1; k <= extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 2) return false;
        cp = (cp << 6) | (c & 0x3f);
    }
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

// What a name must never hold: controls, bidirectional controls, invisible formatting.
bool refused(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0xad || (cp >= 0x200b && cp <= 0x200f) ||
           (cp >= 0x2028 && cp <= 0x202e) || (cp >= 0x2060 && cp <= 0x206f) || cp == 0xfeff ||
           (cp >= 0xfff9 && cp <= 0xfffb) || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff;
}

} // namespace

// The old text goes and the new cap is set before type() runs, because it measures against both.
void TextEntry::open(std::string initial, std::size_t maxCodePoints) {
    text_.clear();
    max_ = maxCodePoints;
    open_ = true;
    confirmed_ = cancelled_ = false;
    type(initial);
}

std::size_t TextEntry::length() const {
    std::size_t n = 0;
    for (const char c : text_)
        if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
    return n;
}

void TextEntry::type(std::string_view utf8) {
    std::size_t n = length();
    for (std::size_t i = 0; i < utf8.size() && n < max_;) {
        const std::size_t start = i;
        char32_t cp = 0;
        if (!nextCodePoint(utf8, i, cp)) return; // the rest is not text
        // A refused character is skipped without using up any of the cap.
        if (refused(cp)) continue;
        text_.append(utf8.substr(start, i - start));
        ++n;
    }
}

void TextEntry::erase() {
    // Pops continuation bytes until a lead byte has gone: C3 A9 takes two turns, an ASCII letter
    // one.
    while (!text_.empty()) {
        const auto c = static_cast<unsigned char>(text_.back());
        text_.pop_back();
        if ((c & 0xc0) != 0x80) break;
    }
}

void TextEntry::confirm() {
    if (open_) confirmed_ = true;
}

void TextEntry::cancel() {
    if (open_) cancelled_ = true;
}

bool TextEntry::takeConfirmed() {
    const bool was = confirmed_;
    confirmed_ = false;
    return was;
}

bool TextEntry::takeCancelled() {
    const bool was = cancelled_;
    cancelled_ = false;
    return was;
}

} // namespace gw

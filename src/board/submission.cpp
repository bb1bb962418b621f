/*
 * Turns the JSON body of a submitted run into a Submission, or refuses it with a sentence naming
 * the faulty field. parse() goes from cheap tests to dearer ones: nesting depth, JSON syntax, then
 * the name, recording and claim fields in turn. checkName() trims the name in place and walks it
 * one code point at a time, decoding with nextCodePoint() and asking unfitInName() about each. The
 * first problem ends the work, so one message is reported at a time.
 */
#include "board/submission.hpp"

#include "platform/core/base64.hpp"

#include "platform/core/json_depth.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>

namespace board {

namespace {

// The next code point of valid UTF-8 at `i` (advanced past it); false on a bad sequence.
bool nextCodePoint(const std::string& s, std::size_t& i, std::uint32_t& cp) {
    // Bytes are read as unsigned: where char is signed, a byte such as 0xE2 would be negative and
    // fail the comparisons below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    int extra = 0;
    std::uint32_t min = 0;
    if (b < 0x80) {
        cp = b, extra = 0;
    } else if ((b & 0xE0) == 0xC0) {
        cp = b & 0x1F, extra = 1, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        cp = b & 0x0F, extra = 2, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        cp = b & 0x07, extra = 3, min = 0x10000;
    } else {
        return false;
    }
    // With "E2 82" at the end of the text, extra is 2 and i + 2 equals the size, so the missing
    // third byte is never read.
    if (i + static_cast<std::size_t>(extra) >= s.size()) return false; // cut short
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // C0 AF decodes to 0x2F, below the 0x80 that two bytes must reach. Taken as valid, it would
    // give one character a second spelling.
    if (extra > 0 && cp < min) return false; // overlong
    // Surrogate halves (D800 to DFFF) belong to UTF-16 and are not characters in UTF-8; 10FFFF is
    // the last code point there is.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
    return true;
}

// Characters that would hide, reorder or break what a board shows around a name.
bool unfitInName(std::uint32_t cp) {
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return true;      // C0, DEL, C1 controls
    if (cp == 0x00AD || cp == 0x061C || cp == 0x180E) return true; // soft hyphen, Arabic letter mark
    if (cp >= 0x200B && cp <= 0x200F) return true;                 // zero-width, LRM, RLM
    if (cp >= 0x2028 && cp <= 0x202E) return true;                 // line/paragraph separators, embeddings
    if (cp >= 0x2060 && cp <= 0x206F) return true;                 // word joiner, isolates, deprecated formats
    if (cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB)) return true;
    // The mask matches the last two code points of every plane: FFFE and FFFF, 1FFFE and 1FFFF,
    // and so on.
    if ((cp & 0xFFFE) == 0xFFFE || (cp >= 0xFDD0 && cp <= 0xFDEF)) return true; // noncharacters
    if (cp >= 0xE0000 && cp <= 0xE007F) return true;                            // tag characters
    return false;
}

} // namespace

bool SubmissionParser::checkName(std::string& name, std::string& problem) {
    // Only the plain space is trimmed. A tab at either end stays and is refused below as a control
    // character.
    std::size_t first = name.find_first_not_of(' '), last = name.find_last_not_of(' ');
    name = first == std::string::npos ? std::string() : name.substr(first, last - first + 1);
    if (name.empty()) {
        problem = "name: empty";
        return false;
    }
    std::size_t count = 0;
    // The loop has no step of its own: nextCodePoint moves i past what it read, and a failure
    // leaves the loop at once.
    for (std::size_t i = 0; i < name.size();) {
        std::uint32_t cp = 0;
        if (!nextCodePoint(name, i, cp)) {
            problem = "name: not UTF-8 text";
            return false;
        }
        if (unfitInName(cp)) {
            problem = "name: holds a control, bidirectional or invisible formatting character";
            return false;
        }
        // The limit counts code points, not bytes: 24 characters of four bytes each make 96 bytes
        // and still pass.
        if (++count > kMaxNameCodePoints) {
            problem = "name: longer than " + std::to_string(kMaxNameCodePoints) + " characters";
            return false;
        }
    }
    return true;
}

bool SubmissionParser::parse(const std::string& body, Submission& out, std::string& problem) {
    // Measured on the raw text, before the parser builds anything from it.
    if (gw::jsonNestsDeeperThan(body, 8)) {
        problem = "body: nested deeper than a submission is";
        return false;
    }
    // The false turns exceptions off; bad text comes back as a discarded value instead.
    const nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
    if (j.is_discarded()) {
        problem = "body: not JSON";
        return false;
    }
    if (!j.is_object()) {
        problem = "body: not a JSON object";
        return false;
    }
    const auto name = j.find("name");
    if (name == j.end() || !name->is_string()) {
        problem = "name: missing or not a string";
        return false;
    }
    // A recording is text ("recording") or any bytes in base64 ("recordingBase64"), one of the two.
    const auto recording = j.find("recording"), packed = j.find("recordingBase64");
    // The two sides are equal when both fields are missing or both are present, and either case is
    // refused.
    if ((recording == j.end()) == (packed == j.end())) {
        problem = "recording: give either recording (text) or recordingBase64";
        return false;
    }
    const auto given = recording != j.end() ? recording : packed;
    if (!given->is_string() || given->get_ref<const std::string&>().empty()) {
        problem = std::string(recording != j.end() ? "recording" : "recordingBase64") + ": empty or not a string";
        return false;
    }
    std::optional<std::string> bytes = given->get<std::string>();
    if (packed != j.end()) bytes = gw::Base64::decode(*bytes);
    if (!bytes) {
        problem = "recordingBase64: not base64";
        return false;
    }
    const auto claim = j.find("claim");
    // The order matters: wave is looked up only after contains() has found it, since operator[] on
    // a const object needs the key to exist. 5.0 is refused as a float, and an unsigned value too
    // big for int64 turns negative in the conversion and fails the test against 0.
    if (claim == j.end() || !claim->is_object() || !claim->contains("wave") || !(*claim)["wave"].is_number_integer() ||
        (*claim)["wave"].get<std::int64_t>() < 0 || (*claim)["wave"].get<std::int64_t>() > 1000000) {
        problem = "claim.wave: missing or not a whole number from 0 to 1000000";
        return false;
    }
    // The name is trimmed and checked in its place in out, so a refused name has already
    // overwritten out.name, while the recording and the wave are written only after it passes.
    out.name = name->get<std::string>();
    if (!checkName(out.name, problem)) return false;
    out.recording = std::move(*bytes);
    out.claimedWave = static_cast<int>((*claim)["wave"].get<std::int64_t>());
    return true;
}

} // namespace board

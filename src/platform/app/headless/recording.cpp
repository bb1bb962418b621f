/*
 * Turns a recorded run into a block of bytes and back, so the writing and reading halves must stay
 * mirror images. Writing dumps the settings as one JSON line, packs the actions through Writer and
 * closes with a checksum over both. Parsing checks size, framing and checksum first, then the
 * settings, and only then decodes actions through Reader. Writer and Reader each build up the same
 * string table and axis history as they go, so the body can only be decoded from its start and in
 * order.
 */
#include "platform/app/headless/recording.hpp"
#include "platform/scenefile/scene_override.hpp"

#include "platform/core/file_io.hpp"
#include "platform/core/fnv_hash.hpp"
#include "platform/core/json_depth.hpp"
#include "platform/input/input.hpp"

#include <cmath>
#include <cstring>
#include <unordered_map>

namespace gw {
namespace {

using Kind = InputAction::Kind;

// These numbers are stored in recordings, so renumbering one changes what existing files mean. An
// op has four bits, which makes 15 the highest possible; 0 is not assigned and is refused on
// reading.
enum Op : std::uint8_t {
    kAxis = 1,
    kAxisMinus = 2,
    kAxisZero = 3,
    kAxisPlus = 4,
    kTap = 5,
    kDown = 6,
    kUp = 7,
    kCommand = 8,
    kLoad = 9,
    kScreen = 10,
    kPointer = 11,
    kSuspend = 12,
    kDismissAd = 13,
    kFrameTicks = 14,
    kSetting = 15,
};

constexpr std::size_t kTrailerSize = 4 + 16 + 1; // "sum " + hex + "\n"
// The limits from here down are enforced while reading, so that a damaged operand is refused
// before it is used.
constexpr std::size_t kMaxString = 4096;
constexpr long long kMaxPointerId = 1 << 30;
constexpr float kMaxCoordinate = 1e6f;

// Appends encoded values to `out`. One instance must serve a whole recording, because later
// strings and axis values are encoded relative to earlier ones.
class Writer {
public:
    // Seven bits per byte, lowest first, with the top bit set on each byte but the last: 300
    // becomes 0xAC 0x02, and anything below 128 takes one byte.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<char>((v & 0x7F) | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<char>(v));
    }
    void byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
    void f32(float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        // Shifting the bits out, lowest byte first, keeps the file the same whatever the byte
        // order of the machine.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
    }
    // An axis value as its bits XOR those of the axis's value before: values that follow each other
    // share sign, exponent and the top of the mantissa, so the varint is short.
    void axisValue(const std::string& axis, float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, 4);
        // An axis not seen before starts from zero bits, so its first value is stored whole. After
        // 0.5 (0x3F000000), 0.75 (0x3F400000) is stored as 0x00400000, four varint bytes instead
        // of five.
        std::uint32_t& last = lastAxis_[axis];
        varint(u ^ last);
        last = u;
    }
    // A repeated string costs only its number. The first string of a file is written as 0, its
    // length and its bytes; the next time it is written as 1.
    void text(const std::string& s) {
        const auto it = index_.find(s);
        if (it != index_.end()) {
            varint(it->second + 1);
            return;
        }
        varint(0);
        varint(s.size());
        out += s;
        // The size is taken before the insertion, so strings are numbered from 0 in order of first
        // appearance, the order in which Reader collects them.
        index_.emplace(s, index_.size());
    }
    std::string out;

private:
    std::unordered_map<std::string, std::uint64_t> index_;
    std::unordered_map<std::string, std::uint32_t> lastAxis_;
};

// Decodes the bytes from `begin` up to `end`, which must not be before `begin`. It keeps a
// reference to the string, so that must outlive it. After a method returns false the position may
// be partway through a value, so decoding has to stop there.
class Reader {
public:
    Reader(const std::string& bytes, std::size_t begin, std::size_t end) : s_(bytes), at_(begin), end_(end) {}
    bool done() const { return at_ >= end_; }
    std::size_t offset() const { return at_; }
    bool varint(std::uint64_t& v) {
        v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at_ >= end_) return false;
            const auto b = static_cast<unsigned char>(s_[at_++]);
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            // The tenth byte arrives with shift 63, where just one bit still fits into 64, so a
            // last byte above 1 would overflow and is refused.
            if (!(b & 0x80)) return shift < 63 || b <= 1;
        }
        return false;
    }
    // Reads a whole number from `lo` to `hi`; `hi` must not be negative. Comparing with `hi` while
    // still unsigned comes first, so a huge value cannot turn negative in the cast and slip
    // through. `out` is left alone on failure.
    bool bounded(long long lo, long long hi, long long& out) {
        std::uint64_t v = 0;
        if (!varint(v) || v > static_cast<std::uint64_t>(hi) || static_cast<long long>(v) < lo) return false;
        out = static_cast<long long>(v);
        return true;
    }
    bool byte(std::uint8_t& b) {
        if (at_ >= end_) return false;
        b = static_cast<std::uint8_t>(s_[at_++]);
        return true;
    }
    bool f32(float& f) {
        // Subtracting is sound because the position never passes the end; adding four to the
        // position is not needed to test the room left.
        if (end_ - at_ < 4) return false;
        std::uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(static_cast<unsigned char>(s_[at_++])) << (8 * i);
        std::memcpy(&f, &u, 4);
        return std::isfinite(f);
    }
    // Undoes Writer::axisValue. The history is updated on the same occasions as there: the values
    // -1, 0 and 1 that have an op of their own do not touch it.
    bool axisValue(const std::string& axis, float& f) {
        std::uint64_t x = 0;
        if (!varint(x) || x > 0xFFFFFFFFu) return false;
        std::uint32_t& last = lastAxis_[axis];
        const auto u = static_cast<std::uint32_t>(x) ^ last;
        last = u;
        std::memcpy(&f, &u, 4);
        return std::isfinite(f);
    }
    bool text(std::string& out) {
        std::uint64_t ref = 0;
        if (!varint(ref)) return false;
        if (ref > 0) {
            // References count from 1, so with three strings known, 3 is the last valid one and 4
            // is refused.
            if (ref > strings_.size()) return false;
            out = strings_[ref - 1];
            return true;
        }
        std::uint64_t n = 0;
        // The length is checked against the bytes left before the copy, so a string cannot run on
        // into the checksum trailer.
        if (!varint(n) || n > kMaxString || n > end_ - at_) return false;
        out = s_.substr(at_, n);
        at_ += n;
        strings_.push_back(out);
        return true;
    }

private:
    const std::string& s_;
    std::size_t at_, end_;
    std::vector<std::string> strings_;
    std::unordered_map<std::string, std::uint32_t> lastAxis_;
};

// The op in the high four bits of the action's first byte, the frames since the action before in the
// low four (15: more, in a varint after it), so that most actions take two bytes.
void writeAction(Writer& w, const InputAction& a, std::uint64_t delta) {
    // Example: a tap 20 frames after the previous action gives 0x5F and then the varint 5. A gap
    // of exactly 15 still needs the extra varint, holding 0, because 15 in the low bits announces
    // one.
    const auto opByte = [&](std::uint8_t op) {
        w.byte(static_cast<std::uint8_t>(op << 4 | (delta < 15 ? delta : 15)));
        if (delta >= 15) w.varint(delta - 15);
    };
    switch (a.kind) {
    case Kind::Axis:
        // The three commonest positions of a digital axis carry their value in the op. Negative
        // zero compares equal to 0.0f, so the sign bit is tested to send it through kAxis, which
        // keeps its exact bits.
        if (a.value == -1.0f) opByte(kAxisMinus);
        else if (a.value == 0.0f && !std::signbit(a.value)) opByte(kAxisZero);
        else if (a.value == 1.0f) opByte(kAxisPlus);
        else opByte(kAxis);
        w.text(a.target);
        // Must be true in exactly the cases that chose kAxis above; otherwise the reader would
        // take the value's bytes for the next action, or the reverse.
        if (a.value != -1.0f && a.value != 1.0f && (a.value != 0.0f || std::signbit(a.value)))
            w.axisValue(a.target, a.value);
        break;
    case Kind::Tap:
    case Kind::Down:
    case Kind::Up:
        opByte(a.kind == Kind::Tap ? kTap : a.kind == Kind::Down ? kDown : kUp);
        w.text(a.target);
        break;
    case Kind::Command:
    case Kind::Setting:
        opByte(a.kind == Kind::Command ? kCommand : kSetting);
        w.text(a.target);
        w.text(a.method);
        break;
    case Kind::Load:
        opByte(kLoad);
        w.varint(static_cast<std::uint64_t>(a.index));
        break;
    case Kind::Screen:
        opByte(kScreen);
        w.varint(static_cast<std::uint64_t>(a.width));
        w.varint(static_cast<std::uint64_t>(a.height));
        break;
    case Kind::Pointer:
        opByte(kPointer);
        w.byte(static_cast<std::uint8_t>(a.index));
        w.varint(static_cast<std::uint64_t>(a.pointer));
        w.f32(a.x);
        w.f32(a.y);
        break;
    case Kind::Suspend:
        opByte(kSuspend);
        // Any non-zero index is stored as 1, since the reader accepts no other flag.
        w.byte(a.index != 0 ? 1 : 0);
        break;
    case Kind::DismissAd: opByte(kDismissAd); break;
    case Kind::FrameTicks:
        opByte(kFrameTicks);
        w.varint(static_cast<std::uint64_t>(a.index));
        break;
    }
}

// One action's op and operands; false with `error` set.
bool readAction(Reader& r, std::uint8_t op, InputAction& a, std::string& error) {
    long long n = 0, m = 0;
    auto bad = [&](const char* what) {
        error = what;
        return false;
    };
    // Operands are read in the order writeAction wrote them. No length is stored per action, so a
    // change to one op's operands must be made on both sides or everything after it is misread.
    switch (op) {
    case kAxis:
    case kAxisMinus:
    case kAxisZero:
    case kAxisPlus:
        a.kind = Kind::Axis;
        if (!r.text(a.target)) return bad("an axis name is cut off or malformed");
        a.value = op == kAxisMinus ? -1.0f : op == kAxisPlus ? 1.0f : 0.0f;
        // For kAxis the 0 set above is a placeholder that the stored value replaces. Reading comes
        // first in the condition, so the range test sees the decoded number.
        if (op == kAxis && (!r.axisValue(a.target, a.value) || a.value < -1 || a.value > 1))
            return bad("an axis value is not a number from -1 to 1");
        return true;
    case kTap:
    case kDown:
    case kUp:
        a.kind = op == kTap ? Kind::Tap : op == kDown ? Kind::Down : Kind::Up;
        if (!r.text(a.target)) return bad("an object path is cut off or malformed");
        return true;
    case kCommand:
    case kSetting:
        a.kind = op == kCommand ? Kind::Command : Kind::Setting;
        if (!r.text(a.target) || !r.text(a.method)) return bad("a command or setting is cut off or malformed");
        return true;
    case kLoad:
        a.kind = Kind::Load;
        if (!r.bounded(0, 99, n)) return bad("a scene index is out of range");
        a.index = static_cast<int>(n);
        return true;
    case kScreen:
        a.kind = Kind::Screen;
        if (!r.bounded(1, kMaxScreenSide, n) || !r.bounded(1, kMaxScreenSide, m))
            return bad("a screen size is out of range");
        a.width = static_cast<int>(n);
        a.height = static_cast<int>(m);
        return true;
    case kPointer: {
        a.kind = Kind::Pointer;
        std::uint8_t event = 0;
        if (!r.byte(event) || event > static_cast<std::uint8_t>(PointerEvent::Kind::Move))
            return bad("a pointer event is of no known kind");
        a.index = event;
        if (!r.bounded(0, kMaxPointerId, n)) return bad("a pointer id is out of range");
        a.pointer = static_cast<int>(n);
        if (!r.f32(a.x) || !r.f32(a.y) || std::fabs(a.x) > kMaxCoordinate || std::fabs(a.y) > kMaxCoordinate)
            return bad("a pointer position is out of range");
        return true;
    }
    case kSuspend: {
        a.kind = Kind::Suspend;
        std::uint8_t on = 0;
        if (!r.byte(on) || on > 1) return bad("a suspend flag is neither 0 nor 1");
        a.index = on;
        return true;
    }
    case kDismissAd: a.kind = Kind::DismissAd; return true;
    case kFrameTicks:
        a.kind = Kind::FrameTicks;
        // Zero ticks are refused, and the longest frame is one second; 120 ticks make a frame of
        // 1/60 s.
        if (!r.bounded(1, Recording::kTicksPerSecond, n)) return bad("a frame time is out of range (1 to 7200 ticks)");
        a.index = static_cast<int>(n);
        return true;
    default: return bad("an action of no known kind");
    }
}

// The keys here are the ones readHeader looks up for each entry of "set".
nlohmann::json overrideJson(const SceneOverride& o) {
    return {{"object", o.objectPath}, {"component", o.component}, {"field", o.field}, {"value", o.value}};
}

// Fills `r` from the parsed settings line. Keys read with at() are required and throw when
// missing; those read with value() fall back to a default. The catch at the end turns a missing
// key or wrong type into an error message. On failure `r` may be partly filled.
bool readHeader(const nlohmann::json& j, Recording& r, std::string& error) {
    try {
        // Checked ahead of the other settings, so a recording with different random draws is
        // reported as such.
        if (!j.at("seedScheme").is_number_integer() || j["seedScheme"].get<long long>() != Recording::kSeedScheme) {
            error = "recorded with seed scheme " + j["seedScheme"].dump() + "; this build plays seed scheme " +
                    std::to_string(Recording::kSeedScheme);
            return false;
        }
        long long frames = 0, width = 0, height = 0, scene = 0;
        const nlohmann::json& seed = j.at("seed");
        // write() stores null when no scene was chosen; null and a missing key both leave
        // `r.scene` empty.
        const bool hasScene = j.contains("scene") && !j["scene"].is_null();
        const bool whole = seed.is_number_unsigned() && readWholeNumber(j.at("frames"), 0, kMaxRunFrames, frames) &&
                           readWholeNumber(j.at("screen").at(0), 1, kMaxScreenSide, width) &&
                           readWholeNumber(j.at("screen").at(1), 1, kMaxScreenSide, height) &&
                           (!hasScene || readWholeNumber(j["scene"], 0, 1, scene));
        r.dt = j.at("dt").get<double>();
        // Testing for the good range and negating it also refuses a NaN, which would pass a test
        // for bad values.
        if (!whole || !(r.dt > 0 && r.dt <= 1)) {
            error = "settings out of range";
            return false;
        }
        r.seed = seed.get<std::uint64_t>();
        r.frames = static_cast<long>(frames);
        if (hasScene) r.scene = static_cast<int>(scene);
        r.sceneFile = j.value("sceneFile", std::string());
        r.scenes = j.at("scenes").get<std::string>();
        r.screenWidth = static_cast<int>(width);
        r.screenHeight = static_cast<int>(height);
        r.adsFailLoads = j.value("adsFailLoads", false);
        if (j.contains("adAutoDismissSeconds")) {
            const double s = j["adAutoDismissSeconds"].get<double>();
            if (!(s >= 0 && s <= 3600)) {
                error = "settings out of range";
                return false;
            }
            r.adAutoDismissSeconds = s;
        }
        for (const auto& o : j.at("set"))
            r.overrides.push_back(SceneOverride{o.at("object").get<std::string>(), o.at("component").get<std::string>(),
                                                o.at("field").get<std::string>(), o.at("value")});
        const nlohmann::json store = j.value("store", nlohmann::json::object());
        const nlohmann::json settings = j.value("settings", nlohmann::json::object());
        // items() also walks arrays, using the positions as keys, so anything but an object has to
        // be refused before the loops below.
        if (!store.is_object() || !settings.is_object()) {
            error = "settings out of range";
            return false;
        }
        for (const auto& [key, value] : store.items()) {
            long long v = 0;
            if (!readWholeNumber(value, INT32_MIN, INT32_MAX, v)) {
                error = "store value " + key + " is not a 32-bit whole number";
                return false;
            }
            r.store[key] = static_cast<std::int32_t>(v);
        }
        for (const auto& [key, value] : settings.items()) r.settings[key] = value.get<std::string>();
        r.info = j.value("info", nlohmann::json::object());
        r.autoplay = j.value("autoplay", std::string());
    } catch (const nlohmann::json::exception& e) {
        error = std::string("malformed settings (") + e.what() + ")";
        return false;
    }
    return true;
}

} // namespace

// The unindented dump escapes line breaks inside strings, so the first newline in the file is the
// end of the settings. Optional settings are left out when unset, matching the defaults used in
// reading.
std::string Recording::write() const {
    nlohmann::json h;
    h["replay"] = kVersion;
    h["seedScheme"] = kSeedScheme;
    h["scenes"] = scenes;
    h["seed"] = seed;
    h["dt"] = dt;
    h["frames"] = frames;
    h["scene"] = scene ? nlohmann::json(*scene) : nlohmann::json(nullptr);
    h["sceneFile"] = sceneFile;
    h["screen"] = {screenWidth, screenHeight};
    if (adsFailLoads) h["adsFailLoads"] = true;
    if (adAutoDismissSeconds) h["adAutoDismissSeconds"] = *adAutoDismissSeconds;
    h["set"] = nlohmann::json::array();
    for (const auto& o : overrides) h["set"].push_back(overrideJson(o));
    h["store"] = store;
    if (!settings.empty()) h["settings"] = settings;
    if (!autoplay.empty()) h["autoplay"] = autoplay;
    if (!info.empty()) h["info"] = info;
    Writer w;
    w.out = h.dump() + '\n';
    // Only the gap to the previous action is stored: frames 3, 3 and 20 become 3, 0 and 17. The
    // actions must already be in frame order, as a negative gap would become a huge unsigned one.
    long last = 0;
    for (const InputAction& a : actions) {
        writeAction(w, a, static_cast<std::uint64_t>(a.frame - last));
        last = a.frame;
    }
    return w.out + "sum " + hex64(fnv1a64(w.out)) + '\n';
}

// Looks at the first line alone and does not verify the checksum, so a claimed version says
// nothing about the rest of the file. A "replay" that is not a whole number from 0 to 1000000
// gives 0 rather than -1.
long long Recording::versionOf(const std::string& bytes) {
    const std::string first = bytes.substr(0, bytes.find('\n'));
    if (first.empty() || first[0] != '{' || jsonNestsDeeperThan(first)) return -1;
    try {
        const nlohmann::json j = nlohmann::json::parse(first);
        if (!j.is_object() || !j.contains("replay")) return -1;
        long long v = 0;
        return readWholeNumber(j["replay"], 0, 1000000, v) ? v : 0;
    } catch (const nlohmann::json::exception&) { return -1; }
}

// `out` is reset first and filled as parsing proceeds, so after a failure it may hold part of a
// recording and should not be played.
bool Recording::parse(const std::string& bytes, Recording& out, std::string& error) {
    out = Recording{};
    if (bytes.size() > kMaxBytes) {
        error = "larger than " + sizeText(kMaxBytes) + ", more than any game could record";
        return false;
    }
    const std::size_t eol = bytes.find('\n');
    if (eol == std::string::npos) {
        error = "truncated: the settings line has no end";
        return false;
    }
    // The fallback to 0 keeps the unsigned subtraction from wrapping on a very short file. The
    // size test below then guarantees that the trailer starts at or after the end of the settings
    // line; a recording without actions has it directly there.
    const std::size_t trailer = bytes.size() >= kTrailerSize ? bytes.size() - kTrailerSize : 0;
    if (bytes.size() < eol + 1 + kTrailerSize || bytes.compare(trailer, 4, "sum ") != 0 || bytes.back() != '\n') {
        error = "truncated: the checksum at its end is missing";
        return false;
    }
    std::uint64_t sum = 0;
    // Covers the 16 characters between "sum " and the final newline, which fill the 64 bits
    // exactly. Uppercase digits are refused, as the writer's form is the only one accepted.
    for (std::size_t i = trailer + 4; i < bytes.size() - 1; ++i) {
        const char c = bytes[i];
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) {
            error = "truncated: the checksum at its end is missing";
            return false;
        }
        sum = sum << 4 | static_cast<std::uint64_t>(digit);
    }
    if (fnv1a64(std::string_view(bytes).substr(0, trailer)) != sum) {
        error = "damaged or edited: its checksum does not match its content";
        return false;
    }
    const std::string first = bytes.substr(0, eol);
    if (jsonNestsDeeperThan(first)) {
        error = "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
        return false;
    }
    nlohmann::json header;
    try {
        header = nlohmann::json::parse(first);
    } catch (const nlohmann::json::exception&) {
        error = "the settings line is not JSON";
        return false;
    }
    if (!header.is_object() || !header.contains("replay") || header["replay"] != kVersion) {
        error = "not a Gravewatch recording of version " + std::to_string(kVersion);
        return false;
    }
    if (!readHeader(header, out, error)) return false;
    // Ending the reader at the trailer keeps the checksum text from being decoded as actions.
    Reader r(bytes, eol + 1, trailer);
    long frame = 0;
    while (!r.done()) {
        const std::size_t at = r.offset();
        std::uint8_t first = 0;
        r.byte(first);
        // Reverses the packing in writeAction: 0x5F followed by 5 gives a gap of 15 + 5 = 20
        // frames and op 5, a tap.
        long long delta = first & 15;
        long long more = 0;
        if (delta == 15 && !r.bounded(0, kMaxRunFrames, more)) {
            error = "action at byte " + std::to_string(at) + ": its frame is cut off or out of range";
            return false;
        }
        delta += more;
        // Compared by subtraction so the sum is never formed before it is known to fit; `frame`
        // stays within kMaxRunFrames, so the right side is never negative.
        if (delta > kMaxRunFrames - frame) {
            error = "action at byte " + std::to_string(at) + ": its frame is past the last frame a run can have";
            return false;
        }
        frame += static_cast<long>(delta);
        InputAction a;
        a.frame = frame;
        if (!readAction(r, static_cast<std::uint8_t>(first >> 4), a, error)) {
            error = "action at byte " + std::to_string(at) + ": " + error;
            return false;
        }
        out.actions.push_back(std::move(a));
    }
    return true;
}

// The order of the paths matters but their names do not enter the hash. Files holding "ab" and "c"
// are hashed as "2:ab1:c", while "a" and "bc" give "1:a2:bc". One unreadable file makes the whole
// result empty.
std::string sceneSetHash(const std::vector<std::string>& paths, std::string& problem) {
    std::uint64_t h = kFnvOffsetBasis;
    for (const std::string& path : paths) {
        std::string text, why;
        if (readRegularFile(path, std::size_t(64) << 20, text, why) != ReadResult::Ok) {
            problem = path + ": " + (why.empty() ? "cannot be read" : why);
            return "";
        }
        // The length first, so that bytes moved from one file to the next change the hash.
        h = fnv1a64(std::to_string(text.size()) + ':', h);
        h = fnv1a64(text, h);
    }
    return hex64(h);
}

} // namespace gw

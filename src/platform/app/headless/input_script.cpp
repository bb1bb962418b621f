/*
 * Reads input actions from script text or JSON, writes them back as JSON, and applies them to an
 * Engine. Script times become frame numbers on reading, so the rest of the code deals in frames
 * alone. Both readers share the same table of kind names, and both refuse a value out of range
 * before it is cast to a smaller type. What depends on the running game, such as whether a scene,
 * object or command exists, is checked only when an action is applied, which is also when it first
 * touches the engine.
 */
#include "platform/app/headless/input_script.hpp"

#include "platform/core/engine.hpp"
#include "platform/core/text_file.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace gw {
namespace {

// The script parser tests a load index against a literal 99 of its own, so a change here needs the
// same change there.
constexpr long long kMaxSceneIndex = 99;

// These names are the file format: toJson() writes them and kindFromName() matches against them. A
// renamed kind makes older scripts and JSON unreadable.
const char* kindName(InputAction::Kind k) {
    switch (k) {
    case InputAction::Kind::Axis: return "axis";
    case InputAction::Kind::Tap: return "tap";
    case InputAction::Kind::Down: return "down";
    case InputAction::Kind::Up: return "up";
    case InputAction::Kind::Command: return "command";
    case InputAction::Kind::Load: return "load";
    case InputAction::Kind::Screen: return "screen";
    case InputAction::Kind::Pointer: return "pointer";
    case InputAction::Kind::Suspend: return "suspend";
    case InputAction::Kind::DismissAd: return "dismissAd";
    case InputAction::Kind::FrameTicks: return "frameTicks";
    case InputAction::Kind::Setting: return "setting";
    }
    return "?";
}

// Tries just the kinds a script may use, so "pointer" or "suspend" is unknown to both readers even
// though kindName() can write it. On false, `k` keeps its old value. A new script kind has to be
// added to this list as well as to kindName().
bool kindFromName(const std::string& s, InputAction::Kind& k) {
    for (auto c : {InputAction::Kind::Axis, InputAction::Kind::Tap, InputAction::Kind::Down, InputAction::Kind::Up,
                   InputAction::Kind::Command, InputAction::Kind::Load, InputAction::Kind::Screen}) {
        if (s == kindName(c)) {
            k = c;
            return true;
        }
    }
    return false;
}

// A finite number written in full ("1.5", "-1", "2e-3"), read the same in every locale.
bool parseNumber(const std::string& s, double& out) {
    // The length limit bounds the work done on a single word.
    if (s.empty() || s.size() > 64) return false;
    std::istringstream in(s);
    // Without the classic locale, a global locale with a decimal comma would stop reading "1.5"
    // after the 1.
    in.imbue(std::locale::classic());
    in >> out;
    // The peek refuses trailing characters, as in "1.5x". The stream is tested first because
    // peeking at a stream already at its end sets its fail bit, which would turn a good number
    // away.
    return in && in.peek() == std::char_traits<char>::eof() && std::isfinite(out);
}

// Object names come from JSON, which is UTF-8; other bytes match nothing and could not be recorded.
bool isUtf8(const std::string& s) {
    // The lead byte gives the number of continuation bytes, and each of those adds six bits to the
    // code point. For C3 A9, `more` is 1 and `cp` starts at 3, then becomes (3 << 6) | 0x29 =
    // 0xE9.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t more = 0;
        char32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0) {
            more = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3;
            cp = c & 0x07;
        } else return false;
        // A sequence cut off by the end of the string is refused here, before the loop below would
        // index past it.
        if (i + more >= s.size()) return false;
        for (std::size_t k = 1; k <= more; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF are not UTF-8 either.
        static constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        // `more` is 1 to 3 here, since single bytes have already been skipped, so it is a valid
        // index. C0 AF decodes to 0x2F, below the least value of 0x80 for two bytes, and is
        // refused as overlong.
        if (cp < kLeast[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
        i += more + 1;
    }
    return true;
}

// "1920x1080": two whole numbers of pixels within 1..kMaxScreenSide.
bool parseScreenSize(const std::string& s, int& width, int& height) {
    const auto x = s.find('x');
    if (x == std::string::npos) return false;
    auto side = [](const std::string& t, int& out) {
        // At most five digits means std::stoi cannot overflow. The digit check also refuses signs,
        // spaces and a second "x", as in "1x2x3".
        if (t.empty() || t.size() > 5 || t.find_first_not_of("0123456789") != std::string::npos) return false;
        out = std::stoi(t);
        return out >= 1 && out <= kMaxScreenSide;
    };
    return side(s.substr(0, x), width) && side(s.substr(x + 1), height);
}

// Splits at the last dot, so object names in the path may hold dots themselves: "/A.b/C.run" gives
// the path "/A.b/C" and the method "run". The outputs are written only on success.
bool splitCommand(const std::string& text, std::string& path, std::string& method) {
    const auto dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size() || text[0] != '/') return false;
    path = text.substr(0, dot);
    method = text.substr(dot + 1);
    return true;
}

} // namespace

// Rounds up to the first frame that starts at or after the time: 1.5 s at 1/60 s gives 90, and
// 0.11 s (6.6 frames) gives 7. `dt` must be above zero.
double framesFor(double seconds, double dt) {
    // The tolerance keeps 0.1 s at 1/60 s a frame (6.0000000001 frames) at 6.
    return std::ceil(seconds / dt - 1e-9);
}

bool readWholeNumber(const nlohmann::json& j, long long lo, long long hi, long long& out) {
    // Unsigned values come first because one above the signed maximum would wrap to a negative
    // number if read as long long.
    if (j.is_number_unsigned()) {
        const auto u = j.get<unsigned long long>();
        // A bound is cast to unsigned only once it is known not to be negative; a `lo` of -1 would
        // otherwise become a huge number and refuse everything.
        if (lo > 0 && u < static_cast<unsigned long long>(lo)) return false;
        if (hi < 0 || u > static_cast<unsigned long long>(hi)) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    // `out` is written before the range is known, so callers may use it only when the result is
    // true.
    out = j.get<long long>();
    return out >= lo && out <= hi;
}

nlohmann::json InputAction::toJson() const {
    nlohmann::json j;
    j["frame"] = frame;
    j["kind"] = kindName(kind);
    switch (kind) {
    case Kind::Axis:
        j["axis"] = target;
        j["value"] = value;
        break;
    case Kind::Tap:
    case Kind::Down:
    case Kind::Up: j["target"] = target; break;
    case Kind::Command:
        j["target"] = target;
        j["method"] = method;
        break;
    case Kind::Load: j["index"] = index; break;
    case Kind::Screen:
        j["width"] = width;
        j["height"] = height;
        break;
    case Kind::Pointer:
        // The event is stored as a plain number that applyInputAction() casts back to
        // PointerEvent::Kind, so the numeric values of that enum are part of the written form.
        j["event"] = index;
        j["pointer"] = pointer;
        j["x"] = x;
        j["y"] = y;
        break;
    case Kind::Suspend:
    case Kind::FrameTicks: j["index"] = index; break;
    case Kind::DismissAd: break;
    case Kind::Setting:
        j["target"] = target;
        j["method"] = method;
        break;
    }
    return j;
}

// Missing keys and wrong types throw inside the JSON library and are turned into an error message
// by the catch below. After a false result `out` may be partly filled.
bool InputAction::fromJson(const nlohmann::json& j, InputAction& out, std::string& error) {
    try {
        if (!j.is_object() || !j.contains("frame") || !j.contains("kind")) {
            error = "an action needs frame and kind";
            return false;
        }
        // Resets fields the new kind does not set, so a reused `out` carries nothing over from the
        // action before.
        out = InputAction{};
        long long n = 0;
        if (!readWholeNumber(j.at("frame"), 0, kMaxRunFrames, n)) {
            error = "frame is not a frame number";
            return false;
        }
        out.frame = static_cast<long>(n);
        if (!kindFromName(j.at("kind").get<std::string>(), out.kind)) {
            error = "unknown kind " + j.at("kind").dump();
            return false;
        }
        switch (out.kind) {
        case Kind::Axis: {
            out.target = j.at("axis").get<std::string>();
            const double v = j.at("value").get<double>(); // as double first: 1e300 does not fit a float
            // Written as a negated range so that NaN, which fails both comparisons, is refused
            // too.
            if (!(v >= -1 && v <= 1)) {
                error = "axis value is not a number from -1 to 1";
                return false;
            }
            out.value = static_cast<float>(v);
            break;
        }
        case Kind::Tap:
        case Kind::Down:
        case Kind::Up: out.target = j.at("target").get<std::string>(); break;
        case Kind::Command:
            out.target = j.at("target").get<std::string>();
            out.method = j.at("method").get<std::string>();
            break;
        case Kind::Load:
            if (!readWholeNumber(j.at("index"), 0, kMaxSceneIndex, n)) {
                error = "index is not a scene index";
                return false;
            }
            out.index = static_cast<int>(n);
            break;
        case Kind::Screen: {
            long long h = 0;
            if (!readWholeNumber(j.at("width"), 1, kMaxScreenSide, n) ||
                !readWholeNumber(j.at("height"), 1, kMaxScreenSide, h)) {
                error = "width and height are not screen sides";
                return false;
            }
            out.width = static_cast<int>(n);
            out.height = static_cast<int>(h);
            break;
        }
        default:
            // The kinds of the window's devices live in binary recordings only (see recording.hpp).
            error = "unknown kind " + j.at("kind").dump();
            return false;
        }
        return true;
    } catch (const nlohmann::json::exception& e) {
        error = std::string("malformed action: ") + e.what();
        return false;
    }
}

// Skips a faulty line and goes on, so one pass reports the problems of the whole script. `out` and
// `errors` are appended to, never cleared, and the good lines are in `out` even when the result is
// false.
bool InputScript::parse(const std::string& text, const std::string& label, double dt, std::vector<InputAction>& out,
                        std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success means that none were added here.
    const std::size_t before = errors.size();
    std::istringstream lines(text);
    std::string line;
    long lineNo = 0;
    long lastFrame = 0;
    while (std::getline(lines, line)) {
        ++lineNo;
        // std::getline leaves the carriage return of a CRLF line ending in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto hash = line.find('#');
        // A # starts a comment anywhere in the line, so no name in a script can contain one.
        // Cutting it first also exempts comments from the UTF-8 check.
        if (hash != std::string::npos) line.erase(hash);
        auto fail = [&](const std::string& what) {
            errors.push_back(label + ":" + std::to_string(lineNo) + ": " + what);
        };
        if (!isUtf8(line)) {
            fail("the line is not UTF-8 text");
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> w;
        // Words are split at white space and there is no quoting, so a path or axis name with a
        // space cannot be written in a script.
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        InputAction a;
        if (w[0].size() > 1 && w[0][0] == 'f') {
            double f = 0;
            if (!parseNumber(w[0].substr(1), f) || f < 0 || f != std::floor(f)) {
                fail("\"" + w[0] + "\" is not a frame number (f0, f90, ...)");
                continue;
            }
            // Compared while still a double, because casting a value too large for long is
            // undefined behaviour.
            if (f > kMaxRunFrames) {
                fail("\"" + w[0] + "\" is past the last frame a run can have (f" + std::to_string(kMaxRunFrames) + ")");
                continue;
            }
            a.frame = static_cast<long>(f);
        } else {
            double t = 0;
            if (!parseNumber(w[0], t) || t < 0) {
                fail("\"" + w[0] + "\" is not a time in seconds or a frame number fN");
                continue;
            }
            const double f = framesFor(t, dt);
            if (f > kMaxRunFrames) {
                fail("\"" + w[0] + "\" is past the last frame a run can have (f" + std::to_string(kMaxRunFrames) + ")");
                continue;
            }
            a.frame = static_cast<long>(f);
        }
        if (w.size() < 2) {
            fail("an action is missing after the time");
            continue;
        }
        if (!kindFromName(w[1], a.kind)) {
            fail("unknown action \"" + w[1] + "\" (axis, tap, down, up, command, load, screen)");
            continue;
        }
        // The count includes the time and the action name, so 3 stands for one argument and 4 for
        // two.
        const std::size_t want = a.kind == InputAction::Kind::Axis ? 4 : 3;
        if (w.size() != want) {
            fail(std::string("\"") + w[1] + "\" takes " + (want == 4 ? "an axis name and a value" : "one argument"));
            continue;
        }
        switch (a.kind) {
        case InputAction::Kind::Axis: {
            double v = 0;
            if (!parseNumber(w[3], v) || v < -1 || v > 1) {
                fail("axis value \"" + w[3] + "\" must be a number from -1 to 1");
                continue;
            }
            a.target = w[2];
            a.value = static_cast<float>(v);
            break;
        }
        case InputAction::Kind::Tap:
        case InputAction::Kind::Down:
        case InputAction::Kind::Up:
            if (w[2][0] != '/') {
                fail("\"" + w[2] + "\" must be an object path starting with /");
                continue;
            }
            a.target = w[2];
            break;
        case InputAction::Kind::Command:
            if (!splitCommand(w[2], a.target, a.method)) {
                fail("\"" + w[2] + "\" must read /Path/To/Object.method");
                continue;
            }
            break;
        case InputAction::Kind::Load: {
            double i = 0;
            if (!parseNumber(w[2], i) || i < 0 || i > 99 || i != std::floor(i)) {
                fail("\"" + w[2] + "\" is not a scene index");
                continue;
            }
            a.index = static_cast<int>(i);
            break;
        }
        case InputAction::Kind::Screen:
            if (!parseScreenSize(w[2], a.width, a.height)) {
                fail("\"" + w[2] + "\" is not a screen size WxH (1 to " + std::to_string(kMaxScreenSide) +
                     " pixels a side)");
                continue;
            }
            break;
        default: break; // kindFromName reads only the kinds of a script
        }
        // Equal frames pass, and such actions keep the order of their lines.
        if (a.frame < lastFrame) {
            fail("actions must come in time order");
            continue;
        }
        // Only accepted lines move this on, so a refused line at f90 does not make a following f60
        // fail as well.
        lastFrame = a.frame;
        out.push_back(a);
    }
    return errors.size() == before;
}

// The path doubles as the label, so each parse error starts with the file's name.
bool InputScript::load(const std::string& path, double dt, std::vector<InputAction>& out,
                       std::vector<std::string>& errors) {
    std::string text;
    if (!readTextFile(path, text, errors)) return false;
    return parse(text, path, dt, out, errors);
}

bool applyInputAction(Engine& engine, const InputAction& a, std::string& problem) {
    using Kind = InputAction::Kind;
    engine.makeCurrent(); // a command runs the game's code of this engine
    if (a.kind == Kind::Screen) {
        engine.screen().setSize(a.width, a.height);
        return true;
    }
    if (a.kind == Kind::Axis) {
        engine.input().setAxis(a.target, a.value);
        return true;
    }
    switch (a.kind) {
    case Kind::Pointer:
        engine.input().queue({static_cast<PointerEvent::Kind>(a.index), a.pointer, a.x, a.y});
        return true;
    case Kind::Suspend: engine.setSuspended(a.index != 0); return true;
    case Kind::DismissAd: engine.ads().dismiss(); return true;
    case Kind::FrameTicks: return true; // the driver's frame time, read where it runs frames
    case Kind::Setting: engine.setSetting(a.target, a.method); return true;
    default: break;
    }
    // The kinds handled up to here need no object in the scene; those that remain after this block
    // look one up by path.
    if (a.kind == Kind::Load) {
        // The readers only cap the index at 99; how many scenes there are is known only from the
        // engine.
        if (a.index < 0 || a.index >= static_cast<int>(engine.scenePaths().size())) {
            problem = "scene " + std::to_string(a.index) + " does not exist";
            return false;
        }
        engine.requestSceneLoad(a.index);
        return true;
    }
    SceneObject* o = engine.scene().findByPath(a.target);
    if (!o) {
        problem = "no object at \"" + a.target + "\"";
        return false;
    }
    if (a.kind == Kind::Command) {
        // The first component whose type has the method gets the call, and later ones with the
        // same method are not called. True means that a command was found and called; it says
        // nothing of what the method did.
        for (const auto& c : o->components()) {
            if (const MethodInfo* m = c->type().method(a.method)) {
                engine.scene().guarded(*c, "command", [&] { m->call(*c); });
                return true;
            }
        }
        problem = "no component on \"" + a.target + "\" has a command \"" + a.method + "\"";
        return false;
    }
    const auto kind = a.kind == Kind::Tap    ? PointerEvent::Kind::Tap
                      : a.kind == Kind::Down ? PointerEvent::Kind::Down
                                             : PointerEvent::Kind::Up;
    // Tap, down and up name their target by handle, unlike Pointer actions, which carry a screen
    // position.
    engine.input().queueDirect(DirectPointerEvent{kind, o->handle()});
    return true;
}

} // namespace gw

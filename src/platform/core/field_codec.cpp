/*
 * Converts field values between C++ types and scene-file JSON. A read checks the JSON kind first,
 * then the range or form, and stores the result last, so a refused value leaves the field as it
 * was. Problems go to the FieldReader as text while the return value tells the caller whether the
 * field was set. Writes do no checking and pick the form that the matching read accepts, such as a
 * path for an object or a name for an enum.
 */
#include "platform/core/field_codec.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace gw {

namespace detail {

std::string jsonKind(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    // Integers are tested before floats so that a message can tell 3 from 3.5.
    if (v.is_number_integer() || v.is_number_unsigned()) return "an integer";
    if (v.is_number_float()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}

// The result is false in every case, so a reader can report a wrong kind and fail in one return
// statement.
bool expected(FieldReader& r, const char* what, const nlohmann::json& v) {
    r.error(std::string("expected ") + what + ", got " + jsonKind(v));
    return false;
}

// A null pointer becomes JSON null, which readObject turns back into a null pointer.
void refText(const SceneObject* o, nlohmann::json& out) {
    out = o ? nlohmann::json(o->path()) : nlohmann::json(nullptr);
}

// Accepts a name, matched exactly with case, or its position in the list. With three names, 0 to 2
// are valid and 3 is an error; 2^64-1 becomes -1 as int64 and is refused too.
bool readEnum(const nlohmann::json& v, const std::vector<std::string>& names, std::size_t& out, FieldReader& r) {
    if (v.is_string()) {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == v.get<std::string>()) {
                out = i;
                return true;
            }
        std::string list;
        for (const auto& n : names) list += (list.empty() ? "" : ", ") + std::string(n);
        r.error("unknown value \"" + v.get<std::string>() + "\" (one of " + list + ")");
        return false;
    }
    if (v.is_number_integer()) {
        const auto x = v.get<std::int64_t>();
        if (x >= 0 && x < static_cast<std::int64_t>(names.size())) {
            out = static_cast<std::size_t>(x);
            return true;
        }
        r.error("value " + v.dump() + " is not one of the " + std::to_string(names.size()) + " names");
        return false;
    }
    return expected(r, "a name", v);
}

// An index beyond the names writes the raw number, so a value without a name still reaches the
// output.
void writeEnum(const std::vector<std::string>& names, std::size_t index, int raw, nlohmann::json& out) {
    out = index < names.size() ? nlohmann::json(names[index]) : nlohmann::json(raw);
}

// JSON null is a valid "no object" and succeeds with a null result. A path that does not resolve
// also gives null but returns false, so callers must test the return value, not the pointer.
bool readObject(const nlohmann::json& v, SceneObject*& out, FieldReader& r) {
    if (v.is_null()) {
        out = nullptr;
        return true;
    }
    if (!v.is_string()) return expected(r, "an object path or template name", v);
    out = r.resolveObject(v.get<std::string>());
    return out != nullptr;
}

// Needs v to be a string, since get throws on another kind; a v that readObject resolved to an
// object meets this.
void missingComponent(const nlohmann::json& v, const std::string& typeName, FieldReader& r) {
    r.error("\"" + v.get<std::string>() + "\" has no " + typeName + " component");
}

bool readArray(const nlohmann::json& v, std::size_t& size, FieldReader& r) {
    if (!v.is_array()) return expected(r, "an array", v);
    size = v.size();
    return true;
}

// The index must be below the size readArray gave: operator[] on a const array does not check it.
const nlohmann::json& element(const nlohmann::json& v, std::size_t i) { return v[i]; }

// Sets the kind even when no element follows, so an empty list is written as [] and not as null.
void makeArray(nlohmann::json& out) { out = nlohmann::json::array(); }

// Adds a null placeholder for the caller to fill. The reference holds only until the next append,
// which may move the elements.
nlohmann::json& appendElement(nlohmann::json& out) {
    out.push_back(nullptr);
    return out.back();
}

namespace {
template <class F>
bool readFloating(const nlohmann::json& v, F& out, FieldReader& r) {
    if (!v.is_number()) return expected(r, "a number", v);
    const double d = v.get<double>();
    // The range is tested on the double, before narrowing, because converting a value too large
    // for F is undefined. For a float field 1e39 is refused, as the largest float is about 3.4e38;
    // for a double only the finite test can fail.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
        r.error("number " + v.dump() + " is not a finite value of the field's size");
        return false;
    }
    out = static_cast<F>(d);
    return true;
}
} // namespace

} // namespace detail

bool FieldCodec<bool>::read(const nlohmann::json& v, bool& out, FieldReader& r) {
    if (!v.is_boolean()) return detail::expected(r, "a boolean", v);
    out = v.get<bool>();
    return true;
}
void FieldCodec<bool>::write(const bool& v, nlohmann::json& out) { out = v; }

bool FieldCodec<std::int32_t>::read(const nlohmann::json& v, std::int32_t& out, FieldReader& r) {
    // Unsigned first: is_number_integer() holds for them too, and 2^64-1 read as int64 is -1.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            out = static_cast<std::int32_t>(v.get<std::uint64_t>());
            return true;
        }
        r.error("integer " + v.dump() + " is out of the 32-bit range");
        return false;
    }
    if (v.is_number_integer()) {
        const auto x = v.get<std::int64_t>();
        if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max()) {
            r.error("integer " + v.dump() + " is out of the 32-bit range");
            return false;
        }
        out = static_cast<std::int32_t>(x);
        return true;
    }
    // A number written with a fraction lands here, even 1.0: it is stored as a float and is not
    // rounded.
    return detail::expected(r, "an integer", v);
}
void FieldCodec<std::int32_t>::write(const std::int32_t& v, nlohmann::json& out) { out = v; }

bool FieldCodec<float>::read(const nlohmann::json& v, float& out, FieldReader& r) {
    return detail::readFloating(v, out, r);
}
// The float widens to JSON's double, so 0.1f is written as 0.10000000149011612; reading it back
// gives the same float.
void FieldCodec<float>::write(const float& v, nlohmann::json& out) { out = v; }

bool FieldCodec<double>::read(const nlohmann::json& v, double& out, FieldReader& r) {
    return detail::readFloating(v, out, r);
}
void FieldCodec<double>::write(const double& v, nlohmann::json& out) { out = v; }

bool FieldCodec<std::string>::read(const nlohmann::json& v, std::string& out, FieldReader& r) {
    if (!v.is_string()) return detail::expected(r, "a string", v);
    out = v.get<std::string>();
    return true;
}
void FieldCodec<std::string>::write(const std::string& v, nlohmann::json& out) { out = v; }

bool FieldCodec<SharedText>::read(const nlohmann::json& v, SharedText& out, FieldReader& r) {
    if (!v.is_string()) return detail::expected(r, "a string", v);
    out = SharedText(v.get_ref<const std::string&>());
    return true;
}
void FieldCodec<SharedText>::write(const SharedText& v, nlohmann::json& out) { out = v.str(); }

bool FieldCodec<Vec3>::read(const nlohmann::json& v, Vec3& out, FieldReader& r) {
    if (!v.is_array() || v.size() < 2 || v.size() > 3) return detail::expected(r, "an array of 2 or 3 numbers", v);
    // With two numbers given, z stays 0.
    float c[3] = {0, 0, 0};
    bool ok = true;
    for (std::size_t i = 0; i < v.size(); ++i) {
        r.pushPath(detail::indexSegment(i));
        // The read stands before "&& ok" so that it runs even after a failure: each bad element
        // gets its own error, under its own index.
        ok = FieldCodec<float>::read(v[i], c[i], r) && ok;
        r.popPath();
    }
    // Assigned only when all elements were good, so a vector is never half updated.
    if (ok) out = {c[0], c[1], c[2]};
    return ok;
}
void FieldCodec<Vec3>::write(const Vec3& v, nlohmann::json& out) { out = nlohmann::json::array({v.x, v.y, v.z}); }

bool FieldCodec<Vec2>::read(const nlohmann::json& v, Vec2& out, FieldReader& r) {
    if (!v.is_array() || v.size() != 2) return detail::expected(r, "an array of 2 numbers", v);
    float c[2] = {0, 0};
    bool ok = true;
    for (std::size_t i = 0; i < 2; ++i) {
        r.pushPath(detail::indexSegment(i));
        ok = FieldCodec<float>::read(v[i], c[i], r) && ok;
        r.popPath();
    }
    if (ok) out = {c[0], c[1]};
    return ok;
}
void FieldCodec<Vec2>::write(const Vec2& v, nlohmann::json& out) { out = nlohmann::json::array({v.x, v.y}); }

bool FieldCodec<Color>::read(const nlohmann::json& v, Color& out, FieldReader& r) {
    if (!v.is_string()) return detail::expected(r, "a colour \"#rrggbb\" or \"#rrggbbaa\"", v);
    const std::string s = v.get<std::string>();
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
        r.error("colour \"" + s + "\" must read #rrggbb or #rrggbbaa");
        return false;
    }
    // Alpha starts at 255, so the six-digit form is opaque.
    unsigned char c[4] = {0, 0, 0, 255};
    // i walks the digit pairs after '#' and k the channels. The length check leaves 6 or 8 digits,
    // so s[i + 1] exists and k stays below 4. "#ff8000" gives 255, 128, 0 and the default 255.
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        const int hi = hex(s[i]), lo = hex(s[i + 1]);
        if (hi < 0 || lo < 0) {
            r.error("colour \"" + s + "\" has a character that is not hex");
            return false;
        }
        c[k] = static_cast<unsigned char>(hi * 16 + lo);
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}
// Alpha is written even when opaque, so "#ff8000" comes back as "#ff8000ff".
void FieldCodec<Color>::write(const Color& c, nlohmann::json& out) {
    static const char* digits = "0123456789abcdef";
    std::string s = "#";
    for (unsigned char x : {c.r, c.g, c.b, c.a}) {
        // High digit first: 200 is 12 and 8, written "c8".
        s.push_back(digits[x >> 4]);
        s.push_back(digits[x & 15]);
    }
    out = s;
}

bool FieldCodec<Ref<SceneObject>>::read(const nlohmann::json& v, Ref<SceneObject>& out, FieldReader& r) {
    // Resolved into a local pointer, so a failed lookup does not clear the reference already held.
    SceneObject* o = nullptr;
    if (!detail::readObject(v, o, r)) return false;
    if (o) out = o;
    else out.reset();
    return true;
}
void FieldCodec<Ref<SceneObject>>::write(const Ref<SceneObject>& v, nlohmann::json& out) {
    detail::refText(v.get(), out);
}

void FieldCodec<Command>::write(const Command& v, nlohmann::json& out) {
    // An unset command becomes null, which keeps it distinct from a text.
    out = v.isSet() ? nlohmann::json(v.text) : nlohmann::json(nullptr);
}

} // namespace gw

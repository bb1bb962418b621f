/*
 * Converts field values through static read, write and copy functions, chosen at compile time by
 * the field's type. The reads defined here check the JSON kind and range first, report bad input
 * to the FieldReader and return false; they assign the output only once the checks pass, so a
 * failed read leaves the old value. Codecs for arrays and vectors hand each element to the element
 * type's codec, with its index on the reader's path meanwhile. Copies receive a CloneMap, which
 * matters only where a value holds handles: those are translated, plain values are assigned.
 */
#pragma once
// How each field type reads from a scene file, writes to a dump, and copies into a clone.
// Add a specialisation of FieldCodec<T> to make a new type usable as a serialized field.

#include "platform/core/component.hpp"
#include "platform/core/component_type.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/shared_text.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace gw {

/// Names of an enumeration's values 0..N-1, for scene files; see GW_ENUM_NAMES.
template <class E>
struct EnumNames;

/// A button's bound command: a method of a component, written "/Path/To/Object.method".
struct Command {
    // Held as a Ref, not a pointer, so a call after the component is destroyed finds null.
    Ref<Component> target;
    // Null means no command is bound, whatever the other members hold.
    const MethodInfo* method = nullptr;
    // The command in its written form; dumps output this text and do not rebuild it from target
    // and method.
    std::string text;
    /// Calls the method when the target still exists; false when it is gone.
    bool operator()() const {
        Component* c = target.get();
        if (!c || !method) return false;
        method->call(*c);
        return true;
    }
    // Looks at the method alone, so it stays true after the target is destroyed, when calling the
    // command returns false.
    bool isSet() const { return method != nullptr; }
};

// Declared without a body, so a field type that has no codec fails to compile. The second
// parameter exists for the enable_if specialisations below, which cover whole families of types:
// floating point, enumerations and component references.
template <class T, class = void>
struct FieldCodec;

namespace detail {
/// "[i]", the JSON-path segment of an array element.
inline std::string indexSegment(std::size_t i) {
    // Built up from one character: index 2 gives "[2]".
    std::string s(1, '[');
    s.append(std::to_string(i));
    s.push_back(']');
    return s;
}
inline std::string jsonKind(const nlohmann::json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "a boolean";
    // Integers are tested before floats so that 3 is called "an integer" and 3.5 "a number".
    if (v.is_number_integer() || v.is_number_unsigned()) return "an integer";
    if (v.is_number_float()) return "a number";
    if (v.is_string()) return "a string";
    if (v.is_array()) return "an array";
    return "an object";
}
// Returns false in every case, so a read can report a wrong kind and leave in one return
// statement.
inline bool expected(FieldReader& r, const char* what, const nlohmann::json& v) {
    r.error(std::string("expected ") + what + ", got " + jsonKind(v));
    return false;
}
/// The reference text of an object for dumps: its path, or null.
inline nlohmann::json refText(const SceneObject* o) { return o ? nlohmann::json(o->path()) : nlohmann::json(nullptr); }
// Translates a handle while cloning. One that is in the map becomes the handle it maps to; any
// other passes through unchanged, so a reference to something outside the map keeps naming the
// same object.
inline Handle remap(Handle h, const CloneMap& map) {
    auto it = map.find(h);
    return it == map.end() ? h : it->second;
}
} // namespace detail

template <>
struct FieldCodec<bool> {
    static bool read(const nlohmann::json& v, bool& out, FieldReader& r) {
        if (!v.is_boolean()) return detail::expected(r, "a boolean", v);
        out = v.get<bool>();
        return true;
    }
    static nlohmann::json write(const bool& v) { return v; }
    static void copy(const bool& a, bool& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<std::int32_t> {
    static bool read(const nlohmann::json& v, std::int32_t& out, FieldReader& r) {
        // Unsigned first: is_number_integer() holds for them too, and 2^64-1 read as int64 is -1.
        if (v.is_number_unsigned()) {
            // Compared as 64-bit unsigned before narrowing: 2147483647 is accepted, 2147483648 is
            // refused and does not wrap to a negative number.
            if (v.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
                out = static_cast<std::int32_t>(v.get<std::uint64_t>());
                return true;
            }
            r.error("integer " + v.dump() + " is out of the 32-bit range");
            return false;
        }
        if (v.is_number_integer()) {
            const auto x = v.get<std::int64_t>();
            // Values stored as signed come here, such as the negative ones from parsed text:
            // -2147483648 still fits, -2147483649 does not.
            if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max()) {
                r.error("integer " + v.dump() + " is out of the 32-bit range");
                return false;
            }
            out = static_cast<std::int32_t>(x);
            return true;
        }
        return detail::expected(r, "an integer", v);
    }
    static nlohmann::json write(const std::int32_t& v) { return v; }
    static void copy(const std::int32_t& a, std::int32_t& b, const CloneMap&) { b = a; }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static bool read(const nlohmann::json& v, F& out, FieldReader& r) {
        // Integers are welcome too, so a scene may say 2 where the field is a float.
        if (!v.is_number()) return detail::expected(r, "a number", v);
        const double d = v.get<double>();
        // Checked as a double before the cast, because converting a value beyond the range of F is
        // undefined. For a float field 1e39 is refused, as the largest float is about 3.4e38; fabs
        // covers the negative side.
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<F>::max())) {
            r.error("number " + v.dump() + " is not a finite value of the field's size");
            return false;
        }
        out = static_cast<F>(d);
        return true;
    }
    static nlohmann::json write(const F& v) { return v; }
    static void copy(const F& a, F& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const nlohmann::json& v, std::string& out, FieldReader& r) {
        if (!v.is_string()) return detail::expected(r, "a string", v);
        out = v.get<std::string>();
        return true;
    }
    static nlohmann::json write(const std::string& v) { return v; }
    static void copy(const std::string& a, std::string& b, const CloneMap&) { b = a; }
};

/// A text field that clones share with their template (sprite and state names): read and
/// written as a plain string.
template <>
struct FieldCodec<SharedText> {
    static bool read(const nlohmann::json& v, SharedText& out, FieldReader& r) {
        if (!v.is_string()) return detail::expected(r, "a string", v);
        // get_ref borrows the string inside the JSON value, so no temporary std::string is made on
        // the way to the SharedText.
        out = SharedText(v.get_ref<const std::string&>());
        return true;
    }
    static nlohmann::json write(const SharedText& v) { return v.str(); }
    static void copy(const SharedText& a, SharedText& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<Vec3> {
    static bool read(const nlohmann::json& v, Vec3& out, FieldReader& r) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) return detail::expected(r, "an array of 2 or 3 numbers", v);
        // Starts at zero, so a two-number array such as [4, 5] reads as (4, 5, 0).
        float c[3] = {0, 0, 0};
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            r.pushPath(detail::indexSegment(i));
            // The read stands left of && so that it runs even after an earlier element failed: [1,
            // "a", "b"] reports both [1] and [2] in one pass. Each pushPath needs its popPath, or
            // later errors would carry a wrong path.
            ok = FieldCodec<float>::read(v[i], c[i], r) && ok;
            r.popPath();
        }
        // Assigned as a whole or not at all; one bad element leaves all components as they were.
        if (ok) out = {c[0], c[1], c[2]};
        return ok;
    }
    static nlohmann::json write(const Vec3& v) { return nlohmann::json::array({v.x, v.y, v.z}); }
    static void copy(const Vec3& a, Vec3& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<Vec2> {
    static bool read(const nlohmann::json& v, Vec2& out, FieldReader& r) {
        // Exactly two numbers here: unlike Vec3, no component may be left out.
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
    static nlohmann::json write(const Vec2& v) { return nlohmann::json::array({v.x, v.y}); }
    static void copy(const Vec2& a, Vec2& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<Color> {
    static bool read(const nlohmann::json& v, Color& out, FieldReader& r) {
        if (!v.is_string()) return detail::expected(r, "a colour \"#rrggbb\" or \"#rrggbbaa\"", v);
        const std::string s = v.get<std::string>();
        // Value of one hex digit in either case, or -1, which the loop below turns into an error.
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        // The length check also guarantees that the digits after '#' come in complete pairs, so
        // s[i + 1] in the loop stays inside the string.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') {
            r.error("colour \"" + s + "\" must read #rrggbb or #rrggbbaa");
            return false;
        }
        // Alpha starts at 255, so the six-digit form is opaque.
        unsigned char c[4] = {0, 0, 0, 255};
        // i steps over digit pairs from just after '#', and k counts the channels. "#ff8000" gives
        // hi 15 and lo 15 for the first pair, 15 * 16 + 15 = 255, then 128 and 0, with alpha left
        // at 255.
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
    // Writes all four channels in lower case, even when alpha is 255: a colour read from "#FF8000"
    // is dumped as "#ff8000ff", which reads back to the same value.
    static nlohmann::json write(const Color& c) {
        static const char* digits = "0123456789abcdef";
        std::string s = "#";
        for (unsigned char x : {c.r, c.g, c.b, c.a}) {
            s.push_back(digits[x >> 4]);
            s.push_back(digits[x & 15]);
        }
        return s;
    }
    static void copy(const Color& a, Color& b, const CloneMap&) { b = a; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(const nlohmann::json& v, E& out, FieldReader& r) {
        const auto& names = EnumNames<E>::names();
        if (v.is_string()) {
            // The position in the list is the enumerator's value, so the names must stand in value
            // order. With the names {"Off", "On"}, "On" matches at i = 1 and becomes
            // static_cast<E>(1). The comparison is case-sensitive.
            for (std::size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.get<std::string>()) {
                    out = static_cast<E>(i);
                    return true;
                }
            std::string list;
            // Lists the accepted names in the error, separated by commas; the empty test keeps a
            // comma from leading the list.
            for (const auto& n : names) list += (list.empty() ? "" : ", ") + std::string(n);
            r.error("unknown value \"" + v.get<std::string>() + "\" (one of " + list + ")");
            return false;
        }
        if (v.is_number_integer()) {
            const auto x = v.get<std::int64_t>();
            // A plain number is accepted when it indexes a name: with three names 0 to 2 pass,
            // while 3 and -1 are refused.
            if (x >= 0 && x < static_cast<std::int64_t>(names.size())) {
                out = static_cast<E>(x);
                return true;
            }
            r.error("value " + v.dump() + " is not one of the " + std::to_string(names.size()) + " names");
            return false;
        }
        return detail::expected(r, "a name", v);
    }
    static nlohmann::json write(const E& v) {
        const auto& names = EnumNames<E>::names();
        const auto i = static_cast<std::size_t>(v);
        // A value without a name is dumped as its number, so names is not indexed past its end. A
        // negative value turns into a huge index in the cast above and takes this route too.
        return i < names.size() ? nlohmann::json(names[i]) : nlohmann::json(static_cast<int>(v));
    }
    static void copy(const E& a, E& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static bool read(const nlohmann::json& v, Ref<SceneObject>& out, FieldReader& r) {
        // An explicit null clears the reference and counts as a successful read.
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_string()) return detail::expected(r, "an object path or template name", v);
        SceneObject* o = r.resolveObject(v.get<std::string>());
        if (!o) return false;
        out = o;
        return true;
    }
    static nlohmann::json write(const Ref<SceneObject>& v) { return detail::refText(v.get()); }
    static void copy(const Ref<SceneObject>& a, Ref<SceneObject>& b, const CloneMap& m) {
        // Works on the handle without going through the object: a reference inside the copied tree
        // moves to the clone's counterpart, and one that leads outside it stays put.
        b = Ref<SceneObject>::fromHandle(detail::remap(a.handle(), m));
    }
};

/// A reference to a component: the first component of that type on the named object.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool read(const nlohmann::json& v, Ref<C>& out, FieldReader& r) {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_string()) return detail::expected(r, "an object path or template name", v);
        SceneObject* o = r.resolveObject(v.get<std::string>());
        if (!o) return false;
        // The text names only an object, so the component is looked up by the field's own type C.
        // An object without one is an error, and the field keeps its old reference.
        C* c = o->getComponent<C>();
        if (!c) {
            r.error("\"" + v.get<std::string>() + "\" has no " + C::staticType().name() + " component");
            return false;
        }
        out = c;
        return true;
    }
    static nlohmann::json write(const Ref<C>& v) {
        const C* c = v.get();
        // Writes the path of the owning object, the same form that read accepts. With several
        // components of type C on that object, reading the path back yields the first.
        return detail::refText(c ? &c->object() : nullptr);
    }
    static void copy(const Ref<C>& a, Ref<C>& b, const CloneMap& m) {
        b = Ref<C>::fromHandle(detail::remap(a.handle(), m));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const nlohmann::json& v, std::vector<T>& out, FieldReader& r) {
        if (!v.is_array()) return detail::expected(r, "an array", v);
        // Elements are read into a separate vector, so an array with a bad element leaves the
        // field's old contents whole. An empty array is valid and empties the field.
        std::vector<T> items(v.size());
        bool ok = true;
        for (std::size_t i = 0; i < v.size(); ++i) {
            r.pushPath(detail::indexSegment(i));
            // As with Vec3, the read comes before && so every bad element is reported.
            ok = FieldCodec<T>::read(v[i], items[i], r) && ok;
            r.popPath();
        }
        if (ok) out = std::move(items);
        return ok;
    }
    static nlohmann::json write(const std::vector<T>& v) {
        auto a = nlohmann::json::array();
        for (const auto& x : v) a.push_back(FieldCodec<T>::write(x));
        return a;
    }
    static void copy(const std::vector<T>& a, std::vector<T>& b, const CloneMap& m) {
        b.resize(a.size());
        // Goes element by element and not by plain assignment, so references inside the vector,
        // nested ones included, are remapped for the clone.
        for (std::size_t i = 0; i < a.size(); ++i) FieldCodec<T>::copy(a[i], b[i], m);
    }
};

template <>
struct FieldCodec<Command> {
    static bool read(const nlohmann::json& v, Command& out, FieldReader& r);
    static nlohmann::json write(const Command& v) {
        return v.isSet() ? nlohmann::json(v.text) : nlohmann::json(nullptr);
    }
    static void copy(const Command& a, Command& b, const CloneMap& m) {
        b = a;
        // The assignment above brings method and text along but leaves the target on the source's
        // component; this step moves it to the clone's when the map has one.
        b.target = Ref<Component>::fromHandle(detail::remap(a.target.handle(), m));
    }
};

} // namespace gw

/// Declares the scene-file names of an enumeration whose values run 0..N-1 in this order.
#define GW_ENUM_NAMES(E, ...)                                                                                          \
    template <>                                                                                                        \
    struct gw::EnumNames<E> {                                                                                          \
        static const std::vector<std::string>& names() {                                                               \
            static const std::vector<std::string> n{__VA_ARGS__};                                                      \
            return n;                                                                                                  \
        }                                                                                                              \
    }

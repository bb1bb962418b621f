#pragma once
// How each field type reads from a scene file, writes to a dump, and copies into a clone.
// Add a specialisation of FieldCodec<T> to make a new type usable as a serialized field. The codecs
// are defined in the engine, so that a component declaring its fields compiles without the JSON
// library: a codec writes into a value it is handed (`write(v, out)`) rather than returning one.

#include "platform/core/component.hpp"
#include "platform/core/component_type.hpp"
#include "platform/core/math.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/scene_object.hpp"
#include "platform/core/shared_text.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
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
    std::string s(1, '[');
    s.append(std::to_string(i));
    s.push_back(']');
    return s;
}
/// "a string", "an array"...: what a value is, for messages.
std::string jsonKind(const nlohmann::json& v);
bool expected(FieldReader& r, const char* what, const nlohmann::json& v);
/// The reference text of an object for dumps: its path, or null.
void refText(const SceneObject* o, nlohmann::json& out);
inline Handle remap(Handle h, const CloneMap& map) {
    auto it = map.find(h);
    return it == map.end() ? h : it->second;
}
// What the codec templates below need of a JSON value, defined with the codecs.
bool readEnum(const nlohmann::json& v, const std::vector<std::string>& names, std::size_t& out, FieldReader& r);
void writeEnum(const std::vector<std::string>& names, std::size_t index, int raw, nlohmann::json& out);
/// An object path or template name (null reads as no object).
bool readObject(const nlohmann::json& v, SceneObject*& out, FieldReader& r);
void missingComponent(const nlohmann::json& v, const std::string& typeName, FieldReader& r);
/// True with the element count when `v` is an array; otherwise records the error.
bool readArray(const nlohmann::json& v, std::size_t& size, FieldReader& r);
const nlohmann::json& element(const nlohmann::json& v, std::size_t i);
void makeArray(nlohmann::json& out);
/// Appends a null element to the array `out`; returns it, to be written.
nlohmann::json& appendElement(nlohmann::json& out);
} // namespace detail

template <>
struct FieldCodec<bool> {
    static bool read(const nlohmann::json& v, bool& out, FieldReader& r);
    static void write(const bool& v, nlohmann::json& out);
    static void copy(const bool& a, bool& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<std::int32_t> {
    static bool read(const nlohmann::json& v, std::int32_t& out, FieldReader& r);
    static void write(const std::int32_t& v, nlohmann::json& out);
    static void copy(const std::int32_t& a, std::int32_t& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<float> {
    static bool read(const nlohmann::json& v, float& out, FieldReader& r);
    static void write(const float& v, nlohmann::json& out);
    static void copy(const float& a, float& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<double> {
    static bool read(const nlohmann::json& v, double& out, FieldReader& r);
    static void write(const double& v, nlohmann::json& out);
    static void copy(const double& a, double& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<std::string> {
    static bool read(const nlohmann::json& v, std::string& out, FieldReader& r);
    static void write(const std::string& v, nlohmann::json& out);
    static void copy(const std::string& a, std::string& b, const CloneMap&) { b = a; }
};

/// A text field that clones share with their template (sprite and state names): read and
/// written as a plain string.
template <>
struct FieldCodec<SharedText> {
    static bool read(const nlohmann::json& v, SharedText& out, FieldReader& r);
    static void write(const SharedText& v, nlohmann::json& out);
    static void copy(const SharedText& a, SharedText& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<Vec3> {
    static bool read(const nlohmann::json& v, Vec3& out, FieldReader& r);
    static void write(const Vec3& v, nlohmann::json& out);
    static void copy(const Vec3& a, Vec3& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<Vec2> {
    static bool read(const nlohmann::json& v, Vec2& out, FieldReader& r);
    static void write(const Vec2& v, nlohmann::json& out);
    static void copy(const Vec2& a, Vec2& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<Color> {
    static bool read(const nlohmann::json& v, Color& out, FieldReader& r);
    static void write(const Color& c, nlohmann::json& out);
    static void copy(const Color& a, Color& b, const CloneMap&) { b = a; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static bool read(const nlohmann::json& v, E& out, FieldReader& r) {
        std::size_t i = 0;
        if (!detail::readEnum(v, EnumNames<E>::names(), i, r)) return false;
        out = static_cast<E>(i);
        return true;
    }
    static void write(const E& v, nlohmann::json& out) {
        detail::writeEnum(EnumNames<E>::names(), static_cast<std::size_t>(v), static_cast<int>(v), out);
    }
    static void copy(const E& a, E& b, const CloneMap&) { b = a; }
};

template <>
struct FieldCodec<Ref<SceneObject>> {
    static bool read(const nlohmann::json& v, Ref<SceneObject>& out, FieldReader& r);
    static void write(const Ref<SceneObject>& v, nlohmann::json& out);
    static void copy(const Ref<SceneObject>& a, Ref<SceneObject>& b, const CloneMap& m) {
        b = Ref<SceneObject>::fromHandle(detail::remap(a.handle(), m));
    }
};

/// A reference to a component: the first component of that type on the named object.
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static bool read(const nlohmann::json& v, Ref<C>& out, FieldReader& r) {
        SceneObject* o = nullptr;
        if (!detail::readObject(v, o, r)) return false;
        if (!o) {
            out.reset();
            return true;
        }
        C* c = o->getComponent<C>();
        if (!c) {
            detail::missingComponent(v, C::staticType().name(), r);
            return false;
        }
        out = c;
        return true;
    }
    static void write(const Ref<C>& v, nlohmann::json& out) {
        const C* c = v.get();
        detail::refText(c ? &c->object() : nullptr, out);
    }
    static void copy(const Ref<C>& a, Ref<C>& b, const CloneMap& m) {
        b = Ref<C>::fromHandle(detail::remap(a.handle(), m));
    }
};

template <class T>
struct FieldCodec<std::vector<T>> {
    static bool read(const nlohmann::json& v, std::vector<T>& out, FieldReader& r) {
        std::size_t n = 0;
        if (!detail::readArray(v, n, r)) return false;
        std::vector<T> items(n);
        bool ok = true;
        for (std::size_t i = 0; i < n; ++i) {
            r.pushPath(detail::indexSegment(i));
            ok = FieldCodec<T>::read(detail::element(v, i), items[i], r) && ok;
            r.popPath();
        }
        if (ok) out = std::move(items);
        return ok;
    }
    static void write(const std::vector<T>& v, nlohmann::json& out) {
        detail::makeArray(out);
        for (const auto& x : v) FieldCodec<T>::write(x, detail::appendElement(out));
    }
    static void copy(const std::vector<T>& a, std::vector<T>& b, const CloneMap& m) {
        b.resize(a.size());
        for (std::size_t i = 0; i < a.size(); ++i) FieldCodec<T>::copy(a[i], b[i], m);
    }
};

template <>
struct FieldCodec<Command> {
    static bool read(const nlohmann::json& v, Command& out, FieldReader& r);
    static void write(const Command& v, nlohmann::json& out);
    static void copy(const Command& a, Command& b, const CloneMap& m) {
        b = a;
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

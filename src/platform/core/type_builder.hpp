#pragma once
// TypeBuilder<T>: what a component class's static reflect() uses to declare its serialized
// fields (public ones and those set in the scene) and the methods callable by name.

#include "platform/core/component.hpp"
#include "platform/core/component_type.hpp"
#include "platform/core/field_codec.hpp"
#include "platform/core/shared_fields.hpp"

#include <cmath>
#include <initializer_list>
#include <sstream>
#include <type_traits>

namespace gw {

template <class C, class F>
class MemberField : public FieldInfo {
public:
    MemberField(std::string name, F C::*member) : FieldInfo(std::move(name)), member_(member) {}
    bool read(const nlohmann::json& v, Component& target, FieldReader& r) const override {
        return FieldCodec<F>::read(v, static_cast<C&>(target).*member_, r);
    }
    void writeTo(const Component& source, nlohmann::json& out) const override {
        FieldCodec<F>::write(static_cast<const C&>(source).*member_, out);
    }
    void copy(const Component& from, Component& to, const CloneMap& map) const override {
        FieldCodec<F>::copy(static_cast<const C&>(from).*member_, static_cast<C&>(to).*member_, map);
    }

protected:
    F C::*member_;
};

/// A serialized field kept in a component's shared settings (see SharedFields): read into the
/// holder's own copy, and shared with the settings as a whole by clone.
template <class C, class S, class F>
class SharedMemberField : public FieldInfo {
public:
    SharedMemberField(std::string name, SharedFields<S> C::*settings, F S::*member)
        : FieldInfo(std::move(name)), settings_(settings), member_(member) {}
    bool read(const nlohmann::json& v, Component& target, FieldReader& r) const override {
        SharedFields<S>& s = static_cast<C&>(target).*settings_;
        F value = s.get().*member_;
        const bool ok = FieldCodec<F>::read(v, value, r);
        s.edit().*member_ = std::move(value); // what the codec made of it, as a member read would
        return ok;
    }
    void writeTo(const Component& source, nlohmann::json& out) const override {
        FieldCodec<F>::write((static_cast<const C&>(source).*settings_).get().*member_, out);
    }
    void copy(const Component& from, Component& to, const CloneMap&) const override {
        static_cast<C&>(to).*settings_ = static_cast<const C&>(from).*settings_;
    }

protected:
    SharedFields<S> C::*settings_;
    F S::*member_;
};

/// The range a field's numbers must lie in (each coordinate of a vector): what the library the
/// value goes to accepts (Box2D asserts on a negative damping), and a magnitude it computes with.
struct FieldBounds {
    double lo, hi;
};

namespace detail {
inline std::string boundText(double x) {
    if (x == std::floor(x) && std::fabs(x) < 1e15) return std::to_string(static_cast<long long>(x));
    std::ostringstream out; // six digits: what a float holds, without its double's noise
    out << x;
    return out.str();
}
inline bool withinBounds(double x, FieldBounds b, FieldReader& r) {
    if (x >= b.lo && x <= b.hi) return true;
    r.error("must be between " + boundText(b.lo) + " and " + boundText(b.hi) + ", not " + boundText(x));
    return false;
}
inline bool withinBoundsEach(std::initializer_list<float> coordinates, FieldBounds b, FieldReader& r) {
    bool ok = true;
    std::size_t i = 0;
    for (float c : coordinates) {
        r.pushPath(indexSegment(i++));
        ok = withinBounds(c, b, r) && ok;
        r.popPath();
    }
    return ok;
}
inline bool withinBounds(const Vec2& v, FieldBounds b, FieldReader& r) { return withinBoundsEach({v.x, v.y}, b, r); }
inline bool withinBounds(const Vec3& v, FieldBounds b, FieldReader& r) {
    return withinBoundsEach({v.x, v.y, v.z}, b, r);
}
} // namespace detail

/// A serialized field whose value is checked against bounds when read; the component keeps its
/// value when the read one is out of them.
template <class C, class F>
class BoundedField final : public MemberField<C, F> {
public:
    BoundedField(std::string name, F C::*member, FieldBounds bounds)
        : MemberField<C, F>(std::move(name), member), bounds_(bounds) {}
    bool read(const nlohmann::json& v, Component& target, FieldReader& r) const override {
        F value{};
        if (!FieldCodec<F>::read(v, value, r) || !detail::withinBounds(value, bounds_, r)) return false;
        static_cast<C&>(target).*this->member_ = value;
        return true;
    }

private:
    FieldBounds bounds_;
};

/// A shared-settings field whose numbers must lie within bounds (see BoundedField).
template <class C, class S, class F>
class BoundedSharedField final : public SharedMemberField<C, S, F> {
public:
    BoundedSharedField(std::string name, SharedFields<S> C::*settings, F S::*member, FieldBounds bounds)
        : SharedMemberField<C, S, F>(std::move(name), settings, member), bounds_(bounds) {}
    bool read(const nlohmann::json& v, Component& target, FieldReader& r) const override {
        F value{};
        if (!FieldCodec<F>::read(v, value, r) || !detail::withinBounds(value, bounds_, r)) return false;
        (static_cast<C&>(target).*this->settings_).edit().*this->member_ = value;
        return true;
    }

private:
    FieldBounds bounds_;
};

template <class C, class Write>
class WrittenState final : public StateInfo {
public:
    WrittenState(std::string name, Write write) : StateInfo(std::move(name)), write_(std::move(write)) {}
    void writeTo(const Component& source, nlohmann::json& out) const override {
        using Value = std::decay_t<decltype(write_(static_cast<const C&>(source)))>;
        if constexpr (std::is_same_v<Value, nlohmann::json>)
            out = write_(static_cast<const C&>(source)); // a function giving JSON needs the full header
        else if constexpr (std::is_convertible_v<Value, std::string_view> && !std::is_same_v<Value, std::string>)
            FieldCodec<std::string>::write(std::string(write_(static_cast<const C&>(source))), out);
        else FieldCodec<Value>::write(write_(static_cast<const C&>(source)), out);
    }

private:
    Write write_;
};

template <class C>
class TypeBuilder {
public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    /// A serialized field: read from scene files, copied by clone, written by dumps.
    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        type_.fields_.push_back(std::make_unique<MemberField<C, F>>(name, static_cast<F C::*>(member)));
        return *this;
    }

    /// A serialized field whose numbers must lie within `bounds` (checked when read).
    template <class F, class Owner>
    TypeBuilder& field(const char* name, F Owner::*member, FieldBounds bounds) {
        static_assert(std::is_base_of_v<Owner, C>);
        type_.fields_.push_back(std::make_unique<BoundedField<C, F>>(name, static_cast<F C::*>(member), bounds));
        return *this;
    }

    /// A serialized field kept in the component's shared settings `settings`, as `member` of them.
    template <class S, class F, class Owner>
    TypeBuilder& field(const char* name, SharedFields<S> Owner::*settings, F S::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        static_assert(!detail::isRef<F>::value, "a Ref in shared settings is not remapped by a clone");
        type_.fields_.push_back(
            std::make_unique<SharedMemberField<C, S, F>>(name, static_cast<SharedFields<S> C::*>(settings), member));
        return *this;
    }
    /// The same, its numbers within `bounds`.
    template <class S, class F, class Owner>
    TypeBuilder& field(const char* name, SharedFields<S> Owner::*settings, F S::*member, FieldBounds bounds) {
        static_assert(std::is_base_of_v<Owner, C>);
        static_assert(!detail::isRef<F>::value, "a Ref in shared settings is not remapped by a clone");
        type_.fields_.push_back(std::make_unique<BoundedSharedField<C, S, F>>(
            name, static_cast<SharedFields<S> C::*>(settings), member, bounds));
        return *this;
    }

    /// Private state shown by full dumps (--dump-all) only, written as a field would be.
    template <class F, class Owner>
    TypeBuilder& state(const char* name, F Owner::*member) {
        static_assert(std::is_base_of_v<Owner, C>);
        return state(name, [member](const C& c) -> const F& { return c.*member; });
    }
    /// The same with a function of the component that gives the value: of a field type, text, or
    /// JSON (which needs the full JSON header where it is written).
    template <class Write, class = std::enable_if_t<!std::is_member_object_pointer_v<Write>>>
    TypeBuilder& state(const char* name, Write write) {
        type_.states_.push_back(std::make_unique<WrittenState<C, Write>>(name, std::move(write)));
        return *this;
    }

    /// A method callable by name (scheduled calls, button commands).
    template <class Owner>
    TypeBuilder& method(const char* name, void (Owner::*m)()) {
        static_assert(std::is_base_of_v<Owner, C>);
        type_.methods_.push_back(MethodInfo{name, [m](Component& c) { (static_cast<C&>(c).*m)(); }});
        return *this;
    }

private:
    ComponentType& type_;
};

namespace detail {
// A hook is "declared" when the class (or a base other than Component) overrides it: then &T::hook
// has a member-pointer type of that class rather than of Component.
template <class T, class M>
constexpr bool declares(M) {
    return !std::is_same_v<M, void (Component::*)()> && !std::is_same_v<M, void (Component::*)(SceneObject&)>;
}
} // namespace detail

template <class T>
ComponentType ComponentType::make(const char* name) {
    ComponentType t;
    // Scene files name types without their C++ namespace.
    std::string_view n(name);
    const auto colons = n.rfind("::");
    t.name_ = std::string(colons == std::string_view::npos ? n : n.substr(colons + 2));
    t.factory_ = [] { return std::unique_ptr<Component>(new T()); };
    using detail::declares;
    if (declares<T>(&T::awake)) t.hooks_ |= kHookAwake;
    if (declares<T>(&T::start)) t.hooks_ |= kHookStart;
    if (declares<T>(&T::update)) t.hooks_ |= kHookUpdate;
    if (declares<T>(&T::fixedUpdate)) t.hooks_ |= kHookFixedUpdate;
    if (declares<T>(&T::onTriggerEnter)) t.hooks_ |= kHookTriggerEnter;
    if (declares<T>(&T::onTriggerStay)) t.hooks_ |= kHookTriggerStay;
    if (declares<T>(&T::onTriggerExit)) t.hooks_ |= kHookTriggerExit;
    if (declares<T>(&T::onTap)) t.hooks_ |= kHookTap;
    if (declares<T>(&T::onPointerDown)) t.hooks_ |= kHookPointerDown;
    if (declares<T>(&T::onPointerUp)) t.hooks_ |= kHookPointerUp;
    TypeBuilder<T> builder(t);
    T::reflect(builder);
    return t;
}

} // namespace gw

#pragma once
// Component types: what the engine knows of a component class. Each class declares its serialized
// fields and its callable methods once, in a static `reflect(TypeBuilder<T>&)`; cloning, scene
// files, state dumps, scheduled calls and button commands all go through that one declaration.

#include "platform/core/handle.hpp"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace gw {

class Component;
class SceneObject;

/// Old handle -> new handle for everything inside a cloned hierarchy.
using CloneMap = std::unordered_map<Handle, Handle, HandleHash>;

/// What field codecs need while reading a scene file: error reporting at the current JSON path
/// and resolution of object references ("/Path/To/Object" or a template name).
class FieldReader {
public:
    virtual ~FieldReader() = default;
    /// Records a problem at the current JSON path.
    virtual void error(const std::string& what) = 0;
    virtual void pushPath(const std::string& segment) = 0;
    virtual void popPath() = 0;
    /// The object a reference names, or null (having recorded the error).
    virtual SceneObject* resolveObject(const std::string& ref) = 0;
};

/// Hook bits: which hooks a class declares. Only declared hooks are ever called.
enum HookBits : std::uint32_t {
    kHookAwake = 1u << 0,
    kHookStart = 1u << 1,
    kHookUpdate = 1u << 2,
    kHookFixedUpdate = 1u << 3,
    kHookTriggerEnter = 1u << 4,
    kHookTriggerStay = 1u << 5,
    kHookTriggerExit = 1u << 6,
    kHookTap = 1u << 7,
    kHookPointerDown = 1u << 8,
    kHookPointerUp = 1u << 9,
};

/// One serialized field of a component class.
class FieldInfo {
public:
    virtual ~FieldInfo() = default;
    const std::string& name() const { return name_; }
    /// Reads a scene-file value into the component; false (with errors recorded) if it is wrong.
    virtual bool read(const nlohmann::json& value, Component& target, FieldReader& reader) const = 0;
    /// The field's value as JSON (references as paths), for state dumps.
    nlohmann::json write(const Component& source) const;
    /// The same written into `out`.
    virtual void writeTo(const Component& source, nlohmann::json& out) const = 0;
    /// The value when it is written as a string (a reference's path, a name), else nothing.
    std::optional<std::string> writtenText(const Component& source) const;
    /// Copies the value from one component to another, remapping references found in `map`.
    virtual void copy(const Component& from, Component& to, const CloneMap& map) const = 0;

protected:
    explicit FieldInfo(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

/// A piece of a component's private state, shown by full state dumps only: never read from scene
/// files, never copied by clone.
class StateInfo {
public:
    virtual ~StateInfo() = default;
    const std::string& name() const { return name_; }
    /// The state's value as JSON.
    nlohmann::json write(const Component& source) const;
    /// The same written into `out`.
    virtual void writeTo(const Component& source, nlohmann::json& out) const = 0;

protected:
    explicit StateInfo(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

/// A method callable by name: scheduled calls and button commands.
struct MethodInfo {
    std::string name;
    std::function<void(Component&)> call;
};

class ComponentType;

namespace detail {
/// Registered types by number (0: none), so a component keeps a 2-byte number, not a pointer.
inline constexpr std::size_t kMaxComponentTypes = 4096;
extern const ComponentType* componentTypes[kMaxComponentTypes];
} // namespace detail

class ComponentType {
public:
    const std::string& name() const { return name_; }
    /// The type's number among registered types (from 1), given when it is registered.
    std::uint16_t number() const { return number_; }
    static const ComponentType& byNumber(std::uint16_t number) { return *detail::componentTypes[number]; }
    std::uint32_t hooks() const { return hooks_; }
    bool has(std::uint32_t hookBit) const { return (hooks_ & hookBit) != 0; }
    /// A new component with its construction defaults.
    std::unique_ptr<Component> create() const;
    const std::vector<std::unique_ptr<FieldInfo>>& fields() const { return fields_; }
    const FieldInfo* field(std::string_view name) const;
    const MethodInfo* method(std::string_view name) const;
    const std::vector<MethodInfo>& methods() const { return methods_; }
    /// The private state a full dump shows.
    const std::vector<std::unique_ptr<StateInfo>>& states() const { return states_; }

    /// Builds the description of T from T::reflect; see GW_COMPONENT.
    template <class T>
    static ComponentType make(const char* name);

private:
    template <class T>
    friend class TypeBuilder;
    friend class TypeRegistry;
    std::string name_;
    mutable std::uint16_t number_ = 0; // set once, by TypeRegistry::add
    std::uint32_t hooks_ = 0;
    std::function<std::unique_ptr<Component>()> factory_;
    std::vector<std::unique_ptr<FieldInfo>> fields_;
    std::vector<MethodInfo> methods_;
    std::vector<std::unique_ptr<StateInfo>> states_;
};

/// Every component type by name, for scene files. Types add themselves on first use of
/// T::staticType(); the registration functions make sure every type is known before loading.
/// Safe to use from several threads (games side by side).
class TypeRegistry {
public:
    static TypeRegistry& global();
    void add(const ComponentType& type);
    const ComponentType* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    mutable std::shared_mutex lock_;
    std::unordered_map<std::string, const ComponentType*> types_;
    std::uint16_t numbered_ = 0;
};

} // namespace gw

/// Inside a component class: declares its type description. Pair with GW_DEFINE_COMPONENT(T)
/// in the class's .cpp and a `static void reflect(gw::TypeBuilder<T>&)`.
#define GW_COMPONENT(T)                                                                                                \
    friend class ::gw::ComponentType;                                                                                  \
                                                                                                                       \
public:                                                                                                                \
    static const ::gw::ComponentType& staticType();                                                                    \
    const ::gw::ComponentType& type() const override { return staticType(); }

#define GW_DEFINE_COMPONENT(T)                                                                                         \
    const ::gw::ComponentType& T::staticType() {                                                                       \
        static const ::gw::ComponentType t = [] { return ::gw::ComponentType::make<T>(#T); }();                        \
        static const bool registered = (::gw::TypeRegistry::global().add(t), true);                                    \
        (void)registered;                                                                                              \
        return t;                                                                                                      \
    }

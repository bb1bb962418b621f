/*
 * Finds component types, their fields and their methods by name, and gives registered types small
 * numbers. Registering a type stores its address by name and by number; creating a component
 * stamps that number on it, which lets the component get back to its type without a virtual call.
 * Reading a command splits its text into object and method, then searches the object's components
 * through their types.
 */
#include "platform/core/component_type.hpp"

#include "platform/core/component.hpp"
#include "platform/core/field_codec.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace gw {

namespace detail {
const ComponentType* componentTypes[kMaxComponentTypes] = {};
} // namespace detail

nlohmann::json FieldInfo::write(const Component& source) const {
    nlohmann::json out;
    writeTo(source, out);
    return out;
}

std::optional<std::string> FieldInfo::writtenText(const Component& source) const {
    const nlohmann::json v = write(source);
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

nlohmann::json StateInfo::write(const Component& source) const {
    nlohmann::json out;
    writeTo(source, out);
    return out;
}

// A type not yet registered stamps 0, and Component::cachedType then falls back to the virtual
// type().
std::unique_ptr<Component> ComponentType::create() const {
    std::unique_ptr<Component> c = factory_();
    c->typeNumber_ = number_;
    return c;
}

const FieldInfo* ComponentType::field(std::string_view name) const {
    for (const auto& f : fields_)
        if (f->name() == name) return f.get();
    return nullptr;
}

const MethodInfo* ComponentType::method(std::string_view name) const {
    for (const auto& m : methods_)
        if (m.name == name) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry r;
    return r;
}

// Keeps only the address, so the type must outlive every look-up. Adding the same type again keeps
// its number.
void TypeRegistry::add(const ComponentType& type) {
    std::unique_lock<std::shared_mutex> writing(lock_);
    types_[type.name()] = &type;
    if (type.number_ == 0) {
        // Number 0 means none, so the last usable number is 4095.
        if (numbered_ + 1u >= detail::kMaxComponentTypes) throw std::length_error("too many component types");
        type.number_ = ++numbered_;
        detail::componentTypes[type.number_] = &type;
    }
}

const ComponentType* TypeRegistry::find(std::string_view name) const {
    std::shared_lock<std::shared_mutex> reading(lock_);
    auto it = types_.find(std::string(name));
    return it == types_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::names() const {
    std::shared_lock<std::shared_mutex> reading(lock_);
    std::vector<std::string> n;
    for (const auto& [k, v] : types_) n.push_back(k);
    // The map's own order is unspecified; sorting makes the list repeatable.
    std::sort(n.begin(), n.end());
    return n;
}

bool FieldCodec<Command>::read(const nlohmann::json& v, Command& out, FieldReader& r) {
    if (v.is_null()) {
        out = Command{};
        return true;
    }
    if (!v.is_string()) return detail::expected(r, "a command \"/Path/To/Object.method\"", v);
    const std::string text = v.get<std::string>();
    // The last dot splits, so object names may hold dots: "/A/B.v2.open" gives "/A/B.v2" and
    // "open".
    const auto dot = text.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == text.size()) {
        r.error("command \"" + text + "\" must read \"/Path/To/Object.method\"");
        return false;
    }
    SceneObject* o = r.resolveObject(text.substr(0, dot));
    if (!o) return false;
    const std::string method = text.substr(dot + 1);
    // The first component whose type has the method wins; when none has it, `out` is left as it
    // was.
    for (const auto& c : o->components()) {
        if (const MethodInfo* m = c->type().method(method)) {
            out.target = c.get();
            out.method = m;
            out.text = text;
            return true;
        }
    }
    r.error("no component on \"" + text.substr(0, dot) + "\" has a command \"" + method + "\"");
    return false;
}

} // namespace gw

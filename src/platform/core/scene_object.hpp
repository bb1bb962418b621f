#pragma once
// Scene objects: position, rotation (Euler degrees), parent and ordered children, tag, name,
// active flag and components. Positions are kept relative to the parent; the world position
// follows the parent chain, and moving under a new parent keeps the world position.

#include "platform/core/handle.hpp"
#include "platform/core/inline_vector.hpp"
#include "platform/core/math.hpp"
#include "platform/core/shared_text.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace gw {

class Component;
class ComponentType;
class Scene;

class SceneObject : public EngineObject {
public:
    ~SceneObject();

    const std::string& name() const { return name_.str(); }
    void setName(std::string name);
    const std::string& tag() const { return tag_.str(); }
    void setTag(std::string tag);
    /// Whether the name or the tag is the key's text, comparing no characters.
    bool hasName(const TextKey& key) const { return name_.is(key); }
    bool hasTag(const TextKey& key) const { return tag_.is(key); }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active itself and all its ancestors: only such objects get hooks, contacts, taps, drawing.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Shows or hides the object (and so its subtree); creation hooks of first-shown components run.
    void setActive(bool active);

    /// World position.
    Vec3 position() const { return parent_ ? parent_->toWorld(localPosition_) : localPosition_; }
    void setPosition(Vec3 world);
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 local);
    /// Rotation relative to the parent, Euler degrees.
    Vec3 rotation() const { return localRotation_; }
    void setRotation(Vec3 eulerDegrees);
    /// The object's own x axis in world space (points to world left after a half turn about y).
    Vec3 right() const;
    /// Maps a point from this object's local space to world space, and back.
    Vec3 toWorld(Vec3 local) const {
        // Up the parent chain; an unturned ancestor only adds its position.
        for (const SceneObject* o = this; o; o = o->parent_)
            local = rotateEuler(local, o->localRotation_) + o->localPosition_;
        return local;
    }
    Vec3 toLocal(Vec3 world) const;

    SceneObject* parent() const { return parent_; }
    /// Moves this object under `parent` (null: to the root), keeping its world position.
    void setParent(SceneObject* parent);
    /// Grows with every move of any object of this thread under another parent (it wraps): what
    /// was seen of an object's parent holds while it stays the same.
    static std::uint32_t reparents() { return reparents_; }
    std::size_t childCount() const { return children_.size(); }
    /// Child by index, or null when there is no such child.
    SceneObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    const InlineVector<SceneObject*, 1>& children() const { return children_; }

    /// The first component of type T, or null.
    template <class T>
    T* getComponent() const;
    /// The first component of the given type, or null.
    Component* getComponent(const ComponentType& type) const;
    const InlineVector<std::unique_ptr<Component>, 2>& components() const { return components_; }
    /// Adds a component with construction defaults; its creation hook runs now if the object is live.
    template <class T>
    T* addComponent();
    Component* addComponent(const ComponentType& type);

    Scene& scene() const { return *scene_; }
    /// Templates are stored objects that the game clones; they get no hooks and are never found
    /// by look-ups.
    bool isTemplate() const { return isTemplate_; }
    /// Destroy was asked; the object still exists until the end of the frame.
    bool destroyPending() const { return destroyPending_; }
    /// "/Root/Child" for scene objects, "template/Child" inside templates.
    std::string path() const;
    /// A short unique text for logs and traces: "name#order".
    std::string describe() const;
    /// Creation order within the scene (unique, increasing).
    std::uint64_t order() const { return order_; }
    /// A cosmetic object (player feedback: hints, popups, result texts) and everything under it
    /// never takes part in the game. It is numbered in a series of its own, after every other
    /// object, so adding one renames nothing in traces and dumps and wins no look-up tie.
    bool cosmetic() const { return cosmetic_; }

private:
    friend class Scene;
    friend class PhysicsWorld; // the engine side below is the physics world's alone

    /// Engine-side: position changed by code since the physics world last looked (cleared by it).
    /// Kept only where physics looks: on objects with a body, or with bodies below them.
    bool positionDirty() const { return positionDirty_; }
    void clearPositionDirty() { positionDirty_ = false; }
    /// Engine-side: starts loading what the physics push reads of this object (its placement,
    /// parent, body count and the flags beside it), a few bodies ahead of the look, so those
    /// cache misses overlap.
    void prefetchPlacement() const {
        __builtin_prefetch(&localPosition_);
        __builtin_prefetch(&parent_);
        __builtin_prefetch(&ownBodies_);
    }
    /// Engine-side: a pass over fewer objects than this finds them in the cache anyway, and
    /// prefetching would only cost instructions.
    static constexpr std::size_t kPrefetchCrowd = 256;
    /// Engine-side: writes a position coming from the physics world without marking it dirty.
    void setPositionFromPhysics(Vec3 world);
    /// Engine-side: a physics body for this object came (+1) or went (-1).
    void countBody(int delta);
    /// Engine-side: the object has (or had) bodies of lone shapes, static bodies of their own
    /// that no pull reads: moved by code, it lists itself for the push (see Scene::movedBodies).
    void markLoneBodies() { loneBodies_ = true; }
    /// Engine-side: grows whenever an object with a body of its own gets dirty (in any scene of
    /// this thread: an engine and its objects stay on one thread), so physics can tell that
    /// nothing moved since it last looked.
    static std::uint64_t bodyMoves() { return bodyMoves_; }
    /// Engine-side: bodies of this object alone (one per body component on it).
    std::uint16_t ownBodies() const { return ownBodies_; }

    SceneObject(Scene& scene, SharedText name, bool isTemplate);
    /// Gives the object `tag` (a clone takes its template's shared text as it is).
    void retag(const SharedText& tag);
    void refreshActive(bool parentActive);
    void markSubtreeDirty();
    /// Leaves the parent's children (the parent chain stops counting this subtree's bodies).
    void detachFromParent();
    void addToBodyCounts(int delta) const;

    // Ordered so that nothing pads: the 4-byte members beside the base's handle index and
    // together at the end, the flags in bits. A crowd has thousands of objects: 120 bytes each,
    // with their one child and couple of components inside.
    std::uint32_t bodiesInSubtree_ = 0; // physics bodies of this object and its descendants
    Scene* scene_;
    SharedText name_; // the same text in every clone: shared, not a string an object
    SharedText tag_{"Untagged"};
    Vec3 localPosition_;
    Vec3 localRotation_;
    SceneObject* parent_ = nullptr;
    InlineVector<SceneObject*, 1> children_;
    InlineVector<std::unique_ptr<Component>, 2> components_;
    static inline thread_local std::uint64_t bodyMoves_ = 0;
    static inline thread_local std::uint32_t reparents_ = 0;
    std::uint64_t order_ = 0;
    std::uint32_t ownedIndex_ = 0;
    std::uint16_t ownBodies_ = 0; // of this object alone (one per body component on it)
    bool activeSelf_ : 1 = true;
    bool activeInHierarchy_ : 1 = false;
    bool isTemplate_ : 1 = false;
    bool cosmetic_ : 1 = false;
    bool destroyPending_ : 1 = false;
    bool positionDirty_ : 1 = true;
    bool bodyMoveListed_ : 1 = false;
    bool loneBodies_ : 1 = false;
};

} // namespace gw

#include "platform/core/component.hpp"

namespace gw {
namespace detail {
/// T is a final class that declares its own type() (GW_COMPONENT): a component is a T exactly
/// when its type description is T's, so comparing type numbers can stand in for dynamic_cast.
template <class T>
constexpr bool exactComponentType() {
    if constexpr (std::is_final_v<T>) {
        return std::is_same_v<decltype(&T::type), const ComponentType& (T::*)() const>;
    } else {
        return false;
    }
}
} // namespace detail

template <class T>
T* SceneObject::getComponent() const {
    if constexpr (detail::exactComponentType<T>()) {
        // Hot in every enemy's frame; dynamic_cast compares type names with strcmp here.
        const std::uint16_t want = T::staticType().number();
        for (const auto& c : components_)
            if (c->typeNumber() == want) return static_cast<T*>(c.get());
    } else {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}
template <class T>
T* SceneObject::addComponent() {
    return static_cast<T*>(addComponent(T::staticType()));
}
} // namespace gw

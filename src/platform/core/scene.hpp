#pragma once
// A scene: its live objects, its templates, per-hook dispatch lists and look-up indexes.
// Objects are created by cloning templates (or by the scene loader) and removed by destroy,
// which takes effect at the end of the frame.

#include "platform/core/math.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/scene_object.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gw {

class Component;
class ComponentType;
class Engine;

class Scene {
public:
    Scene(Engine& engine, int index);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return *engine_; }
    /// The scene's index (0 menu, 1 game; -1 for scenes built in code).
    int index() const { return index_; }

    /// The first creation number of cosmetic objects (see SceneObject::cosmetic).
    static constexpr std::uint64_t kCosmeticSeries = 1'000'000'000'000;

    /// A new empty live object (active, at the origin) under `parent` or at the root; cosmetic
    /// when asked or when its parent is.
    SceneObject* createObject(std::string name, SceneObject* parent = nullptr, bool cosmetic = false);
    /// A new empty template (a stored object; no hooks, not found by look-ups).
    SceneObject* createTemplate(std::string name, SceneObject* parent = nullptr, bool cosmetic = false);

    /// Clones an object or template with its whole hierarchy, at a world position with no rotation.
    /// Components get their construction defaults, then their serialized fields; references into
    /// the cloned hierarchy point at the copies. Creation hooks run inside this call.
    SceneObject* clone(const SceneObject& original, Vec3 position);

    /// Asks for an object's destruction (children with it) at the end of the frame.
    void destroy(SceneObject& object);

    /// Live objects with a tag that are active in the hierarchy, in creation order.
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    std::vector<SceneObject*> findAllWithTag(const TextKey& tag) const;
    /// Visits live objects with a tag (active in the hierarchy) in creation order, allocating nothing.
    void forEachWithTag(std::string_view tag, const std::function<void(SceneObject&)>& visit) const;
    void forEachWithTag(const TextKey& tag, const std::function<void(SceneObject&)>& visit) const;
    /// The first live object with a tag (active in the hierarchy), or null.
    SceneObject* findWithTag(std::string_view tag) const;
    SceneObject* findWithTag(const TextKey& tag) const;
    /// The first live object with a name (active in the hierarchy), or null.
    SceneObject* find(std::string_view name) const;
    SceneObject* find(const TextKey& name) const;
    /// A live object by path "/Root/Child/..." (active or not), or null.
    SceneObject* findByPath(std::string_view path) const;
    /// A template by name, or null.
    SceneObject* findTemplate(std::string_view name) const;
    /// The first component of type T on a live object active in the hierarchy, or null.
    template <class T>
    T* findFirst() const;
    Component* findFirst(const ComponentType& type) const;
    /// The objects active in the hierarchy with a component of the type, in creation order, into
    /// `out` (cleared first): what a walk of every object would find, from the same index.
    void objectsWith(const ComponentType& type, std::vector<const SceneObject*>& out) const;

    /// Root objects (live), in creation order.
    const std::vector<SceneObject*>& roots() const { return roots_; }
    const std::vector<SceneObject*>& templateRoots() const { return templateRoots_; }
    /// Number of live objects (not templates), including those whose destroy is pending.
    std::size_t liveObjectCount() const { return liveCount_; }
    /// Objects created so far in this scene (templates and clones alike, cosmetic ones aside): it only grows.
    std::uint64_t createdCount() const { return nextOrder_ - 1; }
    /// Every live object in creation order (visits children too).
    void forEachObject(const std::function<void(SceneObject&)>& visit) const;

    /// Live components that declare the trigger-continue hook, in creation order (destroyed ones
    /// leave at the end of the frame): the physics world visits only their contacts.
    const std::vector<Component*>& triggerStayComponents() const { return stayList_; }

    // Frame phases, called by the engine in the documented order.
    void runStarts();
    void runUpdates();
    void runFixedUpdates();
    /// Steps every routine once (in start order); finished routines and those of destroyed
    /// components are dropped.
    void runRoutines();
    /// Takes a started routine that has not finished yet (Component::startRoutine).
    void adoptRoutine(Component& owner, Routine routine);
    /// Deletes what destroy asked for; returns how many objects went.
    std::size_t flushDestroyed();
    /// Runs creation hooks for everything created (loaded) but not yet awoken: the loader calls
    /// this once the whole scene exists, so creation hooks see every object.
    void awakePending();
    /// Deletes everything (scene unload).
    void clear();

    /// Calls a component hook with the engine's error policy: a contract violation is logged
    /// once per message and the frame goes on.
    void guarded(Component& c, const char* hook, const std::function<void()>& call);
    template <class F>
    void callHook(Component& c, const char* hook, F&& f);

    // Engine-side bookkeeping used by SceneObject.
    void onComponentAdded(Component& c);
    void onActivated(SceneObject& o);
    void onDeactivated(SceneObject& o);
    void onTagChanged(SceneObject& o, const SharedText& oldTag);
    void onNameChanged(SceneObject& o, const SharedText& oldName);
    void onParentChanged(SceneObject& o, SceneObject* oldParent);
    /// While true, new objects and components wait for awakePending() instead of waking at once.
    void setDeferAwake(bool defer) { deferAwake_ = defer; }

    /// Engine-side (the physics push): objects with lone shapes' bodies moved by code since the
    /// list was last taken, each once, in the order they first moved; null when an object listed
    /// was deleted meanwhile (then every body must be looked at). Taking it clears their marks.
    const std::vector<SceneObject*>* movedBodies() const { return movedSpoiled_ ? nullptr : &movedBodies_; }
    void takeMovedBodies();

private:
    SceneObject* makeObject(SharedText name, SceneObject* parent, bool isTemplate, bool cosmetic);
    /// The next creation number in the series of `o` (cosmetic or not).
    std::uint64_t takeOrder(const SceneObject& o) { return o.cosmetic_ ? nextCosmeticOrder_++ : nextOrder_++; }
    SceneObject* cloneRecursive(const SceneObject& src, SceneObject* parent, CloneMap& map,
                                std::vector<std::pair<const Component*, Component*>>& pairs);
    void wake(SceneObject& o);
    /// Gives a component its creation number (in its object's series).
    void number(Component& c);
    /// A component's creation number.
    std::uint64_t orderOf(const Component& c) const;
    /// Live objects by name or by tag, in creation order; only for the keys asked for (a few,
    /// found by their shared text: a pointer compare each). Each list stays where it is while
    /// the index grows, as a visit of one may ask for another.
    struct Lookup {
        SharedText key;
        std::vector<SceneObject*> objects;
    };
    using LookupIndex = std::vector<std::unique_ptr<Lookup>>;
    static Lookup* lookupOf(const LookupIndex& index, const SharedText& key);
    /// The objects with `key` as name or tag from `index`, built from every object at the first
    /// question for that key and kept from then on.
    const std::vector<SceneObject*>& lookupList(LookupIndex& index, const SharedText& key,
                                                const SharedText SceneObject::*field) const;
    static void indexAdd(const LookupIndex& index, const SharedText& key, SceneObject& o);
    static void indexRemove(const LookupIndex& index, const SharedText& key, SceneObject& o);
    void visitWithTag(const SharedText& tag, const std::function<void(SceneObject&)>& visit) const;
    SceneObject* firstActive(LookupIndex& index, const SharedText& key, const SharedText SceneObject::*field) const;
    std::vector<SceneObject*> allActiveWithTag(const SharedText& tag) const;
    void deleteObject(SceneObject* o);
    void reportFailure(const std::string& what);

    Engine* engine_;
    int index_;
    std::uint64_t nextOrder_ = 1;
    std::uint64_t nextCosmeticOrder_ = kCosmeticSeries;
    std::vector<SceneObject*> roots_;
    std::vector<SceneObject*> templateRoots_;
    std::vector<std::unique_ptr<SceneObject>> owned_; // every object, live or template
    // Kept only for the names and tags looked up (a few): a crowd's objects, untagged and named
    // as their templates, are in none of them.
    mutable LookupIndex byTag_;
    mutable LookupIndex byName_;
    std::vector<Component*> updateList_;
    std::vector<Component*> fixedList_;
    std::vector<Component*> stayList_;
    std::vector<Component*> startQueue_;
    static constexpr std::size_t kStartQueueRoom = 256; // a few waves' worth of clones
    struct RoutineEntry {
        Handle owner;
        Routine routine;
    };
    std::vector<RoutineEntry> routines_;
    std::vector<Handle> destroyQueue_;
    std::vector<Handle> flushing_;      // the batch being destroyed; kept for its capacity
    std::vector<SceneObject*> subtree_; // one destroyed object and its descendants, ditto
    std::vector<SceneObject*> marking_; // destroy()'s walk down a hierarchy, ditto
    std::vector<SceneObject*> awakeQueue_;
    friend class SceneObject; // lists itself in movedBodies_
    std::vector<SceneObject*> movedBodies_;
    bool movedSpoiled_ = false;
    std::vector<std::string> reported_;
    /// The creation numbers of components numbered long after their object (added later).
    std::unordered_map<const Component*, std::uint64_t> farOrders_;
    /// The live components of each type findFirst was asked for, kept as components come and go
    /// (built at the first question): the input asks every frame, and a scan of every object was
    /// a few per cent of a frame with a crowd on the field.
    struct TypeIndex {
        const ComponentType* type;
        std::vector<Component*> components;
    };
    mutable std::vector<TypeIndex> byType_;
    const TypeIndex& typeIndex(const ComponentType& type) const;
    std::size_t liveCount_ = 0;
    bool deferAwake_ = false;
};

template <class T>
T* Scene::findFirst() const {
    return static_cast<T*>(findFirst(T::staticType()));
}

} // namespace gw

/*
 * Owns a scene's objects and takes them and their components from creation through the frame's
 * hooks to deletion. owned_ holds every object, templates included, in no fixed order; the tag,
 * name and type lists hold plain pointers, are built on first request and are kept current from
 * then on. Adding a component enters it in the per-hook lists, waking it runs its awake and enable
 * hooks and queues its start, and updates reach it only after runStarts. destroy merely marks and
 * queues; flushDestroyed deletes later, so pointers stay good while a frame's hooks run.
 */
#include "platform/core/scene.hpp"

#include "platform/core/component.hpp"
#include "platform/core/engine.hpp"

#include <algorithm>

namespace gw {

Scene::Scene(Engine& engine, int index) : engine_(&engine), index_(index) {
    // Room for a crowd's worth of deaths in one frame, so the first ones do not grow them.
    constexpr std::size_t kDestroyBatch = 64;
    destroyQueue_.reserve(kDestroyBatch);
    flushing_.reserve(kDestroyBatch);
    subtree_.reserve(kDestroyBatch);
    marking_.reserve(kDestroyBatch);
    movedBodies_.reserve(kDestroyBatch);
    startQueue_.reserve(kStartQueueRoom);
}

// clear runs here, while the members still exist, so the disable and destroy hooks can still use
// the scene.
Scene::~Scene() { clear(); }

// Creates an object, hands it to owned_ and links it under its parent or among the roots. A child
// takes its template state from the parent, whatever isTemplate says, and is cosmetic whenever the
// parent is. Templates are neither counted as live nor entered in the tag and name indexes, so
// searches by tag or name do not meet them.
SceneObject* Scene::makeObject(SharedText name, SceneObject* parent, bool isTemplate, bool cosmetic) {
    auto owned = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name), isTemplate));
    SceneObject* o = owned.get();
    o->cosmetic_ = cosmetic || (parent && parent->cosmetic_);
    // The order must be set before indexAdd, which places the object by it.
    o->order_ = takeOrder(*o);
    // The object's own position in owned_ lets deleteObject remove it without a search.
    o->ownedIndex_ = static_cast<std::uint32_t>(owned_.size());
    owned_.push_back(std::move(owned));
    if (parent) {
        o->isTemplate_ = parent->isTemplate_;
        o->parent_ = parent;
        parent->children_.push_back(o);
    } else {
        (isTemplate ? templateRoots_ : roots_).push_back(o);
    }
    if (!o->isTemplate_) {
        ++liveCount_;
        indexAdd(byTag_, o->tag_, *o);
        indexAdd(byName_, o->name_, *o);
    }
    return o;
}

SceneObject* Scene::createObject(std::string name, SceneObject* parent, bool cosmetic) {
    SceneObject* o = makeObject(SharedText(name), parent, false, cosmetic);
    o->refreshActive(parent ? parent->activeInHierarchy_ : true);
    return o;
}

SceneObject* Scene::createTemplate(std::string name, SceneObject* parent, bool cosmetic) {
    return makeObject(SharedText(name), parent, true, cosmetic);
}

// Copies the tree's structure: the object, then its components, then its children, so order
// numbers follow that sequence. Component fields are not copied yet, because a reference may name
// something cloned later in the walk. Until then map records old handle to new handle, and pairs
// records which copy belongs to which original.
SceneObject* Scene::cloneRecursive(const SceneObject& src, SceneObject* parent, CloneMap& map,
                                   std::vector<std::pair<const Component*, Component*>>& pairs) {
    SceneObject* o = makeObject(src.name_, parent, false, src.cosmetic_); // the template's texts, shared
    // Only what something can name has a handle, and only that needs remapping.
    if (src.hasHandle()) map[src.handle()] = o->handle();
    if (!(o->tag_ == src.tag_)) o->retag(src.tag_);
    o->localPosition_ = src.localPosition_;
    o->localRotation_ = src.localRotation_;
    o->activeSelf_ = src.activeSelf_;
    // Exactly the room the copy needs: a crowd of clones keeps no growth slack.
    o->components_.reserve(src.components_.size());
    o->children_.reserve(src.children_.size());
    for (const auto& c : src.components_) {
        o->components_.push_back(c->type().create());
        Component* copy = o->components_.back().get();
        // number reads the owner's order_, so the owner has to be set first.
        copy->object_ = o;
        number(*copy);
        if (c->hasHandle()) map[c->handle()] = copy->handle();
        pairs.emplace_back(c.get(), copy);
    }
    for (const SceneObject* child : src.children_) cloneRecursive(*child, o, map, pairs);
    return o;
}

// Clones a template or a live object as a new root. The steps depend on each other: the whole tree
// is built, then fields are copied, then components are announced, and only then is the root
// activated, so that hooks find a finished copy.
SceneObject* Scene::clone(const SceneObject& original, Vec3 position) {
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;
    SceneObject* root = cloneRecursive(original, nullptr, map, pairs);
    for (auto& [from, to] : pairs) {
        // The map is complete by now, so references within the original can be turned to their
        // counterparts in the clone, whichever was made first.
        for (const auto& f : from->type().fields()) f->copy(*from, *to, map);
    }
    root->localPosition_ = position;
    // The original root's rotation, copied with the rest, is dropped; its children keep theirs.
    root->localRotation_ = {};
    for (auto& [from, to] : pairs) onComponentAdded(*to);
    if (engine_->trace().wants("clone")) {
        engine_->trace().emit("clone",
                              {{"template", original.name()}, {"object", root->describe()}, {"pos", position}});
    }
    root->refreshActive(true);
    return root;
}

// Stores a component's order as a small distance from its object's: object 100 and component 103
// store 3, if that is below kFarOrder. A larger distance, as when a component is added long after
// its object, goes whole into farOrders_. The short form holds only while the object's order_
// stays unchanged.
void Scene::number(Component& c) {
    const std::uint64_t order = takeOrder(*c.object_);
    const std::uint64_t after = order - c.object_->order_;
    c.numbered_ = true;
    if (after < Component::kFarOrder) {
        c.orderAfterObject_ = static_cast<std::uint8_t>(after);
    } else {
        c.orderAfterObject_ = Component::kFarOrder;
        farOrders_[&c] = order;
    }
}

std::uint64_t Scene::orderOf(const Component& c) const {
    if (c.orderAfterObject_ != Component::kFarOrder) return c.object_->order_ + c.orderAfterObject_;
    // at() throws if the entry is missing, so it has to stay in farOrders_ as long as the
    // component can be asked for its order.
    return farOrders_.at(&c);
}

void Scene::onComponentAdded(Component& c) {
    if (!c.numbered_) number(c);
    // Template components get a number but enter no list and run no hook; only their clones do.
    if (c.object_->isTemplate_) return;
    // Only type indexes that already exist are extended; typeIndex builds the others from the
    // objects when first asked.
    for (TypeIndex& t : byType_) {
        // A clone's components are in place before they are announced: an index built meanwhile
        // holds them already.
        if (t.type == &c.type() && std::find(t.components.begin(), t.components.end(), &c) == t.components.end())
            t.components.push_back(&c);
    }
    if (c.type().has(kHookUpdate)) updateList_.push_back(&c);
    if (c.type().has(kHookFixedUpdate)) fixedList_.push_back(&c);
    if (c.type().has(kHookTriggerStay)) stayList_.push_back(&c);
    // A component added to an object that is already live wakes at once; objects still being
    // built wake when refreshActive first sees them active.
    if (c.object_->activeInHierarchy_) {
        // While waking is deferred, only the object is noted; awakePending wakes it later.
        if (deferAwake_) {
            awakeQueue_.push_back(c.object_);
        } else {
            wake(*c.object_);
        }
    }
}

// Brings every component of an active object up to date: awake once, onEnable once per activation,
// and a place in the start queue. Each flag is set before its hook runs, so a nested or repeated
// call does not run that hook twice, and a hook that fails is not retried.
void Scene::wake(SceneObject& o) {
    for (const auto& cp : o.components_) {
        Component& c = *cp;
        // Tested again for each component, because an earlier one's hook may have hidden or
        // destroyed the object.
        if (!o.activeInHierarchy_ || o.destroyPending_) return;
        if (!c.awoken_) {
            c.awoken_ = true;
            if (c.type().has(kHookAwake)) callHook(c, "creation", [&] { c.awake(); });
        }
        // The component's own awake may have just deactivated the object; onEnable then waits for
        // the next activation.
        if (!c.enabledNotified_ && o.activeInHierarchy_) {
            c.enabledNotified_ = true;
            callHook(c, "enable", [&] { c.onEnable(); });
        }
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
    }
}

void Scene::onActivated(SceneObject& o) {
    if (deferAwake_) {
        awakeQueue_.push_back(&o);
        return;
    }
    wake(o);
}

// Only components that were told of being enabled are told of being disabled. Clearing the flag
// lets wake call onEnable again when the object is next shown.
void Scene::onDeactivated(SceneObject& o) {
    for (const auto& cp : o.components_) {
        Component& c = *cp;
        if (c.enabledNotified_) {
            c.enabledNotified_ = false;
            callHook(c, "disable", [&] { c.onDisable(); });
        }
    }
}

void Scene::awakePending() {
    // Cleared first, so that whatever these hooks activate wakes at once rather than joining the
    // queue being walked.
    deferAwake_ = false;
    // Objects may appear more than once (activated, then a component added); wake is idempotent.
    for (std::size_t i = 0; i < awakeQueue_.size(); ++i) wake(*awakeQueue_[i]);
    awakeQueue_.clear();
}

Scene::Lookup* Scene::lookupOf(const LookupIndex& index, const SharedText& key) {
    for (const auto& l : index)
        if (l->key == key) return l.get();
    return nullptr;
}

// Returns the objects with this tag or name in creation order, building the list on the first
// request. Inactive objects are included; callers filter them. Each Lookup sits behind its own
// pointer, so the returned reference survives later additions to the index and ends only with
// clear.
const std::vector<SceneObject*>& Scene::lookupList(LookupIndex& index, const SharedText& key,
                                                   const SharedText SceneObject::*field) const {
    if (Lookup* l = lookupOf(index, key)) return l->objects;
    auto built = std::make_unique<Lookup>(Lookup{key, {}});
    for (const auto& o : owned_)
        if (!o->isTemplate_ && (*o).*field == key) built->objects.push_back(o.get());
    // owned_ is not in creation order, since deleteObject fills gaps from its end, and the binary
    // searches in indexAdd and indexRemove need a sorted list.
    std::sort(built->objects.begin(), built->objects.end(),
              [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
    index.push_back(std::move(built));
    return index.back()->objects;
}

void Scene::indexAdd(const LookupIndex& index, const SharedText& key, SceneObject& o) {
    Lookup* l = lookupOf(index, key);
    if (!l) return; // nobody asked for it: built from the objects when asked
    auto& v = l->objects;
    // Keep creation order: new objects append; a renamed or retagged one is inserted in place.
    if (v.empty() || v.back()->order_ < o.order_) {
        v.push_back(&o);
    } else {
        // In a list with orders 2, 5 and 9, an object of order 7 goes in before 9.
        auto at = std::lower_bound(v.begin(), v.end(), &o,
                                   [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
        v.insert(at, &o);
    }
}

void Scene::indexRemove(const LookupIndex& index, const SharedText& key, SceneObject& o) {
    Lookup* l = lookupOf(index, key);
    if (!l) return;
    // An emptied list stays: the key is still asked for (every frame, some of them).
    auto& v = l->objects;
    // Orders are unique to an object, so the search lands on it or shows it is absent, in which
    // case nothing changes.
    auto at = std::lower_bound(v.begin(), v.end(), &o,
                               [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
    if (at != v.end() && *at == &o) v.erase(at);
}

// Called with the new tag already in place: oldTag finds the list to leave and o.tag_ the one to
// join.
void Scene::onTagChanged(SceneObject& o, const SharedText& oldTag) {
    if (o.isTemplate_) return;
    indexRemove(byTag_, oldTag, o);
    indexAdd(byTag_, o.tag_, o);
}

void Scene::onNameChanged(SceneObject& o, const SharedText& oldName) {
    if (o.isTemplate_) return;
    indexRemove(byName_, oldName, o);
    indexAdd(byName_, o.name_, o);
}

// Expects o.parent_ to be the new parent already. A root that gains a parent leaves the root list;
// a child that loses its parent returns at its place by creation order, not at the end, which
// keeps the list sorted for the next such search.
void Scene::onParentChanged(SceneObject& o, SceneObject* oldParent) {
    auto& list = o.isTemplate_ ? templateRoots_ : roots_;
    if (!oldParent) list.erase(std::remove(list.begin(), list.end(), &o), list.end());
    if (!o.parent_) {
        auto at = std::lower_bound(list.begin(), list.end(), &o,
                                   [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
        list.insert(at, &o);
    }
}

// Returns a copy, so the caller may create or retag objects while going through it.
std::vector<SceneObject*> Scene::allActiveWithTag(const SharedText& tag) const {
    std::vector<SceneObject*> out;
    const auto& v = lookupList(byTag_, tag, &SceneObject::tag_);
    out.reserve(v.size());
    for (SceneObject* o : v)
        if (o->activeInHierarchy_) out.push_back(o);
    return out;
}

std::vector<SceneObject*> Scene::findAllWithTag(std::string_view tag) const {
    return allActiveWithTag(SharedText(tag));
}

std::vector<SceneObject*> Scene::findAllWithTag(const TextKey& tag) const { return allActiveWithTag(SharedText(tag)); }

void Scene::visitWithTag(const SharedText& tag, const std::function<void(SceneObject&)>& visit) const {
    // Visiting may clone (append) objects with the same tag; only those present at the start count.
    const auto& v = lookupList(byTag_, tag, &SceneObject::tag_);
    const std::size_t n = v.size();
    // Goes by index because a visit may grow the vector and move its storage; the second bound
    // covers a visit that takes objects off the list.
    for (std::size_t i = 0; i < n && i < v.size(); ++i)
        if (v[i]->activeInHierarchy_) visit(*v[i]);
}

void Scene::forEachWithTag(std::string_view tag, const std::function<void(SceneObject&)>& visit) const {
    visitWithTag(SharedText(tag), visit);
}

void Scene::forEachWithTag(const TextKey& tag, const std::function<void(SceneObject&)>& visit) const {
    visitWithTag(SharedText(tag), visit);
}

// The list is in creation order, so the first active object is also the oldest.
SceneObject* Scene::firstActive(LookupIndex& index, const SharedText& key, const SharedText SceneObject::*field) const {
    for (SceneObject* o : lookupList(index, key, field))
        if (o->activeInHierarchy_) return o;
    return nullptr;
}

SceneObject* Scene::findWithTag(std::string_view tag) const {
    return firstActive(byTag_, SharedText(tag), &SceneObject::tag_);
}

SceneObject* Scene::findWithTag(const TextKey& tag) const {
    return firstActive(byTag_, SharedText(tag), &SceneObject::tag_);
}

SceneObject* Scene::find(std::string_view name) const {
    return firstActive(byName_, SharedText(name), &SceneObject::name_);
}

SceneObject* Scene::find(const TextKey& name) const {
    return firstActive(byName_, SharedText(name), &SceneObject::name_);
}

namespace {
// Matches one path segment per level. Siblings may share a name, so a dead end moves on to the
// next match: for "a/b" with two objects "a", the second is tried if the first has no "b".
// Inactive objects are found too, unlike in find.
template <class Level>
SceneObject* walk(const Level& level, std::string_view rest) {
    const auto slash = rest.find('/');
    const std::string_view head = rest.substr(0, slash);
    for (SceneObject* o : level) {
        if (o->name() != head) continue;
        if (slash == std::string_view::npos) return o;
        if (SceneObject* found = walk(o->children(), rest.substr(slash + 1))) return found;
    }
    return nullptr;
}
} // namespace

// A path must begin with '/' and starts at the live roots; anything else gives null.
SceneObject* Scene::findByPath(std::string_view path) const {
    if (path.empty() || path[0] != '/') return nullptr;
    return walk(roots_, path.substr(1));
}

// The name may be a path below a template root, as in "a/b", but without the leading slash.
SceneObject* Scene::findTemplate(std::string_view name) const { return walk(templateRoots_, name); }

// Components of one type on live objects, active or not. The list keeps no order, because
// deleteObject moves the last entry into a gap; callers that need an order must compare or sort.
const Scene::TypeIndex& Scene::typeIndex(const ComponentType& type) const {
    auto index = std::find_if(byType_.begin(), byType_.end(), [&](const TypeIndex& t) { return t.type == &type; });
    if (index != byType_.end()) return *index;
    TypeIndex built{&type, {}};
    for (const auto& o : owned_) {
        if (o->isTemplate_) continue;
        for (const auto& c : o->components_)
            if (&c->type() == &type) built.components.push_back(c.get());
    }
    byType_.push_back(std::move(built));
    return byType_.back();
}

Component* Scene::findFirst(const ComponentType& type) const {
    Component* best = nullptr;
    std::uint64_t bestOrder = 0;
    for (Component* c : typeIndex(type).components) {
        if (!c->object_->activeInHierarchy_) continue;
        const std::uint64_t order = orderOf(*c);
        // The lowest order wins, which makes the result independent of how the list was shuffled.
        if (!best || order < bestOrder) {
            best = c;
            bestOrder = order;
        }
    }
    return best;
}

void Scene::objectsWith(const ComponentType& type, std::vector<const SceneObject*>& out) const {
    out.clear();
    for (const Component* c : typeIndex(type).components)
        if (c->object_->activeInHierarchy_) out.push_back(c->object_);
    // Besides giving creation order, sorting puts repeats of an object side by side, which
    // std::unique needs.
    std::sort(out.begin(), out.end(), [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
    // An object with two such components once.
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// The pointers are collected before the first visit, so objects created by a visit are not
// visited, and one that a visit destroys is only marked and can still be reached.
void Scene::forEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::vector<SceneObject*> all;
    for (const auto& o : owned_)
        if (!o->isTemplate_) all.push_back(o.get());
    std::sort(all.begin(), all.end(), [](const SceneObject* a, const SceneObject* b) { return a->order_ < b->order_; });
    for (SceneObject* o : all) visit(*o);
}

void Scene::reportFailure(const std::string& what) { engine_->reportOnce(what); }

void Scene::guarded(Component& c, const char* hook, const std::function<void()>& call) { callHook(c, hook, call); }

// Runs a hook so that a broken contract in one component is reported with its type, path and hook
// while the rest of the frame goes on. Other exceptions pass through to the caller.
template <class F>
void Scene::callHook(Component& c, const char* hook, F&& f) {
    try {
        f();
    } catch (const ContractViolation& e) {
        reportFailure(c.type().name() + " on " + c.object().path() + ", " + hook + ": " + e.what());
    }
}

void Scene::runStarts() {
    // Components whose object is inactive keep waiting; they start once it is shown. Objects
    // cloned by a first-frame hook are appended and start in this same pass.
    std::size_t keep = 0;
    // The size is read on every turn to take in appended entries. Waiting components are packed to
    // the front: with A and C inactive and B active, A stays at 0, C moves to 1, and the queue is
    // cut to two.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        if (c->object_->destroyPending_) {
            c->startQueued_ = false;
            continue;
        }
        if (!c->object_->activeInHierarchy_) {
            startQueue_[keep++] = c;
            continue;
        }
        // Set before the hook, so a start that fails is not tried again and the component gets its
        // updates all the same.
        c->started_ = true;
        c->startQueued_ = false;
        if (c->type().has(kHookStart)) callHook(*c, "first frame", [&] { c->start(); });
    }
    startQueue_.resize(keep);
    // A crowd cloned at once queues thousands of components; once they have started, that room
    // goes back instead of staying with the scene for good. Only a pass after such a burst
    // allocates: the queue keeps twice what waits, and never less than its starting room.
    if (startQueue_.capacity() > kStartQueueRoom && startQueue_.size() < startQueue_.capacity() / 4) {
        // With 1000 entries left in room for 8000, 1000 is below 2000, so the new vector gets room
        // for 2000, or the starting room if that is larger.
        std::vector<Component*> kept;
        kept.reserve(std::max(kStartQueueRoom, startQueue_.size() * 2));
        kept.assign(startQueue_.begin(), startQueue_.end());
        startQueue_.swap(kept);
    }
}

void Scene::runUpdates() {
    // A crowd's components and objects lie all over the heap: each is asked for a few hooks
    // ahead (the component, then, once it is in, its object), so their misses overlap.
    constexpr std::size_t kComponentAhead = 16, kObjectAhead = 8;
    // Taken once, so components added by an update wait for the next pass. The list does not
    // shrink meanwhile, as destroy only marks.
    const std::size_t n = updateList_.size();
    // Stopping 16 short keeps the look-ahead inside the list: if 1000 counts as a crowd, the last
    // prefetch is at i = 983 and touches entry 999. Below the threshold the limit is 0 and nothing
    // is prefetched.
    const std::size_t prefetchBelow = n >= SceneObject::kPrefetchCrowd ? n - kComponentAhead : 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i < prefetchBelow) {
            __builtin_prefetch(updateList_[i + kComponentAhead]);
            updateList_[i + kObjectAhead]->object_->prefetchPlacement();
        }
        Component* c = updateList_[i];
        // An object marked for destruction goes on updating while it is active, until
        // flushDestroyed takes it off the list.
        if (c->started_ && c->object_->activeInHierarchy_) callHook(*c, "every frame", [&] { c->update(); });
    }
}

void Scene::runFixedUpdates() {
    const std::size_t n = fixedList_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = fixedList_[i];
        // Asks for awoken_, not started_, so a physics step can reach a component before its
        // first-frame hook has run.
        if (c->awoken_ && c->object_->activeInHierarchy_) callHook(*c, "physics step", [&] { c->fixedUpdate(); });
    }
}

void Scene::adoptRoutine(Component& owner, Routine routine) {
    // The owner is kept as a handle, not a pointer, so runRoutines can tell when it has been
    // destroyed.
    routines_.push_back(RoutineEntry{owner.handle(), std::move(routine)});
}

void Scene::runRoutines() {
    // Routines adopted during this pass are first resumed here in the next one.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        auto* owner = static_cast<Component*>(EngineObject::lookup(routines_[i].owner));
        if (!owner) continue;
        // Stays false if the step throws a contract violation, so a failed routine is dropped like
        // a finished one.
        bool running = false;
        callHook(*owner, "routine", [&] { running = routines_[i].routine.step(); });
        if (!running) routines_[i].owner = {};
    }
    // Removes finished routines, whose owner was just cleared, along with those whose owner is
    // gone. Erasing an entry destroys its coroutine frame.
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](const RoutineEntry& e) { return !EngineObject::lookup(e.owner); }),
                    routines_.end());
}

// Marks the object and all its descendants at once, using a stack in place of recursion, but
// queues only the object itself, since flushDestroyed finds the rest below it. Templates and
// objects already marked are ignored.
void Scene::destroy(SceneObject& object) {
    if (object.destroyPending_ || object.isTemplate_) return;
    marking_.assign(1, &object);
    while (!marking_.empty()) {
        SceneObject* o = marking_.back();
        marking_.pop_back();
        o->destroyPending_ = true;
        for (SceneObject* c : o->children_) marking_.push_back(c);
    }
    destroyQueue_.push_back(object.handle());
}

// Deletes what destroy has queued and returns how many objects went, descendants included.
std::size_t Scene::flushDestroyed() {
    if (destroyQueue_.empty()) return 0;
    std::size_t count = 0;
    // onDestroy hooks may destroy more; keep going until the queue is empty.
    while (!destroyQueue_.empty()) {
        // Swapped, not moved: both vectors keep their storage, so destroying allocates nothing.
        flushing_.clear();
        flushing_.swap(destroyQueue_);
        // The test reads the object through the component, so the lists must be filtered before
        // anything in this batch is deleted.
        auto dead = [](Component* c) { return c->object_->destroyPending_; };
        updateList_.erase(std::remove_if(updateList_.begin(), updateList_.end(), dead), updateList_.end());
        fixedList_.erase(std::remove_if(fixedList_.begin(), fixedList_.end(), dead), fixedList_.end());
        stayList_.erase(std::remove_if(stayList_.begin(), stayList_.end(), dead), stayList_.end());
        startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(), dead), startQueue_.end());
        for (Handle h : flushing_) {
            auto* o = static_cast<SceneObject*>(EngineObject::lookup(h));
            if (!o) continue; // went with an ancestor
            if (engine_->trace().wants("destroy")) engine_->trace().emit("destroy", {{"object", o->describe()}});
            if (o->parent_) {
                o->detachFromParent();
            } else {
                roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
            }
            // Collects parents before children and deletes in reverse. With children B and C under
            // A, and D under B, the list is A, B, C, D and the deletions run D, C, B, A.
            subtree_.assign(1, o);
            for (std::size_t i = 0; i < subtree_.size(); ++i)
                for (SceneObject* c : subtree_[i]->children_) subtree_.push_back(c);
            count += subtree_.size();
            for (auto it = subtree_.rbegin(); it != subtree_.rend(); ++it) deleteObject(*it);
        }
    }
    return count;
}

// Empties the list of moved bodies and clears the marks, so the objects can be listed afresh. When
// the list is spoiled its pointers must not be followed, hence the walk over owned_.
void Scene::takeMovedBodies() {
    if (movedSpoiled_) {
        // Some listed object is gone: the marks are cleared on the objects that are left.
        for (const auto& o : owned_) o->bodyMoveListed_ = false;
    } else {
        for (SceneObject* o : movedBodies_) o->bodyMoveListed_ = false;
    }
    movedBodies_.clear();
    movedSpoiled_ = false;
}

// Runs the last hooks while the object and its components are whole, then takes it out of the
// indexes and frees it. Its children must already be gone, which flushDestroyed sees to by its
// order.
void Scene::deleteObject(SceneObject* o) {
    // Rare (moved after the frame's last push, then deleted): the next push looks at every body.
    if (o->bodyMoveListed_) movedSpoiled_ = true;
    o->detachFromParent();
    for (const auto& cp : o->components_) {
        Component& c = *cp;
        if (c.enabledNotified_) {
            c.enabledNotified_ = false;
            callHook(c, "disable", [&] { c.onDisable(); });
        }
        // Called even for a component that never woke, so onDestroy cannot count on awake or start
        // having run.
        callHook(c, "destroy", [&] { c.onDestroy(); });
        if (c.orderAfterObject_ == Component::kFarOrder) farOrders_.erase(&c);
    }
    if (!o->isTemplate_) {
        --liveCount_;
        indexRemove(byTag_, o->tag_, *o);
        indexRemove(byName_, o->name_, *o);
    }
    if (!o->isTemplate_) {
        for (TypeIndex& t : byType_) {
            for (const auto& cp : o->components_) {
                if (t.type != &cp->type()) continue;
                // The last entry fills the gap, which is cheap but gives up the order of the list.
                auto it = std::find(t.components.begin(), t.components.end(), cp.get());
                if (it != t.components.end()) {
                    *it = t.components.back();
                    t.components.pop_back();
                }
            }
        }
    }
    // Removal by swapping with the last: of five objects, deleting index 1 moves the one at 4 to
    // 1, and its ownedIndex_ must follow or its own deletion would remove another object. pop_back
    // then frees the object and its components.
    const std::uint32_t at = o->ownedIndex_;
    if (at != owned_.size() - 1) {
        std::swap(owned_[at], owned_.back());
        owned_[at]->ownedIndex_ = at;
    }
    owned_.pop_back();
}

// Ends everything at once, templates included. All hooks run before anything is freed, so a hook
// can still reach the other objects.
void Scene::clear() {
    // Children before parents so that every component's object is intact in its onDestroy.
    for (auto it = owned_.rbegin(); it != owned_.rend(); ++it) {
        for (const auto& cp : (*it)->components_) {
            Component& c = *cp;
            if (c.enabledNotified_) {
                c.enabledNotified_ = false;
                callHook(c, "disable", [&] { c.onDisable(); });
            }
            callHook(c, "destroy", [&] { c.onDestroy(); });
        }
    }
    updateList_.clear();
    fixedList_.clear();
    stayList_.clear();
    startQueue_.clear();
    destroyQueue_.clear();
    awakeQueue_.clear();
    movedBodies_.clear();
    // Has the next push look at every body instead of relying on the emptied list.
    movedSpoiled_ = true;
    // Coroutine frames go before owned_, because their locals are destroyed with them and may
    // refer to objects or components.
    routines_.clear();
    byTag_.clear();
    byName_.clear();
    byType_.clear();
    farOrders_.clear();
    roots_.clear();
    templateRoots_.clear();
    // Freed only after the lists that point into it are empty.
    owned_.clear();
    liveCount_ = 0;
}

} // namespace gw

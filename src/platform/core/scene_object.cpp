/*
 * Maintains a scene object's place in the hierarchy and the state derived from it: effective
 * activity, body counts and dirty marks. Setters change the object first, then tell the scene, so
 * its indexes and hooks see the new state. Activity flows down from parent to children, while body
 * counts flow up to every ancestor. Those counts let a move skip branches that hold no physics
 * bodies.
 */
#include "platform/core/scene_object.hpp"

#include "platform/core/component.hpp"
#include "platform/core/scene.hpp"

#include <algorithm>

namespace gw {

SceneObject::SceneObject(Scene& scene, SharedText name, bool isTemplate)
    : scene_(&scene), name_(std::move(name)), isTemplate_(isTemplate) {}

SceneObject::~SceneObject() = default;

void SceneObject::setName(std::string name) {
    if (name == name_.str()) return;
    // The old text is kept because the scene needs it to find the entry this object leaves.
    const SharedText old = name_;
    name_ = SharedText(name);
    scene_->onNameChanged(*this, old);
}

void SceneObject::setTag(std::string tag) {
    if (tag == tag_.str()) return;
    retag(SharedText(tag));
}

void SceneObject::retag(const SharedText& tag) {
    const SharedText old = tag_;
    tag_ = tag;
    scene_->onTagChanged(*this, old);
}

void SceneObject::setActive(bool active) {
    if (active == activeSelf_) return;
    activeSelf_ = active;
    // A live root counts as having an active parent; a template root does not, so templates never
    // become active.
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : !isTemplate_;
    refreshActive(parentActive);
}

void SceneObject::refreshActive(bool parentActive) {
    // A pending destroy forces this to false, so the object and its whole subtree go inactive even
    // with their own flags set.
    const bool now = parentActive && activeSelf_ && !isTemplate_ && !destroyPending_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (now) scene_->onActivated(*this);
        else scene_->onDeactivated(*this);
    }
    for (SceneObject* c : children_) c->refreshActive(now);
}

void SceneObject::setPosition(Vec3 world) { setLocalPosition(parent_ ? parent_->toLocal(world) : world); }

void SceneObject::setLocalPosition(Vec3 local) {
    localPosition_ = local;
    markSubtreeDirty();
}

void SceneObject::setPositionFromPhysics(Vec3 world) {
    localPosition_ = parent_ ? parent_->toLocal(world) : world;
    // Children of a body move with it: they must be pushed to their own bodies, if any.
    if (bodiesInSubtree_ != ownBodies_)
        for (SceneObject* c : children_) c->markSubtreeDirty();
}

void SceneObject::setRotation(Vec3 eulerDegrees) {
    localRotation_ = eulerDegrees;
    markSubtreeDirty();
}

void SceneObject::markSubtreeDirty() {
    // Only physics reads the flag: subtrees without a body are left alone.
    if (bodiesInSubtree_ == 0) return;
    // Counts only the change from clean to dirty: three moves before physics clears the flag add
    // one.
    if (ownBodies_ && !positionDirty_) ++bodyMoves_;
    if (loneBodies_ && ownBodies_ && !bodyMoveListed_) {
        bodyMoveListed_ = true;
        scene_->movedBodies_.push_back(this);
    }
    positionDirty_ = true;
    // Children without bodies below them are not even looked at (each one a cache miss).
    if (bodiesInSubtree_ == ownBodies_) return;
    for (SceneObject* c : children_)
        if (c->bodiesInSubtree_) c->markSubtreeDirty();
}

// Both counts change together, so bodiesInSubtree_ == ownBodies_ means that no descendant has a
// body.
void SceneObject::countBody(int delta) {
    ownBodies_ = static_cast<std::uint16_t>(ownBodies_ + delta);
    addToBodyCounts(delta);
}

void SceneObject::addToBodyCounts(int delta) const {
    // A negative delta relies on unsigned wraparound: 3 plus the converted -1 gives 2.
    for (const SceneObject* o = this; o; o = o->parent_)
        const_cast<SceneObject*>(o)->bodiesInSubtree_ += static_cast<std::uint32_t>(delta);
}

void SceneObject::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // The whole subtree's count leaves the old ancestors, so this must run while parent_ still
    // points to them.
    if (bodiesInSubtree_) parent_->addToBodyCounts(-static_cast<int>(bodiesInSubtree_));
    parent_ = nullptr;
}

Vec3 SceneObject::toLocal(Vec3 world) const {
    // Ancestors are undone first, from the root down. With an unrotated parent at x = 10 and this
    // object at local x = 2, world x = 15 becomes 5, then 3.
    Vec3 p = parent_ ? parent_->toLocal(world) : world;
    return unrotateEuler(p - localPosition_, localRotation_);
}

Vec3 SceneObject::right() const {
    Vec3 r = rotateEuler(Vec3{1, 0, 0}, localRotation_);
    for (const SceneObject* p = parent_; p; p = p->parent_) r = rotateEuler(r, p->localRotation_);
    return r;
}

void SceneObject::setParent(SceneObject* parent) {
    if (parent == parent_ || parent == this) return;
    for (const SceneObject* p = parent; p; p = p->parent_)
        if (p == this) return; // would make a cycle
    // Read before detaching, as the world position depends on the old parent chain.
    const Vec3 world = position();
    SceneObject* old = parent_;
    ++reparents_;
    detachFromParent();
    parent_ = parent;
    if (parent) {
        parent->children_.push_back(this);
        if (bodiesInSubtree_) parent->addToBodyCounts(static_cast<int>(bodiesInSubtree_));
    }
    scene_->onParentChanged(*this, old);
    // Converts the saved point into the new parent's space; the local rotation stays as it was.
    setPosition(world);
    // Comes last so that activation hooks see the new parent and the restored position.
    refreshActive(parent ? parent->activeInHierarchy_ : !isTemplate_);
}

Component* SceneObject::getComponent(const ComponentType& type) const {
    for (const auto& c : components_)
        if (c->typeNumber() == type.number()) return c.get();
    return nullptr;
}

Component* SceneObject::addComponent(const ComponentType& type) {
    components_.push_back(type.create());
    Component* c = components_.back().get();
    // The owner must be set before the scene is told, since creation hooks may run inside that
    // call.
    c->object_ = this;
    scene_->onComponentAdded(*c);
    return c;
}

std::string SceneObject::path() const {
    std::string p = parent_ ? parent_->path() : std::string();
    if (parent_ || !isTemplate_) p.push_back('/');
    p.append(name_.str());
    return p;
}

std::string SceneObject::describe() const {
    std::string d = name_.str();
    d.push_back('#');
    d.append(std::to_string(order_));
    return d;
}

} // namespace gw

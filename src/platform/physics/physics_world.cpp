// The Box2D bridge: bodies and fixtures of the physics components, position exchange with the
// scene, and trigger contacts queued during the step and delivered after it.
#include "platform/physics/physics_world.hpp"

#include "platform/core/engine.hpp"
#include "platform/physics/crossing_sweep.hpp"
#include "platform/physics/physics_native.hpp"
#include "platform/physics/physics_settings.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace gw {

namespace {

// Box2D's recommended iteration counts; the game's scenes have few stacked solids.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
const Vec2 kDefaultGravity{0, -9.81f};
// Half extent below which a box counts as degenerate, in world units; and in metres, where a
// smaller box would have too little area for Box2D to give it a mass.
constexpr float kMinHalfExtent = 0.005f;
constexpr float kMinHalfExtentMetres = 0.0005f;
// Box2D rounds every polygon by a skin that is part of when shapes touch. It is kept this thick
// in world units whatever the scale, so triggers begin and end at the same world-unit distances.
constexpr float kShapeSkin = 0.01f;
// Box2D's tolerances are built for one world unit at the default scale (tools/deps/patch-box2d.sh).
static_assert(b2_lengthUnitsPerMeter == PhysicsWorld::kDefaultMetresPerUnit, "Box2D built for another length unit");

/// Box2D fills its process-wide table of contact kinds (b2Contact's registers) on the first
/// contact made, unguarded: worlds stepping on several threads would race for it. A world of two
/// touching boxes makes that first contact once, under a function-local static's guard, before
/// any engine's world exists.
void prepareContactRegistry() {
    static const bool ready = [] {
        b2World world(b2Vec2(0, 0));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2PolygonShape box;
        box.SetAsBox(1, 1);
        world.CreateBody(&def)->CreateFixture(&box, 1);
        world.CreateBody(&def)->CreateFixture(&box, 1);
        world.Step(0.02f, 1, 1);
        return world.GetContactCount() > 0;
    }();
    GW_EXPECT(ready, "Box2D made no contact between two boxes in one place");
}

BoxShape2D::Native* shapeOf(const b2Fixture* f) {
    return reinterpret_cast<BoxShape2D::Native*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

/// A move shorter than `shortSide` on both axes is shorter than the moving box is wide and high
/// however it is turned: the exact look (detail::moveMayCross on its bounds) would say no.
bool moveMayCross(float shortSide, b2Vec2 move) {
    return !(std::fabs(move.x) < shortSide && std::fabs(move.y) < shortSide);
}

/// The object's rotation about z in world space: the z rotations along the parent chain.
float worldRotationZ(const SceneObject& o) {
    float z = 0;
    for (const SceneObject* p = &o; p; p = p->parent()) z += p->rotation().z;
    return z;
}

// How many bodies ahead a pass over the bodies asks for the memory it will read: far enough for
// a cache miss (a few hundred cycles) to be over when the body's turn comes.
constexpr std::size_t kPushAhead = 8;
constexpr std::size_t kPullAhead = 16;

/// Starts loading a b2Body's type, transform, sweep and velocity (its first 72 bytes), and with
/// `fixtures` its fixture list too (a transform set walks it).
void prefetchBody(const b2Body* body, bool fixtures) {
    const char* at = reinterpret_cast<const char*>(body);
    __builtin_prefetch(at);
    __builtin_prefetch(at + 71);
    if (fixtures) __builtin_prefetch(at + 119);
}

/// Slots in ascending order: the set bits of a bitmap (when given) merged with an ascending list
/// of other slots (none of them set in it), read as they are walked, keeping no list of its own.
class SlotWalk {
public:
    SlotWalk(const std::vector<std::uint64_t>* bits, const std::vector<std::uint32_t>& others)
        : words_(bits), others_(others) {
        fromBits_ = nextBit(bit_);
    }
    bool next(std::uint32_t& slot) {
        const bool fromOthers = at_ < others_.size();
        if (!fromBits_ && !fromOthers) return false;
        if (fromBits_ && (!fromOthers || bit_ < others_[at_])) {
            slot = bit_;
            fromBits_ = nextBit(bit_);
        } else {
            slot = others_[at_++];
        }
        return true;
    }

private:
    bool nextBit(std::uint32_t& slot) {
        if (!words_) return false;
        while (bits_ == 0) {
            if (word_ >= words_->size()) return false;
            bits_ = (*words_)[word_++];
        }
        slot = static_cast<std::uint32_t>((word_ - 1) * 64 + static_cast<std::size_t>(std::countr_zero(bits_)));
        bits_ &= bits_ - 1;
        return true;
    }
    const std::vector<std::uint64_t>* words_;
    std::size_t word_ = 0;
    std::uint64_t bits_ = 0;
    std::uint32_t bit_ = 0;
    bool fromBits_ = false;
    const std::vector<std::uint32_t>& others_;
    std::size_t at_ = 0;
};

bool isTriggerPair(const b2Contact* c) { return c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor(); }

/// A lone shape (one with a static body of its own) is part of the bodies above it: it never
/// touches their shapes, as a child's shape never touches its own parent's body.
bool belongsTo(const b2Fixture* lone, const b2Fixture* other) {
    const BoxShape2D::Native* s = shapeOf(lone);
    if (!s->ownsBody) return false;
    const SceneObject* owner = shapeOf(other)->body->object;
    for (const SceneObject* p = s->shape->object().parent(); p; p = p->parent())
        if (p == owner) return true;
    return false;
}

} // namespace

// The contact queues' starting room. A step that needs many times more (a crowd cloned at once
// begins thousands of pairs) grows a queue; once this many steps in a row have used less than a
// quarter of it, the surplus goes back, so a burst does not keep its memory for good while a
// steadily busy world keeps its room and allocates nothing.
constexpr std::size_t kQueueCapacity = 256;
constexpr std::size_t kQueueTrimAfterSteps = 64;

/// One queued trigger contact: both objects and both shapes by handle (they may be gone by the
/// time it is delivered), and the fixture incarnations it was seen with.
struct ContactEvent {
    Handle objectA, objectB;
    Handle shapeA, shapeB;
    std::uint32_t incarnationA = 0, incarnationB = 0;

    static ContactEvent of(const b2Contact* c) { return of(c->GetFixtureA(), c->GetFixtureB()); }
    static ContactEvent of(const b2Fixture* fa, const b2Fixture* fb) {
        const BoxShape2D::Native* a = shapeOf(fa);
        const BoxShape2D::Native* b = shapeOf(fb);
        return {a->shape->object().handle(),
                b->shape->object().handle(),
                a->shape->handle(),
                b->shape->handle(),
                a->incarnation,
                b->incarnation};
    }
};

struct PhysicsWorld::Impl final : b2ContactListener, b2ContactFilter {
    explicit Impl(Engine& e) : engine(e), world((prepareContactRegistry(), b2Vec2(0, 0))) {
        applySettings(kDefaultGravity, false, 0);
        world.SetContactListener(this);
        world.SetContactFilter(this);
        // Bodies are mostly moved by position writes, which Box2D does not count as motion: a
        // body left to sleep would stop seeing trigger contacts.
        world.SetAllowSleeping(false);
        // The queues keep their capacity from step to step; starting roomy means a steady game
        // never allocates for them (a busier step than any before still grows them once).
        begins.reserve(kQueueCapacity);
        ends.reserve(kQueueCapacity);
        earlyEnds.reserve(kQueueCapacity);
        stays.reserve(kQueueCapacity);
        crossed.reserve(kQueueCapacity);
        crossings.reserve(kQueueCapacity);
        visit.reserve(kQueueCapacity);
    }

    // Box2D calls these inside Step and inside body or fixture removal: they only queue.
    void BeginContact(b2Contact* c) override {
        if (!isTriggerPair(c)) return;
        begins.push_back(ContactEvent::of(c));
        ++touchingNow;
    }
    void EndContact(b2Contact* c) override {
        if (!isTriggerPair(c)) return;
        ends.push_back(ContactEvent::of(c));
        --touchingNow;
    }
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        return b2ContactFilter::ShouldCollide(a, b) && !belongsTo(a, b) && !belongsTo(b, a);
    }

    Body2D::Native* makeBody(Body2D::Native* n, SceneObject& o, b2BodyType type, Body2D* owner);
    void destroyBody(Body2D::Native& n);
    void attachFixture(BoxShape2D::Native& s, Body2D::Native& b);
    void detachFixture(BoxShape2D::Native& s);
    void afterRemoval(const SceneObject& o);
    /// Takes a body or a shape out of Box2D (takeOut, when it is in), delivers the ends that
    /// leaves, and on deletion (`final`) also the ends queued while its object was hidden, then
    /// frees its native side.
    template <class Part, class TakeOut>
    void removePart(Part& part, bool final, bool live, TakeOut takeOut) {
        if (live) takeOut();
        if (live || final) afterRemoval(part.object());
        if (final) {
            delete part.native();
            part.setNative(nullptr);
        }
    }
    void deliver(std::vector<ContactEvent>& queue, std::uint32_t hook, bool teardown);
    /// One event to both sides (a copy: delivery may grow the queue it came from).
    void deliverEvent(ContactEvent event, std::uint32_t hook, bool teardown);
    /// The shape still has the fixture the event saw (not removed or rebuilt by a hook since).
    static bool sameFixture(Handle shape, std::uint32_t incarnation);
    void deliverSide(SceneObject& self, SceneObject& other, std::uint32_t hook, bool teardown);
    void applySettings(Vec2 gravity, bool hasBound, float bound, bool hasLeft = false, float left = 0);
    void sweep(const b2Body& body, b2Vec2 move);
    void queueStays();
    /// Empties a delivered queue that held `used` events, giving back surplus room (see above).
    void recycle(std::vector<ContactEvent>& queue, std::size_t used, std::size_t& quietSteps);
    void refreshFrozen(Body2D::Native& n);
    void refreshShortSide(const Body2D::Native& n);
    /// Marks the world for a checked push when the body's velocity is out of range.
    void checkVelocity(const b2Body& body);
    /// The push that checks every body's velocity, in body order.
    bool pushChecked(std::string& problem);
    bool pushOne(std::size_t slot, std::string& problem);
    /// Clears the objects with several bodies that a push moved (see pushOne).
    void settleMultiBody() {
        for (SceneObject* o : multiBody) o->clearPositionDirty();
        multiBody.clear();
    }
    /// Pushes the bodies whose objects are dirty among the followers (with `withFollowers`) and
    /// the slots in `visit` (ascending), in slot order.
    bool pushVisited(bool withFollowers, std::string& problem);
    /// The slots of the bodies of `o`'s lone shapes, into `visit`.
    void visitLoneBodiesOf(const SceneObject& o);
    void setFollower(std::size_t slot, bool follows) {
        const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
        if (follows) followers[slot / 64] |= bit;
        else followers[slot / 64] &= ~bit;
    }
    bool isFollower(std::size_t slot) const { return (followers[slot / 64] >> (slot % 64)) & 1; }
    void holdFrozen(Body2D::Native& n);
    void queueStay(b2Contact* c);

    /// Finds the static trigger shapes a moving fixture crosses (see crossing_sweep.hpp).
    struct SweepQuery final : b2QueryCallback {
        Impl* world = nullptr;
        b2Fixture* moving = nullptr;
        b2AABB from{};
        b2Vec2 move{0, 0};
        bool ReportFixture(b2Fixture* other) override;
    };
    struct Crossing {
        ContactEvent event;
        float at;
    };

    Engine& engine;
    UnitScale scale{PhysicsWorld::kDefaultMetresPerUnit};
    Vec2 gravity = kDefaultGravity; // in world units, as set
    b2World world;
    /// What pushing and pulling read of a body every step, kept side by side in body order, so
    /// that a pass over the bodies touches the b2Body and the object and nothing in between.
    struct Synced {
        b2Body* body;
        SceneObject* object;
        Body2D::Native* native;
        b2Vec2 lastPosition; // where object and body last agreed, in metres (pull skips unmoved bodies)
        float lastAngle;
        float shortSide; // the least of its shapes' shortSide (moves below it cross nothing)
        bool follows;    // a Body2D's: its object follows it after the step (not a lone shape's)
        bool frozen;     // in the frozen list
    };
    std::vector<Synced> bodies; // every body, Body2D's and lone shapes'
    /// One bit a slot of `bodies`: set for those whose objects follow them (a pull reads only
    /// these; the scenery's lone shapes are most bodies of a scene and never follow).
    std::vector<std::uint64_t> followers;
    std::vector<std::uint32_t> visit;            // scenery slots one push visits, ascending (kept for its room)
    std::vector<SceneObject*> multiBody;         // objects of several bodies a push is moving
    std::uint64_t movesSeen = ~std::uint64_t{0}; // SceneObject::bodyMoves() at the last push
    std::vector<Body2D::Native*> frozen;         // bodies with a frozen position axis
    std::vector<Body2D::Native*> unsettled;      // bodies whose fixed rotation Box2D has yet to hear
    bool velocitySuspect = false;                // some body's velocity may be out of range (see pushPositions)
    std::vector<ContactEvent> begins;
    std::vector<ContactEvent> ends;
    std::vector<ContactEvent> earlyEnds; // ends queued between steps (shapes removed by code)
    std::vector<ContactEvent> stays;
    std::size_t quietSteps[4] = {};    // per queue, for recycle: earlyEnds, begins, stays, ends
    std::size_t touching = 0;          // trigger pairs touching after the last step
    std::size_t touchingNow = 0;       // the same, kept by the contact callbacks
    std::vector<ContactEvent> crossed; // trigger pairs that code moves passed through, in order
    std::vector<Crossing> crossings;   // one body's crossings, while they are sorted
    std::uint64_t steps = 0;
    std::uint32_t nextIncarnation = 1;
    Handle settings;
    bool hasLowerBound = false;
    float lowerBound = 0;
    bool hasLeftBound = false;
    float leftBound = 0;
    bool dispatching = false;
};

Body2D::Native* PhysicsWorld::Impl::makeBody(Body2D::Native* n, SceneObject& o, b2BodyType type, Body2D* owner) {
    const Vec3 p = o.position();
    b2BodyDef def;
    def.type = type;
    def.position = scale.toMetres(p.x, p.y);
    def.angle = radiansFromDegrees(worldRotationZ(o));
    if (owner) {
        def.gravityScale = owner->gravityScale();
        def.linearDamping = owner->linearDamping();
        def.fixedRotation = (owner->constraints() & kFreezeRotation) != 0;
        def.linearVelocity = scale.toMetres(owner->velocity());
    }
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(n);
    n->scale = scale;
    n->body = world.CreateBody(&def);
    n->object = &o;
    n->owner = owner;
    n->held = def.position;
    n->slot = static_cast<std::uint32_t>(bodies.size());
    if (!owner) o.markLoneBodies();
    bodies.push_back(Synced{n->body, &o, n, def.position, def.angle, 0, owner != nullptr, false});
    followers.resize((bodies.size() + 63) / 64);
    setFollower(n->slot, owner != nullptr);
    refreshShortSide(*n);
    refreshFrozen(*n);
    checkVelocity(*n->body);
    o.countBody(+1);
    o.clearPositionDirty();
    return n;
}

void PhysicsWorld::Impl::destroyBody(Body2D::Native& n) {
    // The fixtures go with the body; their shapes must not keep pointers to them.
    for (b2Fixture* f = n.body->GetFixtureList(); f; f = f->GetNext()) {
        BoxShape2D::Native* s = shapeOf(f);
        s->fixture = nullptr;
        s->body = nullptr;
    }
    std::erase(unsettled, &n); // what is pending does not matter to a body that goes
    n.rotationPending = false;
    world.DestroyBody(n.body); // ends the touching contacts (EndContact queues them)
    n.body = nullptr;
    n.object->countBody(-1);
    refreshFrozen(n);
    const std::size_t last = bodies.size() - 1;
    setFollower(n.slot, isFollower(last));
    setFollower(last, false);
    bodies[n.slot] = bodies.back();
    bodies[n.slot].native->slot = n.slot;
    bodies.pop_back();
    followers.resize((bodies.size() + 63) / 64);
}

void PhysicsWorld::Impl::attachFixture(BoxShape2D::Native& s, Body2D::Native& b) {
    const BoxShape2D& shape = *s.shape;
    const Vec2 size = shape.size();
    const Vec2 offset = shape.offset();
    const float hx = std::max(scale.toMetres(std::max(size.x * 0.5f, kMinHalfExtent)), kMinHalfExtentMetres);
    const float hy = std::max(scale.toMetres(std::max(size.y * 0.5f, kMinHalfExtent)), kMinHalfExtentMetres);
    if (hx != scale.toMetres(size.x * 0.5f) || hy != scale.toMetres(size.y * 0.5f)) {
        engine.log().write("warning: BoxShape2D on " + shape.object().path() +
                           ": size too small for a box, using the smallest box physics allows");
    }
    b2PolygonShape box;
    box.SetAsBox(hx, hy, scale.toMetres(offset), 0);
    box.m_radius = scale.toMetres(kShapeSkin);
    b2FixtureDef def;
    def.shape = &box;
    def.density = 1; // the body's mass is set by applyMass; density only spreads it
    def.friction = shape.friction();
    def.isSensor = shape.isTrigger();
    def.filter.categoryBits = shape.category();
    def.filter.maskBits = shape.mask();
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&s);
    s.fixture = b.body->CreateFixture(&def);
    s.body = &b;
    s.shortSide = 0.999f * 2 * (std::min(hx, hy) + box.m_radius);
    refreshShortSide(b);
    s.incarnation = nextIncarnation++;
    if (b.owner) applyMass(b);
}

void PhysicsWorld::Impl::detachFixture(BoxShape2D::Native& s) {
    if (!s.fixture) return;
    Body2D::Native* b = s.body;
    if (s.ownsBody) {
        destroyBody(*b);
        delete b;
        s.ownsBody = false;
        return;
    }
    b2Fixture* f = s.fixture;
    s.fixture = nullptr;
    s.body = nullptr;
    b->body->DestroyFixture(f); // ends its touching contacts
    refreshShortSide(*b);
    if (b->owner) applyMass(*b);
}

void PhysicsWorld::Impl::afterRemoval(const SceneObject& o) {
    // A deleted object will not exist at the next step: its partners get their contact end now,
    // while it can still be named. (Inside dispatch the running delivery picks the ends up.)
    if (!o.destroyPending() || dispatching || ends.empty()) return;
    dispatching = true;
    deliver(ends, kHookTriggerExit, true);
    ends.clear();
    dispatching = false;
}

void PhysicsWorld::Impl::deliverSide(SceneObject& self, SceneObject& other, std::uint32_t hook, bool teardown) {
    if (!self.activeInHierarchy()) return;
    // At end-of-frame deletion, objects deleted in the same pass get nothing more.
    if (teardown && self.destroyPending()) return;
    Scene& scene = self.scene();
    const auto& comps = self.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->cachedType().has(hook)) continue;
        if (!self.activeInHierarchy()) return; // an earlier hook hid it
        // One captured pointer keeps the std::function in its small buffer: no allocation per call.
        struct Call {
            Component* c;
            SceneObject* other;
            std::uint32_t hook;
        } call{c, &other, hook};
        scene.guarded(*c, "contact", [&call] {
            if (call.hook == kHookTriggerEnter) call.c->onTriggerEnter(*call.other);
            else if (call.hook == kHookTriggerStay) call.c->onTriggerStay(*call.other);
            else call.c->onTriggerExit(*call.other);
        });
    }
}

bool PhysicsWorld::Impl::sameFixture(Handle shape, std::uint32_t incarnation) {
    auto* s = static_cast<BoxShape2D*>(EngineObject::lookup(shape));
    return s && s->native() && s->native()->fixture && s->native()->incarnation == incarnation;
}

void PhysicsWorld::Impl::deliver(std::vector<ContactEvent>& queue, std::uint32_t hook, bool teardown) {
    // By index: hooks may remove shapes, which appends ends to the queue being delivered.
    for (std::size_t i = 0; i < queue.size(); ++i) deliverEvent(queue[i], hook, teardown);
}

void PhysicsWorld::Impl::recycle(std::vector<ContactEvent>& queue, std::size_t used, std::size_t& quietSteps) {
    queue.clear();
    if (queue.capacity() <= 4 * kQueueCapacity || used * 4 > queue.capacity()) {
        quietSteps = 0;
        return;
    }
    if (++quietSteps < kQueueTrimAfterSteps) return;
    quietSteps = 0;
    std::vector<ContactEvent> smaller;
    smaller.reserve(std::max(kQueueCapacity, 2 * used));
    queue.swap(smaller);
}

void PhysicsWorld::Impl::refreshShortSide(const Body2D::Native& n) {
    float& least = bodies[n.slot].shortSide;
    least = std::numeric_limits<float>::infinity(); // no shapes: nothing to cross with
    for (const b2Fixture* f = n.body->GetFixtureList(); f; f = f->GetNext())
        least = std::min(least, shapeOf(f)->shortSide);
}

void PhysicsWorld::Impl::refreshFrozen(Body2D::Native& n) {
    const bool want = n.body && n.owner && (n.owner->constraints() & (kFreezePositionX | kFreezePositionY));
    const bool listed = n.frozenSlot != Body2D::Native::kNotFrozen;
    if (n.body) bodies[n.slot].frozen = want;
    if (want == listed) return;
    if (want) {
        n.frozenSlot = static_cast<std::uint32_t>(frozen.size());
        frozen.push_back(&n);
        return;
    }
    Body2D::Native* last = frozen.back();
    frozen[n.frozenSlot] = last;
    last->frozenSlot = n.frozenSlot;
    frozen.pop_back();
    n.frozenSlot = Body2D::Native::kNotFrozen;
}

void PhysicsWorld::Impl::queueStay(b2Contact* c) {
    if (!c->IsTouching() || !isTriggerPair(c)) return;
    if ((shapeOf(c->GetFixtureA())->hooks() | shapeOf(c->GetFixtureB())->hooks()) & kHookTriggerStay)
        stays.push_back(ContactEvent::of(c));
}

void PhysicsWorld::Impl::queueStays() {
    stays.clear();
    // Few objects declare the continue hook (in the game, the hero alone): when their shapes are
    // all on one body, its own contacts are all there is to visit. Box2D keeps a body's contacts
    // in the order of the world's list, so the hooks run in the same order either way.
    b2Body* only = nullptr;
    for (const Component* c : engine.scene().triggerStayComponents()) {
        const SceneObject& o = c->object();
        if (!o.activeInHierarchy()) continue;
        for (const auto& part : o.components()) {
            if (&part->cachedType() != &BoxShape2D::staticType()) continue;
            const BoxShape2D::Native* s = static_cast<const BoxShape2D&>(*part).native();
            if (!s || !s->fixture) continue;
            b2Body* b = s->fixture->GetBody();
            if (only && b != only) {
                for (b2Contact* k = world.GetContactList(); k; k = k->GetNext()) queueStay(k);
                return;
            }
            only = b;
        }
    }
    if (!only) return;
    for (b2ContactEdge* e = only->GetContactList(); e; e = e->next) queueStay(e->contact);
}

void PhysicsWorld::Impl::deliverEvent(const ContactEvent e, std::uint32_t hook, bool teardown) {
    auto* a = static_cast<SceneObject*>(EngineObject::lookup(e.objectA));
    auto* b = static_cast<SceneObject*>(EngineObject::lookup(e.objectB));
    if (!a || !b) return;
    const bool stay = hook == kHookTriggerStay;
    auto touching = [&] { return sameFixture(e.shapeA, e.incarnationA) && sameFixture(e.shapeB, e.incarnationB); };
    if (stay && !touching()) return;
    deliverSide(*a, *b, hook, teardown);
    if (stay && !touching()) return;
    deliverSide(*b, *a, hook, teardown);
}

void PhysicsWorld::Impl::applySettings(Vec2 g, bool hasBound, float bound, bool hasLeft, float left) {
    gravity = g;
    world.SetGravity(scale.toMetres(g));
    hasLowerBound = hasBound;
    lowerBound = bound;
    hasLeftBound = hasLeft;
    leftBound = left;
}

bool PhysicsWorld::Impl::SweepQuery::ReportFixture(b2Fixture* other) {
    // Scenery only (stairs, grave, stone): two moving bodies would need both their moves.
    if (other->GetBody()->GetType() != b2_staticBody || other->GetBody() == moving->GetBody()) return true;
    if (!moving->IsSensor() && !other->IsSensor()) return true;
    if (!world->ShouldCollide(moving, other)) return true;
    b2AABB box;
    other->GetShape()->ComputeAABB(&box, other->GetBody()->GetTransform(), 0);
    if (const auto at = detail::crossedAt(from, move, box))
        world->crossings.push_back({ContactEvent::of(moving, other), *at});
    return true;
}

void PhysicsWorld::Impl::sweep(const b2Body& body, b2Vec2 move) {
    // Called before the body is moved: its transform is where it stood at the last step.
    SweepQuery query;
    query.world = this;
    query.move = move;
    crossings.clear();
    for (const b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        if (!moveMayCross(shapeOf(f)->shortSide, move)) continue;
        query.moving = const_cast<b2Fixture*>(f);
        f->GetShape()->ComputeAABB(&query.from, body.GetTransform(), 0);
        if (!detail::moveMayCross(query.from, move)) continue;
        b2AABB swept = query.from;
        swept.lowerBound += b2Min(move, b2Vec2_zero);
        swept.upperBound += b2Max(move, b2Vec2_zero);
        world.QueryAABB(&query, swept);
    }
    // Delivered in the order they were passed, so the last one crossed acts last.
    std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.at < b.at; });
    for (const Crossing& c : crossings) crossed.push_back(c.event);
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components normally leave first (the scene is cleared before the world goes); any left
    // over must not point into the freed world.
    for (const Impl::Synced& b : impl_->bodies) {
        for (b2Fixture* f = b.body->GetFixtureList(); f; f = f->GetNext()) {
            shapeOf(f)->fixture = nullptr;
            shapeOf(f)->body = nullptr;
        }
        b.native->body = nullptr;
    }
    impl_->world.SetContactListener(nullptr);
}

namespace {
bool inPhysicsRange(float x) { return std::fabs(x) <= kMaxPhysicsMagnitude; } // false for NaN too
bool inPhysicsRange(Vec2 v) { return inPhysicsRange(v.x) && inPhysicsRange(v.y); }
std::string vectorText(float x, float y) {
    std::ostringstream out;
    out << '(' << x << ", " << y << ')';
    return out.str();
}
} // namespace

void PhysicsWorld::Impl::checkVelocity(const b2Body& body) {
    if (!inPhysicsRange(scale.toUnits(body.GetLinearVelocity()))) velocitySuspect = true;
}

bool PhysicsWorld::Impl::pushChecked(std::string& problem) {
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        const Synced& b = bodies[i];
        SceneObject& o = *b.object;
        const Vec2 velocity = scale.toUnits(b.body->GetLinearVelocity());
        if (!inPhysicsRange(velocity)) {
            problem =
                o.path() + ": velocity " + vectorText(velocity.x, velocity.y) + " is beyond what physics computes with";
            return false;
        }
        if (o.positionDirty() && !pushOne(i, problem)) return false;
        if (b.frozen) holdFrozen(*b.native);
    }
    settleMultiBody();
    velocitySuspect = false;
    return true;
}

bool PhysicsWorld::Impl::pushOne(std::size_t slot, std::string& problem) {
    Synced& n = bodies[slot];
    SceneObject& o = *n.object;
    const Vec3 p = o.position();
    if (!inPhysicsRange(p.x) || !inPhysicsRange(p.y)) {
        problem = o.path() + ": position " + vectorText(p.x, p.y) + " is beyond what physics computes with";
        return false;
    }
    // An object with more lone shapes than one has a body each: it stays dirty until all moved.
    if (o.ownBodies() < 2) o.clearPositionDirty();
    else multiBody.push_back(&o);
    const b2Vec2 pos = scale.toMetres(p.x, p.y);
    const float angle = radiansFromDegrees(worldRotationZ(o));
    // Objects are marked dirty when an ancestor moves too; skip what did not change.
    if (pos != n.lastPosition || angle != n.lastAngle) {
        // A move by code is a jump to Box2D: what it passed on the way is found here.
        if (n.body->GetType() == b2_dynamicBody && pos != n.lastPosition) {
            const b2Vec2 move = pos - n.body->GetPosition();
            if (moveMayCross(n.shortSide, move)) sweep(*n.body, move);
        }
        n.body->SetTransform(pos, angle);
        n.lastPosition = pos;
        n.lastAngle = angle;
        if (n.frozen) n.native->held = pos;
    }
    return true;
}

void PhysicsWorld::Impl::holdFrozen(Body2D::Native& n) {
    b2Vec2 v = n.body->GetLinearVelocity();
    if (n.owner->constraints() & kFreezePositionX) v.x = 0;
    if (n.owner->constraints() & kFreezePositionY) v.y = 0;
    n.body->SetLinearVelocity(v);
}

void PhysicsWorld::Impl::visitLoneBodiesOf(const SceneObject& o) {
    int left = o.ownBodies();
    for (const auto& c : o.components()) {
        if (left == 0) return;
        if (&c->cachedType() != &BoxShape2D::staticType()) continue;
        const BoxShape2D::Native* s = static_cast<const BoxShape2D&>(*c).native();
        if (!s || !s->ownsBody || !s->body) continue;
        visit.push_back(s->body->slot);
        --left;
    }
}

bool PhysicsWorld::Impl::pushVisited(bool withFollowers, std::string& problem) {
    SlotWalk walk(withFollowers ? &followers : nullptr, visit);
    // A crowd's followers are nearly every slot: a few slots ahead is a few bodies ahead.
    const std::size_t prefetchBelow = bodies.size() >= SceneObject::kPrefetchCrowd ? bodies.size() - kPushAhead : 0;
    std::uint32_t slot = 0;
    while (walk.next(slot)) {
        if (slot < prefetchBelow) {
            const Synced& b = bodies[slot + kPushAhead];
            b.object->prefetchPlacement();
            prefetchBody(b.body, true);
        }
        if (bodies[slot].object->positionDirty() && !pushOne(slot, problem)) return false;
    }
    settleMultiBody();
    return true;
}

bool PhysicsWorld::pushPositions(std::string& problem) {
    Impl& m = *impl_;
    Scene& scene = m.engine.scene();
    // A velocity out of range (seen after a step, or set by code) is looked for body by body,
    // in order, as the rest of the push goes.
    if (m.velocitySuspect) {
        if (!m.pushChecked(problem)) return false;
        scene.takeMovedBodies();
        return true;
    }
    // The followers, read in the pass as before (their dense list, then the object's flag), and
    // of the scenery's lone shapes only those code moved since the last push (most bodies of a
    // scene are scenery, which never moves): in body order, as a pass over every body meets them.
    m.visit.clear();
    // None of the followers when nothing moved (the second push of a step, after the
    // physics-step hooks, mostly).
    bool withFollowers = SceneObject::bodyMoves() != m.movesSeen;
    m.movesSeen = SceneObject::bodyMoves();
    if (const std::vector<SceneObject*>* moved = scene.movedBodies()) {
        for (const SceneObject* o : *moved) m.visitLoneBodiesOf(*o);
        std::sort(m.visit.begin(), m.visit.end());
    } else {
        withFollowers = false;
        for (std::uint32_t i = 0; i < m.bodies.size(); ++i) m.visit.push_back(i);
    }
    // Kept when a push fails, so the bodies not reached yet are looked at again.
    if ((withFollowers || !m.visit.empty()) && !m.pushVisited(withFollowers, problem)) return false;
    scene.takeMovedBodies();
    for (Body2D::Native* n : m.frozen) m.holdFrozen(*n);
    return true;
}

void PhysicsWorld::step(float dt) {
    Impl& m = *impl_;
    // Ends queued since the last step (shapes removed by code) happened before this step's begins.
    m.earlyEnds.insert(m.earlyEnds.end(), m.ends.begin(), m.ends.end());
    m.ends.clear();
    for (Body2D::Native* n : m.unsettled) settleFixedRotation(*n);
    m.unsettled.clear();
    m.world.Step(dt, kVelocityIterations, kPositionIterations);
    ++m.steps;
}

void PhysicsWorld::dispatchContacts() {
    Impl& m = *impl_;
    m.dispatching = true;
    m.deliver(m.earlyEnds, kHookTriggerExit, false);
    m.recycle(m.earlyEnds, m.earlyEnds.size(), m.quietSteps[0]);
    // Pairs a code move passed through began and ended on the way, before where it ended.
    for (const ContactEvent& e : m.crossed) {
        m.deliverEvent(e, kHookTriggerEnter, false);
        m.deliverEvent(e, kHookTriggerExit, false);
    }
    m.crossed.clear();
    m.deliver(m.begins, kHookTriggerEnter, false);
    m.recycle(m.begins, m.begins.size(), m.quietSteps[1]);
    // Every pair touching now continues, the ones that just began included.
    m.touching = m.touchingNow;
    m.queueStays();
    m.deliver(m.stays, kHookTriggerStay, false);
    m.recycle(m.stays, m.stays.size(), m.quietSteps[2]);
    m.deliver(m.ends, kHookTriggerExit, false);
    m.recycle(m.ends, m.ends.size(), m.quietSteps[3]);
    m.dispatching = false;
}

void PhysicsWorld::pullPositions() {
    Impl& m = *impl_;
    // The followers in slot order (a lone shape's static body has nothing to read).
    const std::size_t prefetchBelow = m.bodies.size() >= SceneObject::kPrefetchCrowd ? m.bodies.size() - kPullAhead : 0;
    for (std::size_t word = 0; word < m.followers.size(); ++word)
        for (std::uint64_t bits = m.followers[word]; bits; bits &= bits - 1) {
            const std::size_t slot = word * 64 + static_cast<std::size_t>(std::countr_zero(bits));
            if (slot < prefetchBelow) prefetchBody(m.bodies[slot + kPullAhead].body, false);
            Impl::Synced& b = m.bodies[slot];
            b2Body* body = b.body;
            if (body->GetType() == b2_staticBody) continue;
            Body2D::Native* n = b.native;
            // The frozen list holds exactly the bodies with a frozen axis: the component is read
            // only for those.
            if (b.frozen) {
                const int bits = n->owner->constraints();
                // Box2D 2.4 can only fix rotation: frozen axes are held by putting the coordinate
                // back after the step and zeroing that velocity component.
                b2Vec2 p = body->GetPosition();
                b2Vec2 v = body->GetLinearVelocity();
                if (bits & kFreezePositionX) {
                    p.x = n->held.x;
                    v.x = 0;
                }
                if (bits & kFreezePositionY) {
                    p.y = n->held.y;
                    v.y = 0;
                }
                if (p != body->GetPosition()) body->SetTransform(p, body->GetAngle());
                body->SetLinearVelocity(v);
            }
            m.checkVelocity(*body);
            const b2Vec2 p = body->GetPosition();
            const float angle = body->GetAngle();
            const bool moved = p != b.lastPosition || angle != b.lastAngle;
            const bool below = m.hasLowerBound && m.scale.toUnits(p.y) < m.lowerBound;
            const bool leftOf = m.hasLeftBound && m.scale.toUnits(p.x) < m.leftBound;
            if (!moved && !below && !leftOf) continue; // nothing to tell the object: it is not read
            SceneObject& o = *b.object;
            // Code moved the object after the step (in a contact hook): its position wins and
            // reaches the body at the next push.
            if (o.positionDirty()) continue;
            if (moved) {
                const Vec2 at = m.scale.toUnits(p);
                o.setPositionFromPhysics(Vec3{at.x, at.y, o.position().z});
                if (angle != b.lastAngle) {
                    Vec3 r = o.rotation();
                    r.z += degreesFromRadians(angle - b.lastAngle);
                    o.setRotation(r);
                    o.clearPositionDirty();
                }
                b.lastPosition = p;
                b.lastAngle = angle;
            }
            if ((below || leftOf) && !o.destroyPending()) o.scene().destroy(o);
        }
}

void PhysicsWorld::clear() {
    Impl& m = *impl_;
    m.begins.clear();
    m.ends.clear();
    m.earlyEnds.clear();
    m.stays.clear();
    m.crossed.clear();
    m.touching = 0;
    m.settings = {};
    m.applySettings(kDefaultGravity, false, 0);
}

Vec2 PhysicsWorld::gravity() const { return impl_->gravity; }

float PhysicsWorld::metresPerUnit() const { return impl_->scale.metresPerUnit; }

bool PhysicsWorld::setMetresPerUnit(float metresPerUnit) {
    Impl& m = *impl_;
    if (!(metresPerUnit > 0) || !std::isfinite(metresPerUnit) || !m.bodies.empty()) return false;
    m.scale.metresPerUnit = metresPerUnit;
    m.applySettings(m.gravity, m.hasLowerBound, m.lowerBound, m.hasLeftBound, m.leftBound);
    return true;
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

std::size_t PhysicsWorld::touchingTriggerCount() const { return impl_->touching; }

std::size_t PhysicsWorld::contactCount() const { return static_cast<std::size_t>(impl_->world.GetContactCount()); }

std::uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::addBody(Body2D& b) {
    Impl& m = *impl_;
    SceneObject& o = b.object();
    if (o.getComponent<Body2D>() != &b) {
        m.engine.reportOnce("Body2D on " + o.path() + ": an object has one body; this second one is ignored");
        return;
    }
    if (!b.native()) b.setNative(new Body2D::Native);
    Body2D::Native* n = b.native();
    if (n->body) return;
    static constexpr b2BodyType kTypes[] = {b2_dynamicBody, b2_kinematicBody, b2_staticBody};
    m.makeBody(n, o, kTypes[static_cast<int>(b.bodyType())], &b);
    // Shapes that went live before the body (or made a static body of their own) move onto it.
    for (const auto& c : o.components()) {
        if (&c->type() != &BoxShape2D::staticType()) continue;
        auto& shape = static_cast<BoxShape2D&>(*c);
        if (!shape.live() || !shape.native()) continue;
        m.detachFixture(*shape.native());
        m.attachFixture(*shape.native(), *n);
    }
    applyMass(*n);
}

void PhysicsWorld::constraintsChanged(Body2D& b) {
    Body2D::Native* n = b.native();
    if (!n) return;
    impl_->refreshFrozen(*n);
    auto& unsettled = impl_->unsettled;
    if (n->rotationPending && std::find(unsettled.begin(), unsettled.end(), n) == unsettled.end())
        unsettled.push_back(n);
}

void PhysicsWorld::velocityChanged(Body2D& b) {
    if (b.native() && b.native()->body) impl_->checkVelocity(*b.native()->body);
}

void PhysicsWorld::removeBody(Body2D& b, bool final) {
    Body2D::Native* n = b.native();
    if (!n) return;
    impl_->removePart(b, final, n->body != nullptr, [&] { impl_->destroyBody(*n); });
}

void PhysicsWorld::addShape(BoxShape2D& s) {
    Impl& m = *impl_;
    if (!s.native()) {
        s.setNative(new BoxShape2D::Native);
        s.native()->shape = &s;
    }
    BoxShape2D::Native* n = s.native();
    if (n->fixture) return;
    SceneObject& o = s.object();
    if (Body2D* b = o.getComponent<Body2D>()) {
        // A body not yet live takes its shapes when it goes live.
        if (b->native() && b->native()->body) m.attachFixture(*n, *b->native());
        return;
    }
    Body2D::Native* own = m.makeBody(new Body2D::Native, o, b2_staticBody, nullptr);
    n->ownsBody = true;
    m.attachFixture(*n, *own);
}

void PhysicsWorld::removeShape(BoxShape2D& s, bool final) {
    BoxShape2D::Native* n = s.native();
    if (!n) return;
    impl_->removePart(s, final, n->fixture != nullptr, [&] { impl_->detachFixture(*n); });
}

void PhysicsWorld::useSettings(const PhysicsSettings& s) {
    Impl& m = *impl_;
    const EngineObject* current = EngineObject::lookup(m.settings);
    if (current && current != &s) return; // the first live one wins
    m.settings = s.handle();
    m.applySettings(s.gravity(), s.hasLowerBound(), s.lowerBound(), s.hasLeftBound(), s.leftBound());
}

void PhysicsWorld::dropSettings(const PhysicsSettings& s) {
    Impl& m = *impl_;
    if (!(m.settings == s.handle())) return;
    m.settings = {};
    m.applySettings(kDefaultGravity, false, 0);
}

} // namespace gw

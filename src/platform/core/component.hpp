#pragma once
// Components: the behaviour attached to scene objects. A class overrides only the hooks it needs;
// the engine calls only the hooks a class declares, and only while its object is active in the
// hierarchy. Hook order within a frame is documented once, in Engine::runFrame.

#include "platform/core/component_type.hpp"
#include "platform/core/handle.hpp"
#include "platform/core/ref.hpp"
#include "platform/core/routine.hpp"

#include <string_view>

namespace gw {

class Engine;
class Scene;
class SceneObject;

class Component : public EngineObject {
public:
    virtual ~Component();

    /// This class's description (fields, methods, declared hooks).
    virtual const ComponentType& type() const = 0;
    /// The same, without a virtual call once the type made this component (hot look-ups).
    const ComponentType& cachedType() const { return typeNumber_ ? ComponentType::byNumber(typeNumber_) : type(); }
    /// The number of that type (0 before the type made this component).
    std::uint16_t typeNumber() const { return typeNumber_; }

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    Engine& engine() const;

    /// The first component of type T on this component's object, or null.
    template <class T>
    T* getComponent() const;

    // Hooks. Declaring one in a subclass is what makes the engine call it.
    /// Creation: once, when the object is first active in the hierarchy (inside clone or load).
    virtual void awake() {}
    /// First frame: before this component's first per-frame hook.
    virtual void start() {}
    /// Every frame.
    virtual void update() {}
    /// Every physics step, before the physics world steps.
    virtual void fixedUpdate() {}
    /// Trigger contact begins / continues (every physics step) / ends with another object.
    virtual void onTriggerEnter(SceneObject& other) { (void)other; }
    virtual void onTriggerStay(SceneObject& other) { (void)other; }
    virtual void onTriggerExit(SceneObject& other) { (void)other; }
    /// A tap (press and release) on this object's shape or widget.
    virtual void onTap() {}
    /// Pointer goes down / up on this object's widget.
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}

    // Engine-side notifications (not game hooks): engine components use them to follow their
    // object in and out of the live hierarchy.
    /// The object became active in the hierarchy (after awake) or this component was added live.
    virtual void onEnable() {}
    /// The object stopped being active in the hierarchy, or is being destroyed.
    virtual void onDisable() {}
    /// The component is about to be deleted (end of frame after destroy, or scene unload).
    virtual void onDestroy() {}

    /// Calls the registered method `name` on this component after `delay` seconds of game time.
    void scheduleCall(std::string_view name, float delay);
    /// Calls `name` after `firstDelay`, then every `period` seconds of game time.
    void scheduleRepeating(std::string_view name, float firstDelay, float period);
    /// Runs a routine at once up to its first wait; the engine steps it once a frame after that.
    /// It belongs to this component and never runs again once the component is destroyed.
    void startRoutine(Routine routine);

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }
    /// Between the engine's onEnable and onDisable for it.
    bool enableNotified() const { return enabledNotified_; }

private:
    friend class Scene;
    friend class SceneObject;
    friend class ComponentType;
    // The flags, the creation number and the type's number fill the room beside the base's
    // handle index: a component's own share is 24 bytes.
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool startQueued_ : 1 = false;
    bool enabledNotified_ : 1 = false;
    bool numbered_ : 1 = false; // has taken its creation number (Scene::number)
    // Creation order within the scene, as the distance past its object's number: a component
    // is numbered right after its object, nearly always. kFarOrder: the scene keeps the number.
    std::uint8_t orderAfterObject_ = 0;
    static constexpr std::uint8_t kFarOrder = 255;
    std::uint16_t typeNumber_ = 0; // set by ComponentType::create
    SceneObject* object_ = nullptr;
};

} // namespace gw

#include "platform/core/scene_object.hpp"

namespace gw {
template <class T>
T* Component::getComponent() const {
    return object_->getComponent<T>();
}
} // namespace gw

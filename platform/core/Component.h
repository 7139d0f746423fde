#pragma once
// Base class of every behaviour attached to a GameObject. The runtime calls the hooks in
// creation order: awake once the object is in a loaded scene and active, onEnable/onDisable with
// activation, start before the first physics step or frame, fixedUpdate every physics step,
// update every frame, onCollisionEnter when the object's body begins touching another.
// Disabled components and inactive objects receive nothing. Owned by the GameObject.
#include "platform/core/Routine.h"

namespace tenpin {

class GameObject;
class Transform;
class Runtime;

// A contact that began during the last physics step, seen from one side.
struct Collision {
    GameObject* gameObject = nullptr;  // the other object; valid for the call only
    float relativeSpeed = 0.0f;        // m/s along the contact normal when it began
    float pointX = 0.0f, pointY = 0.0f, pointZ = 0.0f;  // a world point of the contact
};

class Component {
  public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Runtime& runtime() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, its object active in the hierarchy, awoken and not destroyed.
    bool isActiveAndEnabled() const { return enabledCalled_ && !destroyed_; }

    // First component of type T on this component's object, or nullptr.
    template <class T, class G = GameObject>
    T* getComponent() const {
        return static_cast<G*>(gameObject_)->template getComponent<T>();
    }

    // Starts a routine owned by this component; it runs at once up to its first wait.
    // Refused (logged, returns an empty handle) when the component is not active and enabled.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    // A class that leaves fixedUpdate or update as they are is not called for it again after the
    // first time (these mark it), so an override never calls them.
    virtual void fixedUpdate() { noFixedUpdate_ = true; }
    virtual void update() { noUpdate_ = true; }
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class GameObject;
    friend class Runtime;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable delivered and onDisable not yet
    bool destroyed_ = false;
    bool noFixedUpdate_ = false;  // its class has no fixedUpdate of its own
    bool noUpdate_ = false;       // nor update
    long long creationIndex_ = 0;
};

}  // namespace tenpin

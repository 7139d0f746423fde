#pragma once
// The Bullet world behind the runtime's physics steps. Install one per Runtime; colliders and
// rigid bodies register themselves with it when enabled, and their Bullet bodies are built at
// the next step.
//
// Each game step runs `substeps` Bullet steps of equal length (an exact divisor of the step, so
// every step runs the same substeps and no interpolated transforms are involved). Before each
// substep the step's continuous forces and torques are applied again and kinematic bodies move a
// further equal part of their way to their transform; after each one the angular speed caps are
// held and the touching pairs collected. After the step the moving bodies' transforms are
// written back and the pairs that began touching are reported to both objects' components.
// Bodies that have come to rest inside a rest zone are put to sleep after the substep that
// finds them there long enough.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ray.h"
#include "platform/core/Runtime.h"
#include "platform/physics/Physics.h"

namespace tenpin {

class Collider;
class GameObject;
class RestZone;
class Rigidbody;

struct PhysicsSettings {
    Vector3 gravity{0.0f, -9.81f, 0.0f};
    int substeps = 4;                // Bullet steps per game step
    float contactDistance = 0.001f;  // closer than this counts as touching
    // Seconds a body must stay below the sleep speeds (0.1 m/s, 0.2 rad/s) before it sleeps.
    // Bullet keeps this process-wide: the last world created sets it for all.
    float sleepDelay = 0.3f;
};

// A contact that began in the last step, as delivered.
struct ContactBegin {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    float relativeSpeed = 0.0f;
    Vector3 point{0.0f};
};

class PhysicsWorld : public PhysicsStepper {
  public:
    explicit PhysicsWorld(PhysicsSettings settings = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Creates a world owned by `runtime` and makes it the runtime's physics.
    static PhysicsWorld& install(Runtime& runtime, PhysicsSettings settings = {});
    // The current runtime's world, or nullptr.
    static PhysicsWorld* current();

    const PhysicsSettings& settings() const { return settings_; }

    void simulate(float step) override;
    void deliverContacts() override;

    bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance);

    // Brings Bullet in line with the scene now (bodies built, moved transforms applied) rather
    // than at the next step.
    void syncNow();

    int bodyCount() const;

  private:
    friend class Collider;
    friend class RestZone;
    friend class Rigidbody;
    struct Impl;
    struct Record;

    void colliderChanged(Collider& collider, bool present);
    void rigidbodyChanged(Rigidbody& body, bool present);
    void restZoneChanged(RestZone& zone, bool present);
    // Puts to sleep the bodies that have rested in a zone for its delay; `sub` is the substep.
    void settleInRestZones(float sub);
    void forget(Rigidbody& body);
    // Applies a kinematic switch at once (the body is removed and added again).
    void switchKinematic(Rigidbody& body);
    void refreshProperties(Rigidbody& body);

    // Bringing Bullet in line with the scene: a record whose colliders or body changed is built
    // again (keeping a dynamic body's motion); otherwise a transform moved by code is pushed to
    // its body (a kinematic one glides there over the next step).
    void rebuildBody(Record& r);
    void buildShape(Record& r);
    void pushPose(Record& r);
    // One step's parts, in order on each substep, then once at its end.
    void glideKinematicBodies(float t, bool first);
    void applyForces();
    void clampSpin();
    void gatherContactBegins();
    void writePosesBack();

    PhysicsSettings settings_;
    std::unique_ptr<Impl> impl_;
    std::vector<ContactBegin> begins_;
};

}  // namespace tenpin

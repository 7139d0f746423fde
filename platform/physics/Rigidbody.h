#pragma once
// A moving body on a GameObject, shaped by the object's colliders. The physics world builds the
// Bullet body at the next physics step and from then on this component forwards to it; values
// set before that are kept and applied when it is built.
//
// Forces and torques are continuous: one added for the coming physics step acts on every
// substep of that step, so the velocity changes by f x step / mass. Setting the transform of a
// dynamic body teleports it; a kinematic body follows its transform, moved in equal parts over
// the substeps, and pushes dynamic bodies with the speed of that motion. Non-finite values are
// refused with an error in the log.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

class btRigidBody;

namespace tenpin {

class PhysicsWorld;

enum class RigidbodyConstraints : unsigned {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<unsigned>(a) & static_cast<unsigned>(b));
}
constexpr bool any(RigidbodyConstraints c) {
    return static_cast<unsigned>(c) != 0;
}

class Rigidbody : public Component {
  public:
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void setMass(float kg);  // > 0
    float drag() const { return drag_; }
    void setDrag(float d);  // >= 0, per second
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);  // >= 0, per second
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);

    bool isKinematic() const { return kinematic_; }
    void setIsKinematic(bool kinematic);

    RigidbodyConstraints constraints() const { return constraints_; }
    void setConstraints(RigidbodyConstraints c);

    // World frame, metres per second and radians per second.
    Vector3 velocity() const;
    void setVelocity(const Vector3& v);  // locked components are zeroed
    Vector3 angularVelocity() const;
    void setAngularVelocity(const Vector3& w);
    // Cap of the angular speed, radians per second, held after every substep.
    float maxAngularVelocity() const { return maxAngularVelocity_; }
    void setMaxAngularVelocity(float w);

    // Continuous force (newtons) and torque (newton metres), world frame, for the coming step.
    // A force or torque that is not zero wakes a sleeping dynamic body at once.
    void addForce(const Vector3& force);
    void addTorque(const Vector3& torque);

    // Swept collision for fast bodies (the ball): no tunnelling through thin pins.
    bool continuousCollision() const { return ccd_; }
    void setContinuousCollision(bool on);

    // Centre of mass in the object's frame (default: the origin).
    const Vector3& centerOfMass() const { return centerOfMass_; }
    void setCenterOfMass(const Vector3& local);
    // Principal moments of inertia about the centre of mass; zero (default) means computed from
    // the shape, which for hulls is only a box estimate.
    const Vector3& inertiaTensor() const { return inertia_; }
    void setInertiaTensor(const Vector3& moments);

    bool isSleeping() const;
    void sleep();
    void wakeUp();

    // World position and rotation (the transform's).
    Vector3 position() const;
    Quaternion rotation() const;

    void onEnable() override;
    void onDisable() override;

  private:
    friend class PhysicsWorld;
    bool refuse(const Vector3& v, const char* what) const;
    PhysicsWorld* world() const;
    void changed();

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool kinematic_ = false;
    RigidbodyConstraints constraints_ = RigidbodyConstraints::None;
    float maxAngularVelocity_ = 7.0f;
    bool ccd_ = false;
    Vector3 centerOfMass_{0.0f};
    Vector3 inertia_{0.0f};

    // Before the body exists.
    Vector3 pendingVelocity_{0.0f};
    Vector3 pendingAngular_{0.0f};
    bool pendingSleep_ = false;
    // The step's continuous force and torque, applied on each substep then cleared.
    Vector3 force_{0.0f};
    Vector3 torque_{0.0f};

    btRigidBody* body_ = nullptr;  // owned by the world
};

}  // namespace tenpin

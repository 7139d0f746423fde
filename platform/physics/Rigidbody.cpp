/*
 * Holds the settings of a moving body and passes them on to Bullet once the world has built it. A
 * null `body_` divides the two phases: until then velocities and sleep go into the pending fields,
 * afterwards they are read from and written to the Bullet body directly. Other settings are stored
 * here first and the world is then told to take them over, so the member must be set before the
 * call. Forces and torques gather in sums instead of going to Bullet at once.
 */
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

namespace tenpin {

using bullet::fromBt;
using bullet::toBt;

// The world owns the Bullet body, so it must drop it while this component still exists. Without a
// built body there is nothing to forget.
Rigidbody::~Rigidbody() {
    if (body_ != nullptr) {
        if (auto* w = world()) {
            w->forget(*this);
        }
    }
}

PhysicsWorld* Rigidbody::world() const {
    return runtime().service<PhysicsWorld>();
}

// True means the value was refused and logged, and the caller must return without storing it.
bool Rigidbody::refuse(const Vector3& v, const char* what) const {
    if (math::isFinite(v)) {
        return false;
    }
    Log::error("rigid body on \"" + gameObject().name() + "\": refused a non-finite " + what);
    return true;
}

void Rigidbody::changed() {
    if (body_ != nullptr) {
        if (auto* w = world()) {
            w->refreshProperties(*this);
        }
    }
}

// Zero is refused as well as negative mass, because Bullet takes a mass of zero to mean a static
// body.
void Rigidbody::setMass(float kg) {
    if (!math::isFinite(kg) || kg <= 0.0f) {
        Log::error("rigid body on \"" + gameObject().name() + "\": refused a mass of " +
                   std::to_string(kg));
        return;
    }
    mass_ = kg;
    changed();
}

void Rigidbody::setDrag(float d) {
    if (!math::isFinite(d) || d < 0.0f) {
        Log::error("rigid body on \"" + gameObject().name() + "\": refused a drag of " +
                   std::to_string(d));
        return;
    }
    drag_ = d;
    changed();
}

void Rigidbody::setAngularDrag(float d) {
    if (!math::isFinite(d) || d < 0.0f) {
        Log::error("rigid body on \"" + gameObject().name() + "\": refused an angular drag of " +
                   std::to_string(d));
        return;
    }
    angularDrag_ = d;
    changed();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity_ = on;
    changed();
}

// Setting the current mode again returns early, so forces already gathered for the step survive. A
// real switch clears them in both directions.
void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == kinematic_) {
        return;
    }
    kinematic_ = kinematic;
    if (kinematic) {
        // Speeds kept for a body not yet built would be wrong for a kinematic one, whose motion
        // comes from its transform.
        pendingVelocity_ = Vector3(0.0f);
        pendingAngular_ = Vector3(0.0f);
    }
    force_ = Vector3(0.0f);
    torque_ = Vector3(0.0f);
    if (body_ != nullptr) {
        if (auto* w = world()) {
            w->switchKinematic(*this);
        }
    }
}

// The new locks are stored first because setVelocity reads them: a velocity of (1, 2, 3) under
// FreezePositionY becomes (1, 0, 3). Passing the velocity back through that setter also wakes a
// built dynamic body.
void Rigidbody::setConstraints(RigidbodyConstraints c) {
    constraints_ = c;
    if (body_ != nullptr) {
        changed();
        // A lock holds against forces from now on; the current speed along it goes too.
        setVelocity(velocity());
    } else {
        setVelocity(pendingVelocity_);
    }
}

Vector3 Rigidbody::velocity() const {
    if (body_ != nullptr) {
        return fromBt(body_->getLinearVelocity());
    }
    return pendingVelocity_;
}

void Rigidbody::setVelocity(const Vector3& v) {
    if (refuse(v, "velocity")) {
        return;
    }
    Vector3 locked = v;
    if (any(constraints_ & RigidbodyConstraints::FreezePositionX))
        locked.x = 0.0f;
    if (any(constraints_ & RigidbodyConstraints::FreezePositionY))
        locked.y = 0.0f;
    if (any(constraints_ & RigidbodyConstraints::FreezePositionZ))
        locked.z = 0.0f;
    if (kinematic_) {
        return;  // a kinematic body's speed is the speed of its transform
    }
    if (body_ != nullptr) {
        body_->setLinearVelocity(toBt(locked));
        // Bullet does not move a sleeping body, so without this the new velocity would have no
        // visible effect.
        body_->activate(true);
    } else {
        pendingVelocity_ = locked;
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (body_ != nullptr) {
        return fromBt(body_->getAngularVelocity());
    }
    return pendingAngular_;
}

void Rigidbody::setAngularVelocity(const Vector3& w) {
    if (refuse(w, "angular velocity")) {
        return;
    }
    Vector3 locked = w;
    if (any(constraints_ & RigidbodyConstraints::FreezeRotationX))
        locked.x = 0.0f;
    if (any(constraints_ & RigidbodyConstraints::FreezeRotationY))
        locked.y = 0.0f;
    if (any(constraints_ & RigidbodyConstraints::FreezeRotationZ))
        locked.z = 0.0f;
    // The cap is measured after the locks, so a locked axis does not use up any of it. Scaling the
    // whole vector keeps the axis of spin: (0, 9, 12) has length 15, and a cap of 7 turns it into
    // (0, 4.2, 5.6). A zero vector never reaches the division, since the cap is not negative.
    const float len = glm::length(locked);
    if (len > maxAngularVelocity_) {
        locked *= maxAngularVelocity_ / len;
    }
    if (kinematic_) {
        return;
    }
    if (body_ != nullptr) {
        body_->setAngularVelocity(toBt(locked));
        body_->activate(true);
    } else {
        pendingAngular_ = locked;
    }
}

// Only stores the cap: the present spin is not cut here. Zero is accepted, and setAngularVelocity
// then reduces any spin to nothing.
void Rigidbody::setMaxAngularVelocity(float w) {
    if (!math::isFinite(w) || w < 0.0f) {
        Log::error("rigid body on \"" + gameObject().name() +
                   "\": refused a maximum angular velocity of " + std::to_string(w));
        return;
    }
    maxAngularVelocity_ = w;
}

// A push wakes a sleeping body at once, not at the next step: whoever asks whether it sleeps
// in between (a throw that ends when its ball comes to rest) sees a body about to move.
void Rigidbody::addForce(const Vector3& force) {
    if (refuse(force, "force")) {
        return;
    }
    // Calls before the same step add up. Two opposite forces cancel in the sum, yet each of them
    // still wakes the body.
    force_ += force;
    if (force != Vector3(0.0f)) {
        wakeUp();
    }
}

void Rigidbody::addTorque(const Vector3& torque) {
    if (refuse(torque, "torque")) {
        return;
    }
    torque_ += torque;
    if (torque != Vector3(0.0f)) {
        wakeUp();
    }
}

void Rigidbody::setContinuousCollision(bool on) {
    ccd_ = on;
    changed();
}

void Rigidbody::setCenterOfMass(const Vector3& local) {
    if (refuse(local, "centre of mass")) {
        return;
    }
    centerOfMass_ = local;
    if (body_ != nullptr) {
        if (auto* w = world()) {
            w->rigidbodyChanged(*this, true);  // rebuilt around the new centre
        }
    }
}

// One negative moment rejects all three and the old tensor stays.
void Rigidbody::setInertiaTensor(const Vector3& moments) {
    if (refuse(moments, "inertia tensor") || moments.x < 0.0f || moments.y < 0.0f ||
        moments.z < 0.0f) {
        return;
    }
    inertia_ = moments;
    changed();
}

// Asks for Bullet's sleeping state itself; a body that is merely slow, or is waiting for its
// island to sleep, still counts as awake.
bool Rigidbody::isSleeping() const {
    if (body_ != nullptr) {
        return body_->getActivationState() == ISLAND_SLEEPING;
    }
    return pendingSleep_;
}

void Rigidbody::sleep() {
    if (body_ != nullptr) {
        if (!kinematic_) {
            // Clearing both speeds before the state change keeps the body from resuming its old
            // motion when it is woken. A kinematic body is left alone.
            body_->setLinearVelocity(btVector3(0, 0, 0));
            body_->setAngularVelocity(btVector3(0, 0, 0));
            body_->setActivationState(ISLAND_SLEEPING);
        }
    } else {
        pendingSleep_ = true;
    }
}

// The pending flag is cleared even with no body built, so sleep() followed by a push before the
// first step leaves the body awake.
void Rigidbody::wakeUp() {
    pendingSleep_ = false;
    if (body_ != nullptr && !kinematic_) {
        body_->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    return gameObject().transform().position();
}

Quaternion Rigidbody::rotation() const {
    return gameObject().transform().rotation();
}

void Rigidbody::onEnable() {
    if (auto* w = world()) {
        w->rigidbodyChanged(*this, true);
    }
}

void Rigidbody::onDisable() {
    if (auto* w = world()) {
        w->rigidbodyChanged(*this, false);
    }
}

}  // namespace tenpin

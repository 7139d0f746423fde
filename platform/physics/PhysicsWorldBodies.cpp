// Bringing Bullet in line with the scene: bodies built from their records, their properties,
// kinematic switches and poses moved by code.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"

namespace tenpin {

namespace {

using bullet::fromBt;
using bullet::toBt;

// Bullet's damping keeps (1 - d)^t of the speed after t seconds; a drag of k per second keeps
// about e^(-k t).
btScalar dampingFor(float drag) {
    return static_cast<btScalar>(1.0 - std::exp(-double(drag)));
}

btTransform poseOf(const Transform& t, const Vector3& centerOfMass) {
    btTransform pose(toBt(t.rotation()), toBt(t.position()));
    return pose * btTransform(btQuaternion::getIdentity(), toBt(centerOfMass));
}

void applyRigidbodyProperties(btRigidBody& b, const Rigidbody& rb, const Vector3& gravity,
                              btCollisionShape& shape) {
    const RigidbodyConstraints c = rb.constraints();
    auto free = [&](RigidbodyConstraints f) { return any(c & f) ? 0.0f : 1.0f; };
    b.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                free(RigidbodyConstraints::FreezePositionY),
                                free(RigidbodyConstraints::FreezePositionZ)));
    b.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                 free(RigidbodyConstraints::FreezeRotationY),
                                 free(RigidbodyConstraints::FreezeRotationZ)));
    b.setDamping(dampingFor(rb.drag()), dampingFor(rb.angularDrag()));
    if (rb.useGravity()) {
        b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(rb.isKinematic() ? btVector3(0, 0, 0) : toBt(gravity));
    } else {
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setGravity(btVector3(0, 0, 0));
    }
    if (rb.isKinematic()) {
        b.setMassProps(0, btVector3(0, 0, 0));
        // A zero mass marks the body static as well, and Bullet never lets a static body fall
        // asleep once it has been woken: a kinematic body that had moved once would wake the
        // bodies beside it for ever. Without the mark Bullet puts it to sleep once it has stood
        // still for the sleep delay, as it does a dynamic body.
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    } else {
        btVector3 inertia = toBt(rb.inertiaTensor());
        if (inertia.isZero()) {
            shape.calculateLocalInertia(rb.mass(), inertia);
        }
        b.setMassProps(rb.mass(), inertia);
    }
    b.updateInertiaTensor();
    if (rb.continuousCollision()) {
        btVector3 centre;
        btScalar radius = 0;
        shape.getBoundingSphere(centre, radius);
        b.setCcdMotionThreshold(radius * 0.5f);
        b.setCcdSweptSphereRadius(radius * 0.9f);
    } else {
        b.setCcdMotionThreshold(0);
        b.setCcdSweptSphereRadius(0);
    }
}

void setKinematicFlags(btRigidBody& b, bool kinematic) {
    if (kinematic) {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        b.setLinearVelocity(btVector3(0, 0, 0));
        b.setAngularVelocity(btVector3(0, 0, 0));
        // Awake while it moves (each glide re-activates it); once it has stood still for the
        // sleep delay Bullet lets it sleep, and a sleeping kinematic body stops waking the
        // bodies that lie against it, so pins resting on a parked one can settle.
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    } else {
        b.setCollisionFlags(b.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        b.forceActivationState(ACTIVE_TAG);
        b.setDeactivationTime(0);
    }
}

}  // namespace

void PhysicsWorld::refreshProperties(Rigidbody& body) {
    auto it = impl_->byObject.find(&body.gameObject());
    if (it == impl_->byObject.end() || !it->second->body) {
        return;
    }
    Record& r = *it->second;
    applyRigidbodyProperties(*r.body, body, settings_.gravity, *r.shapes.back());
}

void PhysicsWorld::switchKinematic(Rigidbody& body) {
    auto it = impl_->byObject.find(&body.gameObject());
    if (it == impl_->byObject.end() || !it->second->body) {
        return;
    }
    Record& r = *it->second;
    btRigidBody& b = *r.body;
    // Removed and added again so that the broadphase group and the gravity follow the switch.
    impl_->world.removeRigidBody(&b);
    setKinematicFlags(b, body.isKinematic());
    applyRigidbodyProperties(b, body, settings_.gravity, *r.shapes.back());
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.clearForces();
    b.setInterpolationWorldTransform(b.getWorldTransform());
    impl_->world.addRigidBody(&b);
    if (!body.isKinematic()) {
        b.activate(true);
    } else {
        b.setActivationState(ISLAND_SLEEPING);  // until it is moved
    }
    r.stepStart = b.getWorldTransform();
    r.moving = false;
}

void PhysicsWorld::syncNow() {
    for (auto& owned : impl_->records) {
        Record& r = *owned;
        if (r.dirty) {
            rebuildBody(r);
        } else {
            pushPose(r);
        }
    }
}

void PhysicsWorld::rebuildBody(Record& r) {
    Impl& im = *impl_;
    // Keep the motion of a body that is rebuilt (a collider changed).
    Vector3 v(0.0f), w(0.0f);
    const bool keep = r.body && r.isDynamic();
    if (keep) {
        v = fromBt(r.body->getLinearVelocity());
        w = fromBt(r.body->getAngularVelocity());
    }
    im.removeBody(r);
    r.centerOfMass = r.rigidbody != nullptr ? r.rigidbody->centerOfMass() : Vector3(0.0f);
    buildShape(r);
    const btTransform pose = poseOf(r.object->transform(), r.centerOfMass);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, r.shapes.back().get());
    info.m_startWorldTransform = pose;
    if (!r.colliders.empty()) {
        const PhysicMaterial& m = r.colliders.front()->material();
        info.m_friction = m.friction;
        info.m_restitution = m.restitution;
        info.m_rollingFriction = m.rollingFriction;
        info.m_spinningFriction = m.spinningFriction;
    }
    r.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *r.body;
    b.setUserPointer(&r);
    // About the reference engine's sleep energy (0.005 J per kg); Bullet's 0.8 m/s would
    // stop a rolling pin.
    b.setSleepingThresholds(0.1f, 0.2f);
    if (r.rigidbody != nullptr) {
        setKinematicFlags(b, r.rigidbody->isKinematic());
        applyRigidbodyProperties(b, *r.rigidbody, settings_.gravity, *r.shapes.back());
        r.rigidbody->body_ = &b;
        if (!r.rigidbody->isKinematic()) {
            b.setLinearVelocity(toBt(keep ? v : r.rigidbody->pendingVelocity_));
            b.setAngularVelocity(toBt(keep ? w : r.rigidbody->pendingAngular_));
        }
    } else {
        b.setCollisionFlags(b.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    im.world.addRigidBody(&b);
    if (r.rigidbody != nullptr && r.rigidbody->isKinematic()) {
        b.setActivationState(ISLAND_SLEEPING);  // until it is moved
    }
    if (r.rigidbody != nullptr && r.rigidbody->pendingSleep_ && !r.rigidbody->isKinematic()) {
        b.setActivationState(ISLAND_SLEEPING);
    }
    r.stepStart = pose;
    r.moving = false;
    r.syncedVersion = r.object->transform().chainVersion();
    r.dirty = false;
}

void PhysicsWorld::pushPose(Record& r) {
    const std::uint64_t version = r.object->transform().chainVersion();
    if (version == r.syncedVersion || !r.body) {
        return;
    }
    r.syncedVersion = version;
    btRigidBody& b = *r.body;
    const btTransform pose = poseOf(r.object->transform(), r.centerOfMass);
    if (r.isKinematic()) {
        // Travels there over the coming step's substeps; ray casts see it there already.
        r.target = pose;
        r.moving = true;
        b.setWorldTransform(pose);
    } else {
        b.setWorldTransform(pose);
        b.setInterpolationWorldTransform(pose);
        if (r.isDynamic()) {
            b.activate(true);
            r.placed = true;
        }
    }
    impl_->world.updateSingleAabb(&b);
}

}  // namespace tenpin

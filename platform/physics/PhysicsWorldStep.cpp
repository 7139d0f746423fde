// One physics step: its substeps' parts, then the poses written back.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RestZone.h"
#include "platform/physics/Rigidbody.h"

namespace tenpin {

using bullet::fromBt;
using bullet::toBt;

// Advances the scene by one step, split into equal Bullet substeps, and collects the contacts that
// began in it. Scene changes are synced first; then each substep moves the kinematic bodies and
// applies forces before Bullet runs, and corrects velocities and reads contacts after it. The
// parts share the records: forces, torques and the placed mark hold for all substeps and are
// cleared only by writePosesBack. Touching pairs build up over the whole step and become the
// reference for the next one, so a pair that parts and meets again within a step begins once.
void PhysicsWorld::simulate(float step) {
    Impl& im = *impl_;
    syncNow();
    const int n = settings_.substeps;
    // A step of 0.02 s with 4 substeps gives 0.005 s each.
    const btScalar sub = step / static_cast<btScalar>(n);
    im.touchingNow.clear();
    im.beginsNow.clear();

    for (int i = 1; i <= n; ++i) {
        glideKinematicBodies(static_cast<float>(i) / static_cast<float>(n), i == 1);
        applyForces();
        // Zero as the substep limit makes Bullet take `sub` as one whole step, with no time
        // carried over or interpolated. Bullet clears the applied forces at the end of the call,
        // which is why applyForces runs before each one.
        im.world.stepSimulation(sub, 0, sub);
        clampSpin();
        if (!im.restZones.empty()) {
            settleInRestZones(sub);
        }
        // Zone settling may just have zeroed a body's velocities; the contact speeds don't suffer,
        // since dynamic bodies are measured by the velocities kept in applyForces.
        gatherContactBegins();
    }

    writePosesBack();
    // Must follow the last substep: until then `touching` still has to hold the previous step's
    // pairs. Swapping keeps the storage of both vectors.
    im.touching.swap(im.touchingNow);
    begins_.clear();
    for (const Impl::Touch& t : im.beginsNow) {
        begins_.push_back({t.a->object, t.b->object, t.speed, t.point});
    }
}

// A moving kinematic body takes its share `t` of the way from the step's start to its target;
// `first` marks the step's first substep, which starts from the step's start.
void PhysicsWorld::glideKinematicBodies(float t, bool first) {
    for (auto& owned : impl_->records) {
        Record& r = *owned;
        if (!r.body || !r.isKinematic() || !r.moving) {
            continue;
        }
        btRigidBody& b = *r.body;
        // pushPose has already put the body at its target for ray casts, so its current transform
        // is no use as a start on the first substep.
        btTransform prev = first ? r.stepStart : b.getWorldTransform();
        btTransform next;
        // Measured from the step's start, not from the current pose, so that the parts are equal:
        // with 4 substeps `t` is 0.25, 0.5, 0.75 and 1.
        next.setOrigin(r.stepStart.getOrigin().lerp(r.target.getOrigin(), t));
        next.setRotation(r.stepStart.getRotation().slerp(r.target.getRotation(), t));
        // Bullet derives a kinematic body's velocity from the way between this transform and the
        // world transform: 0.01 m in a substep of 0.005 s is 2 m/s, which is what the bodies it
        // hits feel.
        b.setInterpolationWorldTransform(prev);
        b.setWorldTransform(next);
        // Forced, because Bullet ignores a plain activate call on a kinematic body.
        b.activate(true);
    }
}

// Keeps each dynamic body's velocities from before the substep and applies its forces.
void PhysicsWorld::applyForces() {
    for (auto& owned : impl_->records) {
        Record& r = *owned;
        if (!r.body || !r.isDynamic()) {
            continue;
        }
        btRigidBody& b = *r.body;
        Rigidbody& rb = *r.rigidbody;
        r.linearBefore = b.getLinearVelocity();
        r.angularBefore = b.getAngularVelocity();
        // A body with neither force nor torque is left alone, so that it can fall asleep.
        if (rb.force_ != Vector3(0.0f) || rb.torque_ != Vector3(0.0f)) {
            b.activate(true);
            b.applyCentralForce(toBt(rb.force_));
            b.applyTorque(toBt(rb.torque_));
        }
    }
}

void PhysicsWorld::clampSpin() {
    for (auto& owned : impl_->records) {
        Record& r = *owned;
        if (!r.body || !r.isDynamic()) {
            continue;
        }
        btRigidBody& b = *r.body;
        const float cap = r.rigidbody->maxAngularVelocity();
        const btVector3 w = b.getAngularVelocity();
        const btScalar len = w.length();
        if (len > cap) {
            // Scaling keeps the axis: (0, 60, 80) has length 100 and under a cap of 50 becomes (0,
            // 30, 40).
            b.setAngularVelocity(len > 0 ? w * (cap / len) : w);
        }
    }
}

// The pairs touching after this substep; those that did not touch in the last step are begins,
// with the speed they met at (from the velocities before the substep).
void PhysicsWorld::gatherContactBegins() {
    Impl& im = *impl_;
    const int manifolds = im.dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = im.dispatcher.getManifoldByIndexInternal(m);
        const btManifoldPoint* touch = nullptr;
        for (int p = 0; p < pm->getNumContacts(); ++p) {
            const btManifoldPoint& pt = pm->getContactPoint(p);
            // Bullet also keeps points that are still a small gap apart; the distance is negative
            // once the shapes overlap. The first point close enough stands for the whole pair.
            if (pt.getDistance() <= settings_.contactDistance) {
                touch = &pt;
                break;
            }
        }
        if (touch == nullptr) {
            continue;
        }
        auto* ra = static_cast<Record*>(pm->getBody0()->getUserPointer());
        auto* rbRec = static_cast<Record*>(pm->getBody1()->getUserPointer());
        if (ra == nullptr || rbRec == nullptr) {
            continue;
        }
        // The lower serial goes first, so bodies 7 and 3 give the key (3, 7) whichever way round
        // Bullet lists them.
        Impl::PairKey key = ra->serial < rbRec->serial ? Impl::PairKey(ra->serial, rbRec->serial)
                                                       : Impl::PairKey(rbRec->serial, ra->serial);
        const auto slot = std::lower_bound(im.touchingNow.begin(), im.touchingNow.end(), key);
        if (slot != im.touchingNow.end() && *slot == key) {
            continue;
        }
        // Inserted at its sorted place, which the binary searches rely on, and before the check
        // against the last step: a lasting contact must be recorded again or it would count as new
        // in the next step.
        im.touchingNow.insert(slot, key);
        if (std::binary_search(im.touching.begin(), im.touching.end(), key)) {
            continue;
        }
        const btVector3 pa = touch->getPositionWorldOnA();
        const btVector3 pb = touch->getPositionWorldOnB();
        auto pointVelocity = [](const Record& r, const btVector3& p) {
            const btRigidBody& body = *r.body;
            if (r.isDynamic()) {
                // Velocity of the body at the contact point: spinning at (0, 0, 10) without
                // travelling, a point 0.1 below the centre moves at (1, 0, 0).
                return r.linearBefore + r.angularBefore.cross(p - body.getCenterOfMassPosition());
            }
            return body.getVelocityInLocalPoint(p - body.getCenterOfMassPosition());
        };
        const btVector3 va = pointVelocity(*ra, pa);
        const btVector3 vb = pointVelocity(*rbRec, pb);
        // Only the part along the normal counts: a relative velocity of (3, -4, 0) against the
        // normal (0, 1, 0) gives 4, and pure sliding gives 0.
        const float speed = std::fabs((va - vb).dot(touch->m_normalWorldOnB));
        im.beginsNow.push_back({ra, rbRec, speed, fromBt((pa + pb) * 0.5f)});
    }
}

// Ends the step: forces are spent, kinematic bodies stand at their targets, and the transforms
// of awake dynamic bodies take their simulated poses.
void PhysicsWorld::writePosesBack() {
    for (auto& owned : impl_->records) {
        Record& r = *owned;
        if (!r.body || r.rigidbody == nullptr) {
            continue;
        }
        Rigidbody& rb = *r.rigidbody;
        rb.force_ = Vector3(0.0f);
        rb.torque_ = Vector3(0.0f);
        r.placed = false;
        if (rb.isKinematic()) {
            if (r.moving) {
                r.body->setWorldTransform(r.target);
                r.stepStart = r.target;
                r.moving = false;
            }
            continue;
        }
        if (!r.body->isActive()) {
            continue;
        }
        // Undoes the centre of mass offset added by poseOf: an upright body at height 1.4 with its
        // centre of mass at 0.4 puts the object at 1.
        const btTransform pose = r.body->getWorldTransform() *
                                 btTransform(btQuaternion::getIdentity(), toBt(-r.centerOfMass));
        Transform& t = r.object->transform();
        t.setPosition(fromBt(pose.getOrigin()));
        t.setRotation(fromBt(pose.getRotation()));
        // Taken after both setters, so that the next pushPose doesn't mistake this write for a
        // move made by code, which would wake the body and mark it as placed.
        r.syncedVersion = t.chainVersion();
    }
}

void PhysicsWorld::settleInRestZones(float sub) {
    for (auto& owned : impl_->records) {
        Record& r = *owned;
        if (!r.body || !r.isDynamic() || !r.body->isActive()) {
            continue;
        }
        btRigidBody& b = *r.body;
        const Rigidbody& rb = *r.rigidbody;
        const btScalar lin = b.getLinearSleepingThreshold();
        const btScalar ang = b.getAngularSleepingThreshold();
        // A body pushed or placed on purpose is not at rest, however slow.
        const bool slow = !r.placed && rb.force_ == Vector3(0.0f) && rb.torque_ == Vector3(0.0f) &&
                          b.getLinearVelocity().length2() < lin * lin &&
                          b.getAngularVelocity().length2() < ang * ang;
        // Where zones overlap, the first one registered that contains the centre of mass sets the
        // delay.
        const RestZone* zone = nullptr;
        if (slow) {
            const Vector3 centre = fromBt(b.getCenterOfMassPosition());
            for (const RestZone* z : impl_->restZones) {
                if (z->contains(centre)) {
                    zone = z;
                    break;
                }
            }
        }
        if (zone == nullptr) {
            // One substep too fast, pushed or outside the zones starts the count again. Sleeping
            // bodies are skipped above and keep their time.
            r.restTime = 0.0f;
            continue;
        }
        // With substeps of 0.005 s, a delay of 0.3 s takes about 60 slow substeps in a row.
        r.restTime += sub;
        if (r.restTime >= zone->restDelay()) {
            // The remaining drift is removed so that the body doesn't carry on with it when it is
            // woken.
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.setActivationState(ISLAND_SLEEPING);
        }
    }
}

}  // namespace tenpin

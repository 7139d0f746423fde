/*
 * Keeps a record per GameObject that ties its colliders and Rigidbody to one Bullet body, and
 * answers ray casts and delivers contacts from that world. Components report their arrival, change
 * or removal here; this marks the record dirty, so several changes can share one rebuild. A ray
 * cast syncs first, then finds its way from the Bullet object back to the record through the user
 * pointer.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RestZone.h"
#include "platform/physics/Rigidbody.h"

namespace tenpin {

using bullet::fromBt;
using bullet::toBt;

PhysicsWorld::PhysicsWorld(PhysicsSettings settings)
    : settings_(settings), impl_(std::make_unique<Impl>()) {
    if (settings_.substeps < 1) {
        Log::error("physics: substeps must be at least 1; using 1");
        settings_.substeps = 1;
    }
    impl_->world.setGravity(toBt(settings_.gravity));
    // Only moving bodies get new bounds each substep; a static body moved by code gets them
    // when its new pose is applied (syncNow).
    impl_->world.setForceUpdateAllAabbs(false);
    // This is a Bullet global, not a member of the world: the PhysicsWorld constructed last sets
    // the delay for all of them.
    gDeactivationTime = settings_.sleepDelay;
}

// Bodies are taken out while the Bullet world still exists, before impl_ is destroyed.
PhysicsWorld::~PhysicsWorld() {
    for (auto& r : impl_->records) {
        impl_->removeBody(*r);
    }
}

// The runtime owns the world; the returned reference is only borrowed.
PhysicsWorld& PhysicsWorld::install(Runtime& runtime, PhysicsSettings settings) {
    auto* world = runtime.ownService<PhysicsWorld>(std::make_unique<PhysicsWorld>(settings));
    runtime.setPhysics(world);
    return *world;
}

PhysicsWorld* PhysicsWorld::current() {
    Runtime* rt = Runtime::current();
    return rt != nullptr ? rt->service<PhysicsWorld>() : nullptr;
}

int PhysicsWorld::bodyCount() const {
    return impl_->world.getNumCollisionObjects();
}

// Calling again with present true adds no duplicate and only marks the record dirty, which is how
// a changed size or material gets through.
void PhysicsWorld::colliderChanged(Collider& collider, bool present) {
    Record& r = impl_->recordFor(collider.gameObject());
    auto it = std::find(r.colliders.begin(), r.colliders.end(), &collider);
    if (present && it == r.colliders.end()) {
        // Creation order of the components, whatever the order they were enabled in.
        r.colliders.push_back(&collider);
        const auto& all = collider.gameObject().components();
        // A collider's rank is its index in the object's component list. If the second collider is
        // enabled before the first, the sort still puts the first in front, and the front one
        // gives the body its material and is the one a ray cast reports.
        auto rank = [&](Collider* c) {
            return std::find_if(all.begin(), all.end(),
                                [&](const auto& p) { return p.get() == c; }) -
                   all.begin();
        };
        std::sort(r.colliders.begin(), r.colliders.end(),
                  [&](Collider* a, Collider* b) { return rank(a) < rank(b); });
    } else if (!present && it != r.colliders.end()) {
        r.colliders.erase(it);
    }
    r.dirty = true;
    if (!present) {
        // Comes last, because the record may be gone afterwards and r must not be used again.
        impl_->dropIfEmpty(r);
    }
}

void PhysicsWorld::rigidbodyChanged(Rigidbody& body, bool present) {
    Record& r = impl_->recordFor(body.gameObject());
    if (present) {
        r.rigidbody = &body;
    } else if (r.rigidbody == &body) {
        // The velocities live in the Bullet body, so they are saved before removeBody() and kept
        // in the pending fields. A kinematic body's are not saved.
        if (body.body_ != nullptr && !body.kinematic_) {
            body.pendingVelocity_ = fromBt(body.body_->getLinearVelocity());
            body.pendingAngular_ = fromBt(body.body_->getAngularVelocity());
        }
        impl_->removeBody(r);
        r.rigidbody = nullptr;
    }
    r.dirty = true;
    if (!present) {
        impl_->dropIfEmpty(r);
    }
}

// Zones stay in the order they were reported, each listed once.
void PhysicsWorld::restZoneChanged(RestZone& zone, bool present) {
    auto& zones = impl_->restZones;
    auto it = std::find(zones.begin(), zones.end(), &zone);
    if (present && it == zones.end()) {
        zones.push_back(&zone);
    } else if (!present && it != zones.end()) {
        zones.erase(it);
    }
}

// The record is released only if it still names this Rigidbody; another one on the same object
// keeps its place. The pointer is cleared in either case.
void PhysicsWorld::forget(Rigidbody& body) {
    auto it = impl_->byObject.find(&body.gameObject());
    if (it != impl_->byObject.end() && it->second->rigidbody == &body) {
        rigidbodyChanged(body, false);
    }
    body.body_ = nullptr;
}

void PhysicsWorld::deliverContacts() {
    // Works on a copy, since a listener may run code that changes begins_ during the loop.
    const std::vector<ContactBegin> begins = begins_;
    for (const ContactBegin& c : begins) {
        for (int side = 0; side < 2; ++side) {
            GameObject* self = side == 0 ? c.a : c.b;
            GameObject* other = side == 0 ? c.b : c.a;
            // Tested again for each side, because the first side's listeners may have destroyed or
            // deactivated either object. The other object need not be active, only not destroyed.
            if (self->isDestroyed() || other->isDestroyed() || !self->activeInHierarchy()) {
                continue;
            }
            Collision collision;
            collision.gameObject = other;
            collision.relativeSpeed = c.relativeSpeed;
            collision.pointX = c.point.x;
            collision.pointY = c.point.y;
            collision.pointZ = c.point.z;
            // The list is copied so that a listener can add components without upsetting the
            // iteration. Whether each is enabled is asked just before its call, so one that an
            // earlier listener disabled is skipped.
            std::vector<Component*> listeners;
            for (const auto& comp : self->components()) {
                listeners.push_back(comp.get());
            }
            for (Component* comp : listeners) {
                if (comp->isActiveAndEnabled()) {
                    comp->onCollisionEnter(collision);
                }
            }
        }
    }
}

// An infinite maxDistance is accepted and cut to the reach below; only NaN is refused. The hit is
// written only once a body with a record is found.
bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    if (!math::isFinite(ray.origin) || !math::isFinite(ray.direction) || std::isnan(maxDistance)) {
        Log::error("physics: refused a ray cast with a non-finite origin, direction or distance");
        return false;
    }
    const float len = glm::length(ray.direction);
    if (len == 0.0f || maxDistance <= 0.0f) {
        return false;
    }
    // Applies waiting changes now, so the ray meets colliders where code has just put them and not
    // where the last step left them.
    syncNow();
    // The default of 1e30 would overflow a float once squared, so the ray ends at 1e6 at most.
    const float reach = std::min(maxDistance, 1e6f);
    // With the direction normalised, distances are world units: (0, 0, 2) with a maxDistance of 10
    // reaches 10, not 20.
    const Vector3 dir = ray.direction / len;
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = toBt(ray.origin + dir * reach);
    btCollisionWorld::ClosestRayResultCallback result(from, to);
    // GJK against convex shapes: the default cast can report a long box's face a centimetre off.
    result.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl_->world.rayTest(from, to, result);
    if (!result.hasHit()) {
        return false;
    }
    auto* r = static_cast<Record*>(result.m_collisionObject->getUserPointer());
    if (r == nullptr) {
        return false;
    }
    hit.point = fromBt(result.m_hitPointWorld);
    hit.normal = glm::normalize(fromBt(result.m_hitNormalWorld));
    // The fraction runs from 0 to 1 along the ray: 0.25 of a reach of 20 is a distance of 5.
    hit.distance = result.m_closestHitFraction * reach;
    hit.gameObject = r->object;
    hit.rigidbody = r->rigidbody;
    hit.collider = r->colliders.empty() ? nullptr : r->colliders.front();
    return true;
}

bool Physics::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    PhysicsWorld* world = PhysicsWorld::current();
    if (world == nullptr) {
        return false;
    }
    return world->raycast(ray, hit, maxDistance);
}

}  // namespace tenpin

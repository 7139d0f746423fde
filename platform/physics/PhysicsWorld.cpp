#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/LatheShape.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RestZone.h"
#include "platform/physics/Rigidbody.h"

namespace tenpin {

namespace {

using bullet::fromBt;
using bullet::toBt;

// Bullet's damping keeps (1 - d)^t of the speed after t seconds; a drag of k per second keeps
// about e^(-k t).
// The vertices of the hulls built so far, by their input points: a rack of ten pins computes
// its hull once.
using HullCache = std::map<std::vector<float>, std::vector<btVector3>>;

// Bullet's world with one change: a pair whose bounds overlap without a contact point no longer
// lets a moving kinematic body wake the body beside it (the pinsetter's deck passing over standing
// pins, a carried pin beside a lying one), nor goes to the solver. Bullet ties that to its flag for
// processing the pairs in a sorted order, which costs a sort of every pair on every substep, so
// the flag is lowered while the pairs are processed and raised for the islands.
class ContactIslandsWorld : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void performDiscreteCollisionDetection() override {
        getDispatchInfo().m_deterministicOverlappingPairs = false;
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        getDispatchInfo().m_deterministicOverlappingPairs = true;
    }
};

btScalar dampingFor(float drag) {
    return static_cast<btScalar>(1.0 - std::exp(-double(drag)));
}

btTransform poseOf(const Transform& t, const Vector3& centerOfMass) {
    btTransform pose(toBt(t.rotation()), toBt(t.position()));
    return pose * btTransform(btQuaternion::getIdentity(), toBt(centerOfMass));
}

}  // namespace

// One Bullet body: an object's colliders, and its rigid body if it has one.
struct PhysicsWorld::Record {
    GameObject* object = nullptr;
    Rigidbody* rigidbody = nullptr;
    std::vector<Collider*> colliders;
    unsigned long long serial = 0;  // creation order; keys the touching pairs
    bool dirty = true;

    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the top shape is shapes.back()
    std::unique_ptr<btRigidBody> body;
    Vector3 centerOfMass{0.0f};
    std::uint64_t syncedVersion = ~std::uint64_t(0);

    // Kinematic motion: where the last step left the body and where its transform now is.
    btTransform stepStart;
    btTransform target;
    bool moving = false;

    // Velocities before the current substep: a contact's speed is the speed it was met with,
    // not what the solver left of it.
    btVector3 linearBefore{0, 0, 0};
    btVector3 angularBefore{0, 0, 0};

    // Seconds spent below the sleep speeds inside a rest zone; kept while the body sleeps, so a
    // body that has come to rest goes back to sleep at once when a neighbour wakes it without
    // moving it.
    float restTime = 0.0f;
    bool placed = false;  // its transform was set by code for this step

    bool isDynamic() const { return rigidbody != nullptr && !rigidbody->isKinematic(); }
    bool isKinematic() const { return rigidbody != nullptr && rigidbody->isKinematic(); }
};

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    ContactIslandsWorld world{&dispatcher, &broadphase, &solver, &configuration};

    std::vector<std::unique_ptr<Record>> records;  // creation order
    std::unordered_map<GameObject*, Record*> byObject;
    unsigned long long nextSerial = 1;

    struct Touch {
        Record* a;
        Record* b;
        float speed;
        Vector3 point;
    };
    using PairKey = std::pair<unsigned long long, unsigned long long>;
    std::map<PairKey, bool> touching;     // pairs touching in the last step
    std::map<PairKey, bool> touchingNow;  // pairs touching in this step so far
    std::vector<Touch> beginsNow;
    HullCache hulls;
    std::vector<RestZone*> restZones;  // borrowed: each unregisters when disabled

    Record& recordFor(GameObject& obj) {
        auto it = byObject.find(&obj);
        if (it != byObject.end()) {
            return *it->second;
        }
        auto rec = std::make_unique<Record>();
        rec->object = &obj;
        rec->serial = nextSerial++;
        Record* raw = rec.get();
        records.push_back(std::move(rec));
        byObject[&obj] = raw;
        return *raw;
    }

    void removeBody(Record& r) {
        if (r.body) {
            world.removeRigidBody(r.body.get());
            if (r.rigidbody != nullptr) {
                r.rigidbody->body_ = nullptr;
            }
            r.body.reset();
        }
        r.shapes.clear();
    }

    // Drops a record that has nothing left to simulate.
    void dropIfEmpty(Record& r) {
        if (r.rigidbody != nullptr || !r.colliders.empty()) {
            return;
        }
        removeBody(r);
        byObject.erase(r.object);
        records.erase(std::find_if(records.begin(), records.end(),
                                   [&](const auto& p) { return p.get() == &r; }));
    }
};

namespace {

std::unique_ptr<btCollisionShape> makeShape(const ShapePart& p, HullCache& hulls) {
    switch (p.kind) {
        case ShapePart::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(p.halfExtents));
            const float smallest = std::min({p.halfExtents.x, p.halfExtents.y, p.halfExtents.z});
            box->setMargin(std::min(p.margin, smallest * 0.5f));
            return box;
        }
        case ShapePart::Kind::Sphere:
            return std::make_unique<btSphereShape>(p.radius);
        case ShapePart::Kind::Capsule: {
            const float straight = std::max(0.0f, p.height - 2.0f * p.radius);
            if (p.axis == 0)
                return std::make_unique<btCapsuleShapeX>(p.radius, straight);
            if (p.axis == 2)
                return std::make_unique<btCapsuleShapeZ>(p.radius, straight);
            return std::make_unique<btCapsuleShape>(p.radius, straight);
        }
        case ShapePart::Kind::ConvexHull: {
            std::vector<float> key;
            key.reserve(p.points.size() * 3);
            for (const Vector3& v : p.points) {
                key.insert(key.end(), {v.x, v.y, v.z});
            }
            auto cached = hulls.find(key);
            if (cached == hulls.end()) {
                // Only the hull's own vertices: the support search runs over every point.
                btConvexHullShape scratch;
                for (const Vector3& v : p.points) {
                    scratch.addPoint(toBt(v), false);
                }
                scratch.optimizeConvexHull();
                std::vector<btVector3> vertices(
                    scratch.getUnscaledPoints(),
                    scratch.getUnscaledPoints() + scratch.getNumPoints());
                cached = hulls.emplace(std::move(key), std::move(vertices)).first;
            }
            auto hull = std::make_unique<btConvexHullShape>();
            for (const btVector3& v : cached->second) {
                hull->addPoint(v, false);
            }
            hull->recalcLocalAabb();
            // Bullet's casts and contacts need some skin: half a millimetre at the least.
            hull->setMargin(std::max(p.margin, 0.0005f));
            return hull;
        }
        case ShapePart::Kind::Lathe: {
            std::vector<LatheShape::Ring> rings;
            for (const Vector2& r : p.rings) {
                rings.push_back({r.x, r.y});
            }
            auto lathe = std::make_unique<LatheShape>(std::move(rings));
            lathe->setMargin(std::max(p.margin, 0.0005f));
            return lathe;
        }
    }
    return nullptr;
}

bool isIdentity(const ShapePart& p) {
    return p.position == Vector3(0.0f) && p.rotation == Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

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
    gDeactivationTime = settings_.sleepDelay;
}

PhysicsWorld::~PhysicsWorld() {
    for (auto& r : impl_->records) {
        impl_->removeBody(*r);
    }
}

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

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->world;
}

void PhysicsWorld::colliderChanged(Collider& collider, bool present) {
    Record& r = impl_->recordFor(collider.gameObject());
    auto it = std::find(r.colliders.begin(), r.colliders.end(), &collider);
    if (present && it == r.colliders.end()) {
        // Creation order of the components, whatever the order they were enabled in.
        r.colliders.push_back(&collider);
        const auto& all = collider.gameObject().components();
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
        impl_->dropIfEmpty(r);
    }
}

void PhysicsWorld::rigidbodyChanged(Rigidbody& body, bool present) {
    Record& r = impl_->recordFor(body.gameObject());
    if (present) {
        r.rigidbody = &body;
    } else if (r.rigidbody == &body) {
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

void PhysicsWorld::restZoneChanged(RestZone& zone, bool present) {
    auto& zones = impl_->restZones;
    auto it = std::find(zones.begin(), zones.end(), &zone);
    if (present && it == zones.end()) {
        zones.push_back(&zone);
    } else if (!present && it != zones.end()) {
        zones.erase(it);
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
            r.restTime = 0.0f;
            continue;
        }
        r.restTime += sub;
        if (r.restTime >= zone->restDelay()) {
            b.setLinearVelocity(btVector3(0, 0, 0));
            b.setAngularVelocity(btVector3(0, 0, 0));
            b.setActivationState(ISLAND_SLEEPING);
        }
    }
}

void PhysicsWorld::forget(Rigidbody& body) {
    auto it = impl_->byObject.find(&body.gameObject());
    if (it != impl_->byObject.end() && it->second->rigidbody == &body) {
        rigidbodyChanged(body, false);
    }
    body.body_ = nullptr;
}

namespace {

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

// The shape of an object's colliders in its body's frame (whose origin is the centre of mass).
void PhysicsWorld::buildShape(Record& r) {
    std::vector<ShapePart> parts;
    for (Collider* c : r.colliders) {
        std::vector<ShapePart> ps = c->parts();
        parts.insert(parts.end(), ps.begin(), ps.end());
    }
    if (parts.size() == 1 && parts[0].kind == ShapePart::Kind::ConvexHull) {
        // A lone hull is moved into the body's frame point by point: no compound.
        ShapePart hull = parts[0];
        for (Vector3& point : hull.points) {
            point = hull.position + hull.rotation * point - r.centerOfMass;
        }
        hull.position = Vector3(0.0f);
        hull.rotation = math::identity();
        r.shapes.push_back(makeShape(hull, impl_->hulls));
    } else if (parts.size() == 1 && isIdentity(parts[0]) && r.centerOfMass == Vector3(0.0f)) {
        r.shapes.push_back(makeShape(parts[0], impl_->hulls));
    } else if (parts.empty() && r.centerOfMass == Vector3(0.0f)) {
        r.shapes.push_back(std::make_unique<btEmptyShape>());
    } else {
        auto compound = std::make_unique<btCompoundShape>();
        for (const ShapePart& p : parts) {
            r.shapes.push_back(makeShape(p, impl_->hulls));
            btTransform local(toBt(p.rotation), toBt(p.position - r.centerOfMass));
            compound->addChildShape(local, r.shapes.back().get());
        }
        r.shapes.push_back(std::move(compound));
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

void PhysicsWorld::simulate(float step) {
    Impl& im = *impl_;
    syncNow();
    const int n = settings_.substeps;
    const btScalar sub = step / static_cast<btScalar>(n);
    im.touchingNow.clear();
    im.beginsNow.clear();

    for (int i = 1; i <= n; ++i) {
        glideKinematicBodies(static_cast<float>(i) / static_cast<float>(n), i == 1);
        applyForces();
        im.world.stepSimulation(sub, 0, sub);
        clampSpin();
        if (!im.restZones.empty()) {
            settleInRestZones(sub);
        }
        gatherContactBegins();
    }

    writePosesBack();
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
        btTransform prev = first ? r.stepStart : b.getWorldTransform();
        btTransform next;
        next.setOrigin(r.stepStart.getOrigin().lerp(r.target.getOrigin(), t));
        next.setRotation(r.stepStart.getRotation().slerp(r.target.getRotation(), t));
        b.setInterpolationWorldTransform(prev);
        b.setWorldTransform(next);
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
        Impl::PairKey key = ra->serial < rbRec->serial ? Impl::PairKey(ra->serial, rbRec->serial)
                                                       : Impl::PairKey(rbRec->serial, ra->serial);
        if (!im.touchingNow.emplace(key, true).second) {
            continue;
        }
        if (im.touching.count(key) != 0) {
            continue;
        }
        const btVector3 pa = touch->getPositionWorldOnA();
        const btVector3 pb = touch->getPositionWorldOnB();
        auto pointVelocity = [](const Record& r, const btVector3& p) {
            const btRigidBody& body = *r.body;
            if (r.isDynamic()) {
                return r.linearBefore + r.angularBefore.cross(p - body.getCenterOfMassPosition());
            }
            return body.getVelocityInLocalPoint(p - body.getCenterOfMassPosition());
        };
        const btVector3 va = pointVelocity(*ra, pa);
        const btVector3 vb = pointVelocity(*rbRec, pb);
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
        const btTransform pose = r.body->getWorldTransform() *
                                 btTransform(btQuaternion::getIdentity(), toBt(-r.centerOfMass));
        Transform& t = r.object->transform();
        t.setPosition(fromBt(pose.getOrigin()));
        t.setRotation(fromBt(pose.getRotation()));
        r.syncedVersion = t.chainVersion();
    }
}

void PhysicsWorld::deliverContacts() {
    const std::vector<ContactBegin> begins = begins_;
    for (const ContactBegin& c : begins) {
        for (int side = 0; side < 2; ++side) {
            GameObject* self = side == 0 ? c.a : c.b;
            GameObject* other = side == 0 ? c.b : c.a;
            if (self->isDestroyed() || other->isDestroyed() || !self->activeInHierarchy()) {
                continue;
            }
            Collision collision;
            collision.gameObject = other;
            collision.relativeSpeed = c.relativeSpeed;
            collision.pointX = c.point.x;
            collision.pointY = c.point.y;
            collision.pointZ = c.point.z;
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

bool PhysicsWorld::raycast(const Ray& ray, RaycastHit& hit, float maxDistance) {
    if (!math::isFinite(ray.origin) || !math::isFinite(ray.direction) || std::isnan(maxDistance)) {
        Log::error("physics: refused a ray cast with a non-finite origin, direction or distance");
        return false;
    }
    const float len = glm::length(ray.direction);
    if (len == 0.0f || maxDistance <= 0.0f) {
        return false;
    }
    syncNow();
    const float reach = std::min(maxDistance, 1e6f);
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

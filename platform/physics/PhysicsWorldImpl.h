#pragma once
// PhysicsWorld's records and Bullet objects, shared by the world's sources (it includes Bullet:
// for this target's .cpp files only).
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Assert.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace tenpin {

namespace bullet {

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

}  // namespace bullet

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
    bullet::ContactIslandsWorld world{&dispatcher, &broadphase, &solver, &configuration};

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
    // Sorted, each pair once; vectors that keep their room from step to step.
    std::vector<PairKey> touching;     // pairs touching in the last step
    std::vector<PairKey> touchingNow;  // pairs touching in this step so far
    std::vector<Touch> beginsNow;
    bullet::HullCache hulls;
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
        const auto it = std::find_if(records.begin(), records.end(),
                                     [&](const auto& p) { return p.get() == &r; });
        TENPIN_ASSERT(it != records.end(),
                      "PhysicsWorld: a record was dropped twice; a collider or rigidbody must "
                      "tell the world it is gone once, from onDisable");
        records.erase(it);
    }
};

}  // namespace tenpin

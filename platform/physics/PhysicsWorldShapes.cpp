// The collision shapes of a record's colliders.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LatheShape.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace tenpin {

namespace {

using bullet::HullCache;
using bullet::toBt;

// Turns the shape parts reported by a record's colliders into the one Bullet shape its body is
// built with. buildShape gathers the parts and picks the plainest arrangement that can hold them,
// and makeShape builds each single part. Offsets are taken from r.centerOfMass, so rebuildBody
// sets that first and then reads the top shape from the back of r.shapes. The record owns the
// finished shapes, while the cache of hull vertices is shared by the records of the world.
std::unique_ptr<btCollisionShape> makeShape(const ShapePart& p, HullCache& hulls) {
    switch (p.kind) {
        case ShapePart::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(toBt(p.halfExtents));
            const float smallest = std::min({p.halfExtents.x, p.halfExtents.y, p.halfExtents.z});
            // The margin stays within half the thinnest half extent, so a thin box keeps a core
            // inside its skin: half extents 0.5, 0.01, 0.5 with a margin of 0.04 get 0.005.
            box->setMargin(std::min(p.margin, smallest * 0.5f));
            return box;
        }
        case ShapePart::Kind::Sphere:
            return std::make_unique<btSphereShape>(p.radius);
        case ShapePart::Kind::Capsule: {
            // Bullet measures a capsule without its round ends: height 2 and radius 0.5 leave 1 of
            // straight part. A height below two radii gives 0, which is a sphere.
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
            // The key is the exact coordinates in their given order, so the same points listed in
            // another order are computed and stored again.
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
            // The points were added without updating the bounds, so they are computed once here;
            // without this the hull would keep bounds that do not match its points.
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
    // The comparison is exact. A negated quaternion, though the same rotation, gives false and
    // merely sends the part through a compound.
    return p.position == Vector3(0.0f) && p.rotation == Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

}  // namespace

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
            // With the part at height 1, no rotation and the centre of mass at height 0.4, a point
            // at 0.2 ends at 0.8. The placement is now part of the points and so of the cache key.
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
            // The compound keeps only a plain pointer to its child, so the child has to stay in
            // r.shapes for as long as the compound is used.
            compound->addChildShape(local, r.shapes.back().get());
        }
        // Added after its children because callers take shapes.back() as the body's shape.
        r.shapes.push_back(std::move(compound));
    }
}

}  // namespace tenpin

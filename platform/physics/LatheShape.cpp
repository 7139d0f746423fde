#include "platform/physics/LatheShape.h"

#include <algorithm>
#include <cmath>

namespace tenpin {

LatheShape::LatheShape(std::vector<Ring> rings) : unscaled_(std::move(rings)) {
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    if (unscaled_.empty()) {
        unscaled_.push_back({0, 0});
    }
    for (Ring& r : unscaled_) {
        r.radius = std::max<btScalar>(r.radius, 0);
    }
    rings_ = unscaled_;
    recalcLocalAabb();
}

btVector3 LatheShape::localGetSupportingVertexWithoutMargin(const btVector3& dir) const {
    const btScalar across = std::sqrt(dir.x() * dir.x() + dir.z() * dir.z());
    const Ring* best = &rings_.front();
    btScalar bestDot = best->radius * across + best->height * dir.y();
    for (const Ring& r : rings_) {
        const btScalar d = r.radius * across + r.height * dir.y();
        if (d > bestDot) {
            bestDot = d;
            best = &r;
        }
    }
    if (across <= SIMD_EPSILON) {
        return {best->radius, best->height, 0};  // straight up or down: any point of the ring
    }
    const btScalar s = best->radius / across;
    return {dir.x() * s, best->height, dir.z() * s};
}

void LatheShape::batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* vectors,
                                                                   btVector3* supportVerticesOut,
                                                                   int numVectors) const {
    for (int i = 0; i < numVectors; ++i) {
        supportVerticesOut[i] = localGetSupportingVertexWithoutMargin(vectors[i]);
    }
}

void LatheShape::calculateLocalInertia(btScalar mass, btVector3& inertia) const {
    // A box of the bounds; the bodies that use this shape give their own inertia.
    btVector3 lo, hi;
    getCachedLocalAabb(lo, hi);
    const btVector3 e = (hi - lo) * btScalar(0.5);
    inertia.setValue(mass / 3 * (e.y() * e.y() + e.z() * e.z()),
                     mass / 3 * (e.x() * e.x() + e.z() * e.z()),
                     mass / 3 * (e.x() * e.x() + e.y() * e.y()));
}

void LatheShape::setLocalScaling(const btVector3& scaling) {
    btConvexInternalShape::setLocalScaling(scaling);
    // A solid of revolution stays one under a uniform scale across its axis.
    const btScalar across = (std::fabs(scaling.x()) + std::fabs(scaling.z())) * btScalar(0.5);
    rings_ = unscaled_;
    for (Ring& r : rings_) {
        r.height *= scaling.y();
        r.radius *= across;
    }
    recalcLocalAabb();
}

}  // namespace tenpin

#include "platform/physics/LatheShape.h"

#include <algorithm>
#include <cmath>

namespace tenpin {

namespace {

// Lane by lane, `a` where the mask is set, else `b`.
LatheShape::Lanes pick(LatheShape::LaneIndex mask, LatheShape::Lanes a, LatheShape::Lanes b) {
    using Lanes = LatheShape::Lanes;
    using LaneIndex = LatheShape::LaneIndex;
    return __builtin_bit_cast(Lanes, (__builtin_bit_cast(LaneIndex, a) & mask) |
                                         (__builtin_bit_cast(LaneIndex, b) & ~mask));
}

}  // namespace

LatheShape::LatheShape(std::vector<Ring> rings) : unscaled_(std::move(rings)) {
    m_shapeType = CUSTOM_CONVEX_SHAPE_TYPE;
    if (unscaled_.empty()) {
        unscaled_.push_back({0, 0});
    }
    for (Ring& r : unscaled_) {
        r.radius = std::max<btScalar>(r.radius, 0);
    }
    rings_ = unscaled_;
    findHullRings();
    recalcLocalAabb();
}

// A ring lies inside the hull when, at its height, the chord between a ring below it and a ring
// above it passes outside it: for every direction (radially out, up or down) one of those two
// reaches further. The margin, a ten-thousandth of the shape's size, keeps rings on the hull's
// surface (and rounding's near-ties) in the search; rings at the lowest or highest height stay,
// since straight up or down they tie and the first of them is the answer.
void LatheShape::findHullRings() {
    btScalar size = 0;
    for (const Ring& r : rings_) {
        size = std::max({size, std::fabs(r.height), r.radius});
    }
    const btScalar margin = size * btScalar(1e-4);
    std::vector<Ring> hull;
    for (size_t i = 0; i < rings_.size(); ++i) {
        const Ring& r = rings_[i];
        bool inside = false;
        for (size_t below = 0; below < rings_.size() && !inside && i > 0; ++below) {
            for (size_t above = 0; above < rings_.size() && !inside; ++above) {
                const Ring& lo = rings_[below];
                const Ring& hi = rings_[above];
                if (!(lo.height < r.height && r.height < hi.height)) {
                    continue;
                }
                const btScalar t = (r.height - lo.height) / (hi.height - lo.height);
                inside = lo.radius + (hi.radius - lo.radius) * t > r.radius + margin;
            }
        }
        if (!inside) {
            hull.push_back(r);
        }
    }
    // Whole blocks of lanes: copies of the first ring fill the last block (a copy is never the
    // first of equals).
    while (hull.size() % kLanes != 0) {
        hull.push_back(hull.front());
    }
    hullHeights_.assign(hull.size() / kLanes, Lanes{});
    hullRadii_.assign(hull.size() / kLanes, Lanes{});
    for (size_t i = 0; i < hull.size(); ++i) {
        hullHeights_[i / kLanes][i % kLanes] = hull[i].height;
        hullRadii_[i / kLanes][i % kLanes] = hull[i].radius;
    }
    hull_ = std::move(hull);
}

btVector3 LatheShape::localGetSupportingVertexWithoutMargin(const btVector3& dir) const {
    // The ring furthest along the direction, the first of equals: four rings at a time, each lane
    // keeping its furthest ring, then the best of the lanes.
    const btScalar across = std::sqrt(dir.x() * dir.x() + dir.z() * dir.z());
    const Lanes acrossLanes = Lanes{} + across;
    const Lanes upLanes = Lanes{} + dir.y();
    Lanes bestDot = hullRadii_[0] * acrossLanes + hullHeights_[0] * upLanes;
    LaneIndex best = {0, 1, 2, 3};
    LaneIndex index = best;
    for (size_t block = 1; block < hullRadii_.size(); ++block) {
        index += kLanes;
        const Lanes d = hullRadii_[block] * acrossLanes + hullHeights_[block] * upLanes;
        const LaneIndex further = d > bestDot;
        best = (index & further) | (best & ~further);
        bestDot = pick(further, d, bestDot);
    }
    // The lanes' best in two halvings: the further of two, or the earlier ring of equals.
    const auto takeFrom = [&](Lanes otherDot, LaneIndex other) {
        const LaneIndex take = (otherDot > bestDot) | ((otherDot == bestDot) & (other < best));
        best = (other & take) | (best & ~take);
        bestDot = pick(take, otherDot, bestDot);
    };
    takeFrom(__builtin_shufflevector(bestDot, bestDot, 2, 3, 0, 1),
             __builtin_shufflevector(best, best, 2, 3, 0, 1));
    takeFrom(__builtin_shufflevector(bestDot, bestDot, 1, 0, 3, 2),
             __builtin_shufflevector(best, best, 1, 0, 3, 2));
    const Ring& ring = hull_[static_cast<size_t>(best[0])];
    const btScalar radius = ring.radius;
    const btScalar height = ring.height;
    if (across <= SIMD_EPSILON) {
        return {radius, height, 0};  // straight up or down: any point of the ring
    }
    const btScalar s = radius / across;
    return {dir.x() * s, height, dir.z() * s};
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
    findHullRings();
    recalcLocalAabb();
}

}  // namespace tenpin

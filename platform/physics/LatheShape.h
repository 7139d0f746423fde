#pragma once
// The convex hull of a stack of circles about the local y axis: a solid of revolution such as a
// pin's body or head, smooth all round. Its support point is found over the rings, not over the
// points of a polygonal hull, so a contact test costs a handful of multiplications per ring; the
// search skips the rings that lie inside the hull of the others (a waist, a bulge's inner side),
// which can never be a support point. Internal to the physics module (it includes Bullet).
#include <vector>

#include <BulletCollision/CollisionShapes/btConvexInternalShape.h>

namespace tenpin {

class LatheShape : public btConvexInternalAabbCachingShape {
  public:
    struct Ring {
        btScalar height;  // along the local y axis
        btScalar radius;  // 0 for a point on the axis
    };

    // Rings in any order; at least one. Negative radii are taken as 0.
    explicit LatheShape(std::vector<Ring> rings);

    btVector3 localGetSupportingVertexWithoutMargin(const btVector3& dir) const override;
    void batchedUnitVectorGetSupportingVertexWithoutMargin(const btVector3* vectors,
                                                           btVector3* supportVerticesOut,
                                                           int numVectors) const override;
    void calculateLocalInertia(btScalar mass, btVector3& inertia) const override;
    const char* getName() const override { return "Lathe"; }
    int getNumPreferredPenetrationDirections() const override { return 0; }
    void getPreferredPenetrationDirection(int, btVector3& penetrationVector) const override {
        penetrationVector.setValue(0, 0, 0);
    }
    void setLocalScaling(const btVector3& scaling) override;

    const std::vector<Ring>& rings() const { return rings_; }

    // Four rings side by side (GCC's and Clang's vector extension: SSE on x86; lane by lane
    // where the target has no vector unit, as the web build without SIMD).
    static constexpr int kLanes = 4;
    using Lanes = btScalar __attribute__((vector_size(kLanes * sizeof(btScalar))));
    using LaneIndex = int __attribute__((vector_size(kLanes * sizeof(int))));
    static_assert(sizeof(btScalar) == sizeof(int), "a lane's index is as wide as its value");

  private:
    void findHullRings();

    std::vector<Ring> rings_;  // as given, times the local scaling
    std::vector<Ring> unscaled_;
    // The rings that can be a support point, in the order given, the first ring always among
    // them (it answers a zero direction), in blocks of four (the last filled with copies of the
    // first ring); heights and radii apart, and as rings.
    std::vector<Lanes> hullHeights_;
    std::vector<Lanes> hullRadii_;
    std::vector<Ring> hull_;
};

}  // namespace tenpin

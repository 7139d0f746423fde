#pragma once
// The convex hull of a stack of circles about the local y axis: a solid of revolution such as a
// pin's body or head, smooth all round. Its support point is found over the rings, not over the
// points of a polygonal hull, so a contact test costs a handful of multiplications per ring.
// Internal to the physics module (it includes Bullet).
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

  private:
    std::vector<Ring> rings_;  // as given, times the local scaling
    std::vector<Ring> unscaled_;
};

}  // namespace tenpin

#pragma once
// Collision shapes on a GameObject. An object with colliders and no Rigidbody is a static body
// (it still follows its transform when code moves it); with a Rigidbody the colliders form the
// moving body. Several colliders on one object make one body. Sizes are in world units: the
// transform's scale is not applied. The body's friction and restitution are those of its first
// collider's material.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/PhysicMaterial.h"

namespace tenpin {

// One primitive of a collider, in the collider's frame.
struct ShapePart {
    enum class Kind { Box, Sphere, Capsule, ConvexHull, Lathe };
    Kind kind = Kind::Box;
    Vector3 halfExtents{0.5f};    // box
    float radius = 0.5f;          // sphere, capsule
    float height = 1.0f;          // capsule: the length of the straight part plus both caps
    int axis = 1;                 // capsule: 0 x, 1 y, 2 z
    std::vector<Vector3> points;  // convex hull
    // Lathe: the convex hull of circles about the part's y axis, (height, radius) each.
    std::vector<Vector2> rings;
    float margin = 0.002f;   // convex hull, lathe and box: the skin Bullet keeps around the shape
    Vector3 position{0.0f};  // offset in the collider's frame
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class Collider : public Component {
  public:
    // Offset of the shape from the object's origin, in the object's frame.
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);
    const PhysicMaterial& material() const { return material_; }
    void setMaterial(const PhysicMaterial& m);

    // The primitives of this collider, in the object's frame (center applied).
    std::vector<ShapePart> parts() const;

    void onEnable() override;
    void onDisable() override;

  protected:
    // The primitives in the collider's own frame.
    virtual void describe(std::vector<ShapePart>& out) const = 0;
    // Rebuilds the body at the next physics step (a size or shape changed).
    void changed();

  private:
    Vector3 center_{0.0f};
    PhysicMaterial material_;
};

class BoxCollider : public Collider {
  public:
    // Full edge lengths.
    const Vector3& size() const { return size_; }
    void setSize(const Vector3& s);

  protected:
    void describe(std::vector<ShapePart>& out) const override;

  private:
    Vector3 size_{1.0f};
};

class SphereCollider : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r);

  protected:
    void describe(std::vector<ShapePart>& out) const override;

  private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  public:
    float radius() const { return radius_; }
    float height() const { return height_; }  // end to end, caps included
    int direction() const { return direction_; }
    void set(float radius, float height, int direction = 1);

  protected:
    void describe(std::vector<ShapePart>& out) const override;

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

// The convex hull of a point cloud, with a small margin (Bullet's default would grow the shape
// by 4 cm on every side). Margins under half a millimetre are used as half a millimetre.
class ConvexHullCollider : public Collider {
  public:
    const std::vector<Vector3>& points() const { return points_; }
    void setPoints(std::vector<Vector3> points, float margin = 0.002f);

  protected:
    void describe(std::vector<ShapePart>& out) const override;

  private:
    std::vector<Vector3> points_;
    float margin_ = 0.002f;
};

// Any number of primitives placed in the object's frame: a pin as a stack of hulls, a gutter as
// a row of boxes.
class CompoundCollider : public Collider {
  public:
    const std::vector<ShapePart>& shapes() const { return shapes_; }
    void setShapes(std::vector<ShapePart> shapes);
    void addShape(ShapePart part);

  protected:
    void describe(std::vector<ShapePart>& out) const override;

  private:
    std::vector<ShapePart> shapes_;
};

}  // namespace tenpin

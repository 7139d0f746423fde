#pragma once
// Position, rotation and scale of a GameObject in the parent's frame, and the parent/child tree.
// Owned by its GameObject; parents and children are borrowed pointers kept in step by the tree.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

class GameObject;

enum class Space { Self, World };

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    // World frame.
    Vector3 position() const;
    void setPosition(const Vector3& world);
    Quaternion rotation() const;
    void setRotation(const Quaternion& world);
    Vector3 eulerAngles() const;  // degrees, [0, 360)
    void setEulerAngles(const Vector3& degrees);

    // Parent's frame.
    const Vector3& localPosition() const { return localPosition_; }
    void setLocalPosition(const Vector3& local);
    const Quaternion& localRotation() const { return localRotation_; }
    void setLocalRotation(const Quaternion& local);
    Vector3 localEulerAngles() const;  // degrees, [0, 360)
    void setLocalEulerAngles(const Vector3& degrees);
    void setLocalScale(const Vector3& scale);

    // Moves by `delta`, given in the object's own axes (Space::Self) or in world axes.
    void translate(const Vector3& delta, Space space = Space::Self);
    // Rotates by Euler angles (degrees) about the object's own axes or the world axes.
    void rotate(const Vector3& eulerDegrees, Space space = Space::Self);

    Vector3 forward() const;  // +z of the object in world space
    Vector3 right() const;    // +x
    Vector3 up() const;       // +y
    Matrix4 localToWorldMatrix() const;
    Vector3 transformPoint(const Vector3& local) const;
    Vector3 inverseTransformPoint(const Vector3& world) const;
    Vector3 transformDirection(const Vector3& local) const;

    // Tree.
    Transform* parent() const { return parent_; }
    // Re-parents; with keepWorldPose the world pose is kept, otherwise the local one.
    // Refuses (logs, no change) a parent that is this transform or one of its descendants.
    void setParent(Transform* newParent, bool keepWorldPose = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* child(int index) const;
    const std::vector<Transform*>& children() const { return children_; }
    // Child by path "A/B/C" below this transform, inactive children included; nullptr if absent.
    Transform* find(std::string_view path) const;
    bool isChildOf(const Transform& ancestor) const;

    // A stamp taken from one process-wide counter on every change of this transform's local pose
    // or parent, so a later change anywhere always carries a larger stamp. The largest stamp over
    // the chain of ancestors changes whenever the world pose may have changed (used by physics).
    std::uint64_t version() const { return version_; }
    std::uint64_t chainVersion() const;

  private:
    friend class GameObject;
    friend class Runtime;
    void detachChild(Transform* c);
    void touch();

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.0f};
    Quaternion localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 localScale_{1.0f};
    std::uint64_t version_ = 0;
};

}  // namespace tenpin

#pragma once
// Queries of the current runtime's physics world.
#include "platform/core/Math.h"
#include "platform/core/Ray.h"

namespace tenpin {

class GameObject;
class Rigidbody;
class Collider;

struct RaycastHit {
    Vector3 point{0.0f};
    Vector3 normal{0.0f};
    float distance = 0.0f;
    GameObject* gameObject = nullptr;
    Rigidbody* rigidbody = nullptr;  // nullptr for a static body
    Collider* collider = nullptr;    // the body's first collider
};

class Physics {
  public:
    // The nearest collider the ray meets within maxDistance. False, with `hit` untouched, when
    // nothing is met, when the ray's direction is zero, or when there is no physics world.
    // A non-finite ray is refused with an error in the log.
    static bool raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f);
};

}  // namespace tenpin

/*
 * Holds a box and a delay, and tests whether a world point lies in the box. Each setter checks its
 * input first; a bad value is logged and the old one stays, so the stored size remains positive.
 * Enabling and disabling report the zone to the physics world when that service is found.
 */
#include "platform/physics/RestZone.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace tenpin {

namespace {

void refuse(const Component& c, const std::string& what) {
    Log::error("rest zone on \"" + c.gameObject().name() + "\": refused " + what);
}

}  // namespace

void RestZone::setSize(const Vector3& s) {
    // The finite test is needed beside the comparisons: NaN compares false with everything, so `<=
    // 0` would let it through.
    if (!math::isFinite(s) || s.x <= 0.0f || s.y <= 0.0f || s.z <= 0.0f) {
        refuse(*this, "a size that is not positive");
        return;
    }
    size_ = s;
}

void RestZone::setCenter(const Vector3& c) {
    if (!math::isFinite(c)) {
        refuse(*this, "a non-finite center");
        return;
    }
    center_ = c;
}

void RestZone::setRestDelay(float seconds) {
    if (!math::isFinite(seconds) || seconds < 0.0f) {
        refuse(*this, "a rest delay of " + std::to_string(seconds));
        return;
    }
    restDelay_ = seconds;
}

bool RestZone::contains(const Vector3& worldPoint) const {
    const Transform& t = transform();
    // In the object's frame without its scale: sizes are world units.
    const Vector3 local = glm::inverse(t.rotation()) * (worldPoint - t.position()) - center_;
    // With center (0, 1, 0) and size (2, 2, 2), a point 2 above an unturned object gives local y 2
    // - 1 = 1, equal to the half size, so it is inside.
    const Vector3 half = 0.5f * size_;
    return std::fabs(local.x) <= half.x && std::fabs(local.y) <= half.y &&
           std::fabs(local.z) <= half.z;
}

void RestZone::onEnable() {
    if (auto* w = runtime().service<PhysicsWorld>()) {
        w->restZoneChanged(*this, true);
    }
}

void RestZone::onDisable() {
    if (auto* w = runtime().service<PhysicsWorld>()) {
        w->restZoneChanged(*this, false);
    }
}

}  // namespace tenpin

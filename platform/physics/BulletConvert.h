#pragma once
// Conversions between our vectors and Bullet's, for the physics sources only (it includes
// Bullet; game code never sees it).
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace tenpin::bullet {

inline btVector3 toBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 fromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion fromBt(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}

}  // namespace tenpin::bullet

#pragma once
// Vector and rotation types of the runtime (GLM underneath) and the Euler-angle convention:
// degrees, applied z first, then x, then y (q = qy * qx * qz), read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tenpin {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4 = glm::mat4;

namespace math {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

// Rotation from Euler angles in degrees (z, then x, then y).
Quaternion euler(const Vector3& degrees);
// Euler angles in degrees, each in [0, 360), of a rotation; inverse of euler().
Vector3 eulerAngles(const Quaternion& q);
// Wraps an angle in degrees into [0, 360).
float normalizeAngle(float degrees);
// Spherical interpolation with t clamped to [0, 1], along the shorter arc.
Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
// Linear interpolation with t clamped to [0, 1].
Vector3 lerp(const Vector3& a, const Vector3& b, float t);
float lerp(float a, float b, float t);
float clamp01(float v);
// The identity rotation.
inline Quaternion identity() {
    return Quaternion(1.0f, 0.0f, 0.0f, 0.0f);
}

bool isFinite(float v);
bool isFinite(const Vector3& v);
bool isFinite(const Quaternion& q);

}  // namespace math
}  // namespace tenpin

/*
 * Converts between Euler angles in degrees and quaternions, and adds clamped interpolation and
 * finiteness checks. euler() and eulerAngles() must keep the same axis order, since the second
 * reads its angles out of the matrix that this order produces. The functions share no state.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace tenpin::math {

Quaternion euler(const Vector3& degrees) {
    const Vector3 r = degrees * kDeg2Rad;
    const Quaternion qx = glm::angleAxis(r.x, Vector3(1, 0, 0));
    const Quaternion qy = glm::angleAxis(r.y, Vector3(0, 1, 0));
    const Quaternion qz = glm::angleAxis(r.z, Vector3(0, 0, 1));
    return qy * qx * qz;
}

Vector3 eulerAngles(const Quaternion& q) {
    // R = Ry * Rx * Rz; m[col][row] in GLM's column-major layout.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float r12 = m[2][1];
    // Rounding can push the matrix element just past 1, where asin() would return NaN.
    const float sx = std::clamp(-r12, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Near x = 90 or 270 degrees cos x is close to 0, and the four elements read here all carry it
    // as a factor, so atan2() would work on noise.
    if (std::abs(sx) < 0.9999995f) {
        y = std::atan2(m[2][0], m[2][2]);  // r02, r22
        z = std::atan2(m[0][1], m[1][1]);  // r10, r11
    } else {
        // Gimbal lock: only y -/+ z is defined; put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);  // -r20, r00
    }
    return {normalizeAngle(x * kRad2Deg), normalizeAngle(y * kRad2Deg),
            normalizeAngle(z * kRad2Deg)};
}

float normalizeAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    // fmod() keeps the sign, so -30 is still -30 here and becomes 330.
    if (a < 0.0f) {
        a += 360.0f;
    }
    // A tiny negative such as -1e-9 rounds to exactly 360 in the addition above, which is outside
    // the half-open range.
    if (a >= 360.0f) {
        a = 0.0f;
    }
    return a;
}

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Quaternion slerp(const Quaternion& a, const Quaternion& b, float t) {
    return glm::normalize(glm::slerp(a, b, clamp01(t)));
}

Vector3 lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * clamp01(t);
}
float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}

bool isFinite(float v) {
    return std::isfinite(v);
}
bool isFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool isFinite(const Quaternion& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

}  // namespace tenpin::math

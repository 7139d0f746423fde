#include "platform/render/PlanarMirror.h"

#include <glm/geometric.hpp>

#include "platform/core/Transform.h"

namespace tenpin::mirror {

Vector4 planeOf(const Transform& transform, bool normalIsForward) {
    const Vector3 n = glm::normalize(normalIsForward ? transform.forward() : transform.up());
    return {n, -glm::dot(n, transform.position())};
}

Vector3 reflectPoint(const Vector4& plane, const Vector3& point) {
    const Vector3 n(plane);
    return point - 2.0f * (glm::dot(n, point) + plane.w) * n;
}

Matrix4 reflectionMatrix(const Vector4& plane) {
    const float a = plane.x, b = plane.y, c = plane.z, d = plane.w;
    Matrix4 m(1.0f);  // column-major: m[column][row]
    m[0] = Vector4(1.0f - 2.0f * a * a, -2.0f * a * b, -2.0f * a * c, 0.0f);
    m[1] = Vector4(-2.0f * a * b, 1.0f - 2.0f * b * b, -2.0f * b * c, 0.0f);
    m[2] = Vector4(-2.0f * a * c, -2.0f * b * c, 1.0f - 2.0f * c * c, 0.0f);
    m[3] = Vector4(-2.0f * a * d, -2.0f * b * d, -2.0f * c * d, 1.0f);
    return m;
}

Vector4 cameraSpacePlane(const Matrix4& worldToCamera, const Vector4& worldPlane, float offset,
                         float side) {
    const Vector3 n(worldPlane);
    const Vector3 onPlane = -worldPlane.w * n + n * offset;
    const Vector3 p(worldToCamera * Vector4(onPlane, 1.0f));
    const Vector3 cn = glm::normalize(Vector3(worldToCamera * Vector4(n, 0.0f))) * side;
    return {cn, -glm::dot(p, cn)};
}

Matrix4 obliqueProjection(const Matrix4& projection, const Vector4& cameraPlane) {
    // Lengyel's oblique near plane, for a projection whose clip w is the camera-space z (left-
    // handed, depth -1 to 1): the corner of the view frustum farthest from the plane stays on
    // the far plane, the near plane becomes the given one.
    const auto sgn = [](float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); };
    Matrix4 m = projection;
    const Matrix4 inv = glm::inverse(projection);
    const Vector4 corner = inv * Vector4(sgn(cameraPlane.x), sgn(cameraPlane.y), 1.0f, 1.0f);
    const Vector4 c = cameraPlane * (2.0f / glm::dot(cameraPlane, corner));
    // The third row becomes c - (fourth row); the fourth row of an LH projection is (0, 0, 1, 0).
    const Vector4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const Vector4 row2 = c - row3;
    m[0][2] = row2.x;
    m[1][2] = row2.y;
    m[2][2] = row2.z;
    m[3][2] = row2.w;
    return m;
}

}  // namespace tenpin::mirror

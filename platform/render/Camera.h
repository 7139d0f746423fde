#pragma once
// A perspective camera on its object: the lens, the matrices the renderer draws with, and the
// conversions between world points and screen pixels (drawable pixels, origin bottom-left,
// y up). Camera space is left-handed like the world: x right, y up, z forward, the object's +z.
// Works headless: the pixel size is the Screen's (virtual 1080 x 1920) unless overridden.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ray.h"

namespace tenpin {

class Camera : public Component {
  public:
    Camera();
    ~Camera() override;

    // Out-of-range values are used clamped (logged once per camera): the field of view to
    // [0.01, 179], the near plane to at least 1e-4, the far plane to at least near + 1e-3.
    float fieldOfView = 60.0f;     // vertical, degrees
    float nearClipPlane = 0.3f;    // metres in front of the camera
    float farClipPlane = 1000.0f;  // metres in front of the camera
    // What the GLES renderer clears to (sRGB, opaque) and which renderer layers it draws.
    Vector4 backgroundColor{0.05f, 0.05f, 0.07f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu;

    // The first active and enabled camera on an active object tagged "MainCamera", in the
    // objects' creation order, or nullptr.
    static Camera* main();

    // The size in pixels the camera draws to: the Screen's unless overridden.
    int pixelWidth() const;
    int pixelHeight() const;
    // Overrides the Screen's size for this camera; a size below one pixel is refused (logged).
    void setPixelSize(int widthPixels, int heightPixels);
    void clearPixelSize();
    // Width over height.
    float aspect() const;

    // Camera space to clip space (glm::perspectiveLH_NO: depth -1 at near, 1 at far).
    Matrix4 projectionMatrix() const;
    // World to camera space: the inverse of the camera's world position and rotation (its
    // scale is ignored).
    Matrix4 worldToCameraMatrix() const;

    // x, y: the pixel the world point projects to; z: its distance in front of the camera
    // along the forward axis, world units, negative behind. Behind the camera x and y are the
    // pinhole's mirror image, so check z first; a point in the camera's own plane projects as
    // if a hair in front of it.
    Vector3 worldToScreenPoint(const Vector3& world) const;
    // The inverse: the world point at pixel (x, y) and distance z in front of the camera.
    Vector3 screenToWorldPoint(const Vector3& screen) const;
    // The ray from the camera's position through pixel (x, y), unit direction; the z of a
    // 3-vector is ignored. Pixels off the screen give rays outside the view; a pixel that is not
    // finite is refused (logged) and gives a ray with a zero direction, which hits nothing.
    Ray screenPointToRay(const Vector2& pixel) const;
    Ray screenPointToRay(const Vector3& pixel) const;

  private:
    struct Lens {
        float fovRadians;
        float tanHalfFov;
        float nearPlane;
        float farPlane;
    };
    Lens lens() const;
    // Camera-space direction (z = 1) through a pixel.
    Vector3 directionThrough(const Vector2& pixel) const;

    int overrideWidth_ = 0;  // 0: use the Screen's size
    int overrideHeight_ = 0;
    mutable bool warnedLens_ = false;
};

}  // namespace tenpin

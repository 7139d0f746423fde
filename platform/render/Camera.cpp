/*
 * Converts between world space and screen pixels and finds the camera the game draws with. Lens
 * settings pass through lens(), which makes them usable before the projection or a ray is
 * computed, so both directions agree on the same values. Pixel size comes from an override or else
 * the screen, and the aspect follows from it. Cameras register themselves in a shared list when
 * constructed and leave it when destroyed; main() searches that list, so creation, destruction and
 * lookup belong on one thread.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"

namespace tenpin {
namespace {

// The limits keep the tangent of half the angle above zero and finite: at 179 degrees it is about
// 114.6, and at 180 it would have no finite value.
constexpr float kMinFov = 0.01f;
constexpr float kMaxFov = 179.0f;
constexpr float kMinNear = 1e-4f;
constexpr float kMinDepthRange = 1e-3f;
// Camera-space depth below which a point counts as in the camera's plane.
constexpr float kMinDepth = 1e-6f;

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

// Every camera that exists, in no particular order (cameras live on the main thread).
std::vector<Camera*>& liveCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}

}  // namespace

Camera::Camera() {
    liveCameras().push_back(this);
}

Camera::~Camera() {
    // Without this the list would keep a dangling pointer that main() follows on its next call.
    std::erase(liveCameras(), this);
}

Camera* Camera::main() {
    // Asked every frame: the few cameras first; the objects' order matters only among several.
    Runtime* const current = Runtime::current();
    Camera* found = nullptr;
    int candidates = 0;
    for (Camera* c : liveCameras()) {
        // The list spans all runtimes, so cameras of any but the current one are skipped.
        if (c->isActiveAndEnabled() && &c->runtime() == current) {
            const GameObject& obj = c->gameObject();
            if (!obj.isDestroyed() && obj.tag() == "MainCamera" && obj.activeInHierarchy()) {
                found = c;
                ++candidates;
            }
        }
    }
    // None gives nullptr and one is the answer itself; the tag search below is needed only to
    // settle the order among several.
    if (candidates <= 1) {
        return found;
    }
    for (GameObject* obj : GameObject::findGameObjectsWithTag("MainCamera")) {
        for (Camera* c : obj->getComponents<Camera>()) {
            if (c->isActiveAndEnabled()) {
                return c;
            }
        }
    }
    return nullptr;
}

int Camera::pixelWidth() const {
    return overrideWidth_ > 0 ? overrideWidth_ : Screen::width();
}
int Camera::pixelHeight() const {
    return overrideHeight_ > 0 ? overrideHeight_ : Screen::height();
}

// Both sides are replaced together or not at all; a refused call leaves the earlier size in force.
void Camera::setPixelSize(int widthPixels, int heightPixels) {
    if (widthPixels < 1 || heightPixels < 1) {
        Log::error("Camera::setPixelSize: refused a size below one pixel");
        return;
    }
    overrideWidth_ = widthPixels;
    overrideHeight_ = heightPixels;
}

void Camera::clearPixelSize() {
    // Zero stands for no override, so both sizes follow the screen again.
    overrideWidth_ = 0;
    overrideHeight_ = 0;
}

float Camera::aspect() const {
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Camera::Lens Camera::lens() const {
    // Non-finite values are replaced before the clamp, because NaN compares false with both limits
    // and would pass through it.
    const float fov = std::clamp(finiteOr(fieldOfView, 60.0f), kMinFov, kMaxFov);
    const float nearPlane = std::max(finiteOr(nearClipPlane, 0.3f), kMinNear);
    // Depends on the corrected near plane, so the order matters: near 5 and far 2 give a far plane
    // of 5.001.
    const float farPlane = std::max(finiteOr(farClipPlane, 1000.0f), nearPlane + kMinDepthRange);
    // The fields keep the values they were given; only the returned lens is corrected. NaN differs
    // from everything, so it is caught here too. The flag limits this to one line per camera, as
    // lens() runs with every projection and ray.
    if (!warnedLens_ &&
        (fov != fieldOfView || nearPlane != nearClipPlane || farPlane != farClipPlane)) {
        warnedLens_ = true;
        Log::error("Camera on \"" + gameObject().name() + "\": field of view " +
                   std::to_string(fieldOfView) + ", clip planes " + std::to_string(nearClipPlane) +
                   " to " + std::to_string(farClipPlane) + " are out of range; using " +
                   std::to_string(fov) + ", " + std::to_string(nearPlane) + " to " +
                   std::to_string(farPlane));
    }
    const float fovRadians = fov * math::kDeg2Rad;
    return {fovRadians, std::tan(fovRadians * 0.5f), nearPlane, farPlane};
}

Matrix4 Camera::projectionMatrix() const {
    const Lens l = lens();
    // Left-handed, with depth mapped to -1 to 1: +z points ahead of the camera, which
    // directionThrough() relies on as well.
    return glm::perspectiveLH_NO(l.fovRadians, aspect(), l.nearPlane, l.farPlane);
}

Matrix4 Camera::worldToCameraMatrix() const {
    // Only position and rotation enter the pose, so a scale on the object does not distort the
    // view.
    const Matrix4 pose = glm::translate(Matrix4(1.0f), transform().position()) *
                         glm::mat4_cast(transform().rotation());
    return glm::inverse(pose);
}

Vector3 Camera::worldToScreenPoint(const Vector3& world) const {
    const Vector4 eye = worldToCameraMatrix() * Vector4(world, 1.0f);
    const Vector4 clip = projectionMatrix() * eye;
    // clip.w is the camera-space depth; keep it off zero so the result stays finite.
    const float w = std::abs(clip.w) < kMinDepth ? kMinDepth : clip.w;
    const Vector2 ndc = Vector2(clip.x, clip.y) / w;
    const Vector2 size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    // Maps -1 to 1 onto 0 to the size, with y growing upwards: on a width of 1920, the centre 0
    // becomes 960.
    const Vector2 pixel = (ndc + 1.0f) * 0.5f * size;
    // z is the depth in world units along the view axis. It is negative behind the camera, where x
    // and y come out mirrored, so check it before using them.
    return {pixel.x, pixel.y, eye.z};
}

// Gives a camera-space vector with z of exactly 1, not unit length, so scaling it by a depth lands
// on that depth. At 90 degrees and 800 x 400 pixels, the corner (800, 400) gives (2, 1, 1).
Vector3 Camera::directionThrough(const Vector2& pixel) const {
    const Lens l = lens();
    const Vector2 size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    const Vector2 ndc = pixel / size * 2.0f - 1.0f;
    return {ndc.x * l.tanHalfFov * aspect(), ndc.y * l.tanHalfFov, 1.0f};
}

Vector3 Camera::screenToWorldPoint(const Vector3& screen) const {
    // screen.z is depth along the view axis, not distance from the camera. For the corner (2, 1,
    // 1), a depth of 10 gives (20, 10, 10); a depth of 0 gives the camera's position for any
    // finite pixel.
    const Vector3 eye = directionThrough(Vector2(screen)) * screen.z;
    return transform().position() + transform().rotation() * eye;
}

Ray Camera::screenPointToRay(const Vector2& pixel) const {
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) {
        Log::error("Camera::screenPointToRay: refused a pixel that is not finite");
        // The zero direction tells the caller that the pixel was refused; other rays have unit
        // length.
        return Ray{transform().position(), Vector3(0.0f)};
    }
    const Vector3 direction = transform().rotation() * directionThrough(pixel);
    return Ray{transform().position(), glm::normalize(direction)};
}

Ray Camera::screenPointToRay(const Vector3& pixel) const {
    // The z of `pixel` is dropped, so it has no effect on the ray.
    return screenPointToRay(Vector2(pixel));
}

}  // namespace tenpin

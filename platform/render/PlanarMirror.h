#pragma once
// A planar mirror: a surface the GLES renderer shows the scene reflected in. The renderer draws
// the scene once more from the camera's mirror image into a texture and shows it on every
// active renderer whose object carries an enabled component that is a MirrorSettingsSource,
// mixed by the surface material's reflectivity.
//
// The settings, as the renderer reads them:
//   maximumPerPixelLights  the number of point lights the reflected picture is lit by (the
//                          strongest first; directional and ambient lights always count)
//   textureSize            the reflection texture's height in pixels (its width follows the
//                          aspect ratio); 16 to 4096
//   clipPlaneOffset        metres along the mirror's normal: the reflected picture leaves out
//                          what lies below the mirror plane lifted by this much
//   farClipPlane           the reflected camera's far plane, metres
//   reflectLayers          renderer layers drawn in the reflection
//   addFlareLayer          kept for the scene; the renderer draws no lens flares
//   normalIsForward        the mirror's normal is its object's forward axis (+z) when true,
//                          its up axis (+y) when false
//   aspectRatio            width over height of the reflection texture; 0 or less: the camera's
//   mirrorRecursion        when true other mirror surfaces show in a mirror's reflection (with
//                          their own colour, not a second reflection); when false they are left
//                          out. A mirror never shows in its own reflection.
#include <cstdint>

#include "platform/core/Math.h"

namespace tenpin {

class Transform;

struct MirrorSettings {
    int maximumPerPixelLights = 2;
    int textureSize = 768;
    float clipPlaneOffset = 0.07f;
    float farClipPlane = 1000.0f;
    std::uint32_t reflectLayers = 0xffffffffu;
    bool addFlareLayer = false;
    bool normalIsForward = true;
    float aspectRatio = 0.0f;
    bool mirrorRecursion = false;
};

// Implemented by a component whose object's renderer is a mirror surface.
class MirrorSettingsSource {
  public:
    virtual ~MirrorSettingsSource() = default;
    virtual MirrorSettings mirrorSettings() const = 0;
};

namespace mirror {

// The mirror plane of an object: (n, d) with n the unit world normal and n . p + d = 0 for the
// points p on the plane through the object's position.
Vector4 planeOf(const Transform& transform, bool normalIsForward);
// The world point's mirror image in the plane.
Vector3 reflectPoint(const Vector4& plane, const Vector3& point);
// The world-to-world reflection in the plane (a determinant of -1: it turns the winding of
// every triangle, so the renderer swaps its front faces while drawing through it).
Matrix4 reflectionMatrix(const Vector4& plane);
// The plane lifted by `offset` along its normal, in the space of `worldToCamera`; `side` -1
// turns it round.
Vector4 cameraSpacePlane(const Matrix4& worldToCamera, const Vector4& worldPlane, float offset,
                         float side = 1.0f);
// `projection` (glm::perspectiveLH_NO form) with its near plane replaced by `cameraPlane`
// (camera space, the kept side positive): points on the plane map to depth -1 and points on the
// kept side stay inside the depth range (the oblique near plane).
Matrix4 obliqueProjection(const Matrix4& projection, const Vector4& cameraPlane);

}  // namespace mirror
}  // namespace tenpin

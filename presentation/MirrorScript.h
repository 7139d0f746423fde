#pragma once
// The settings of the planar mirror on its object: the platform's mirror renderer reads them
// (platform/render/PlanarMirror.h says what each one does there). No behaviour of its own; put
// it on the object whose renderer is the mirror surface.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/render/PlanarMirror.h"

namespace tenpin {

class MirrorScript : public Component, public MirrorSettingsSource {
  public:
    std::int32_t MaximumPerPixelLights = 2;
    std::int32_t TextureSize = 768;
    float ClipPlaneOffset = 0.07f;
    float FarClipPlane = 1000.0f;
    std::uint32_t ReflectLayers = 0xffffffffu;  // every layer
    bool AddFlareLayer = false;
    bool NormalIsForward = true;
    float AspectRatio = 0.0f;
    bool MirrorRecursion = false;

    MirrorSettings mirrorSettings() const override {
        return {MaximumPerPixelLights, TextureSize,   ClipPlaneOffset,
                FarClipPlane,          ReflectLayers, AddFlareLayer,
                NormalIsForward,       AspectRatio,   MirrorRecursion};
    }
};

}  // namespace tenpin

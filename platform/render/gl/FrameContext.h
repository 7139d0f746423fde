#pragma once
// What every pass of the GLES renderer reads of the frame being drawn, and the stats it adds to.
// Internal to platform/render/gl/.
#include "platform/core/Math.h"
#include "platform/render/SceneRenderer.h"

namespace tenpin::gl {

class GpuResources;

struct FrameContext {
    const RenderOptions& options;
    RenderStats& stats;
    GpuResources& resources;
    long long frame = 0;
    bool software = false;  // the GL rasterizes on the CPU
    int maxTextureSize = 2048;
    // The main view's pixels per radian up the middle of its picture, at the render scale.
    float mainPixelsPerRadian = 1.0f;
    Vector3 background{0.0f};  // the reflection targets' clear colour

    // The mirror's picture and the probe's faces: sRGB, which the GL encodes and decodes; on a
    // software GL, which pays for that at every texel, a linear format holding the sRGB bytes
    // the shader encodes and decodes itself (as the material textures are stored there).
    bool reflectionsSrgb() const { return !software; }
};

}  // namespace tenpin::gl

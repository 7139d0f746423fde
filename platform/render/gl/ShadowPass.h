#pragma once
// The key light's shadow map: a depth texture drawn from the light over its shadow box, kept
// from frame to frame and drawn again only where the plan (plan::shadowDirtyRegions) says.
// Internal to platform/render/gl/; needs the renderer's GL context current.
#include <vector>

#include "platform/render/ShadowPlan.h"
#include "platform/render/gl/FrameContext.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GpuResources.h"
#include "platform/render/gl/SurfaceDrawer.h"

namespace tenpin::gl {

class ShadowPass {
  public:
    bool build();
    // Deletes the program and the map.
    void release();
    // Drops the map (a new one is drawn whole).
    void releaseTarget();

    // Brings the map up to date for the frame's key light, or drops it when there is none, the
    // options turn shadows off or the light casts none.
    void run(const plan::Frame& frame, FrameContext& context, SurfaceDrawer& drawer);
    // The map as the other passes sample it (none when this frame has no map).
    void describe(PassPictures& out) const;

  private:
    void drawRegions(const std::vector<plan::PixelRect>& dirty,
                     const std::vector<plan::ShadowCaster>& casters, FrameContext& context,
                     SurfaceDrawer& drawer);
    void drawCasters(const std::vector<plan::ShadowCaster>& casters, const plan::PixelRect& region,
                     RenderStats& stats);

    DepthProgram depth_;
    ShadowTarget target_;
    // The map as it stands: drawn with lightViewProj_, holding these casters.
    bool kept_ = false;
    bool ready_ = false;  // drawn for this frame
    std::vector<plan::ShadowCaster> casters_;
    Matrix4 lightViewProj_{1.0f};
    float biasDepth_ = 0.0f;
};

}  // namespace tenpin::gl

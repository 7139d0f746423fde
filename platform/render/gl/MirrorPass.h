#pragma once
// The mirror picture: the scene drawn from the camera's mirror image in the nearest mirror
// surface, with an oblique near plane at the mirror, into a texture the main view shows on that
// surface. Only the part of the picture the mirror covers on the screen is drawn. Internal to
// platform/render/gl/; needs the renderer's GL context current.
#include "platform/render/FramePlan.h"
#include "platform/render/gl/FrameContext.h"
#include "platform/render/gl/GpuResources.h"
#include "platform/render/gl/SurfaceDrawer.h"

namespace tenpin {
class Camera;
}

namespace tenpin::gl {

class MirrorPass {
  public:
    void releaseTarget() { target_.release(); }
    // Forgets the picture (a frame starts without one).
    void clear() { pictured_ = {}; }
    // Draws the picture of `mirror` as `camera` sees it on a `w` x `h` drawable; none when the
    // camera is behind the mirror, the mirror is off the screen or there is no target.
    void run(const plan::Frame& frame, const plan::DrawItem& mirror, const Camera& camera, int w,
             int h, const PassPictures& pictures, FrameContext& context, SurfaceDrawer& drawer);
    // The picture as the main view samples it (none when none was drawn this frame).
    void describe(PassPictures& out) const;

  private:
    RenderTarget target_;
    plan::Pictured pictured_;
};

}  // namespace tenpin::gl

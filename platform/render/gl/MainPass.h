#pragma once
// The main view: the scene as the main camera sees it, lit and tone-mapped, into a target of
// the renderer's own at the render scale (multisampled and resolved where the GL offers it),
// since the window has no depth buffer. StretchPass then puts it over the window. Internal to
// platform/render/gl/; needs the renderer's GL context current.
#include "platform/render/FramePlan.h"
#include "platform/render/gl/FrameContext.h"
#include "platform/render/gl/GpuResources.h"
#include "platform/render/gl/SurfaceDrawer.h"

namespace tenpin {
class Camera;
}

namespace tenpin::gl {

// The main view as drawn: the single-sample picture to stretch over the window, if any.
struct MainPicture {
    const RenderTarget* source = nullptr;  // null: drawn on the window itself, or lost
    int width = 0, height = 0;             // of the picture drawn
    bool drawnSmaller = false;             // at a render scale below 1
};

class MainPass {
  public:
    void releaseTargets();
    // Where the GL can render in the window's byte order, the scene target takes it.
    void preferBgra() { sceneFormat_ = ColorFormat::Bgra8; }

    // Draws the view of `camera` at `scene`'s size for a `w` x `h` window, with `maxSamples`
    // samples at most.
    MainPicture run(const plan::Frame& frame, const Camera& camera, int w, int h, PixelSize scene,
                    int maxSamples, const PassPictures& pictures, FrameContext& context,
                    SurfaceDrawer& drawer);

  private:
    bool ensureSceneTarget(int w, int h);
    // The multisampled picture resolved into a single-sample copy; false (the window bound)
    // when that cannot be made.
    bool resolve(int w, int h);

    RenderTarget multisampled_;
    RenderTarget resolved_;  // single-sample copy of it
    RenderTarget scene_;     // the main view single-sample, at the render scale
    ColorFormat sceneFormat_ = ColorFormat::Rgba8;
    bool windowDrawWarned_ = false;
};

}  // namespace tenpin::gl

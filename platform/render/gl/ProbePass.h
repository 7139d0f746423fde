#pragma once
// The reflection probe's cube map: the scene captured round the probe when a capture is due
// (first, on a new size, after its refresh interval, sooner once it moved), a later capture
// spread over frames a few faces at a time while the cube keeps the older faces. Internal to
// platform/render/gl/; needs the renderer's GL context current.
#include "platform/render/FramePlan.h"
#include "platform/render/gl/FrameContext.h"
#include "platform/render/gl/GpuResources.h"
#include "platform/render/gl/SurfaceDrawer.h"

namespace tenpin {
class ReflectionProbe;
}

namespace tenpin::gl {

class ProbePass {
  public:
    // Drops the cube (the next capture is made whole).
    void releaseTarget();
    // Captures the faces due this frame, drawn with `pictures` (the shadow map); drops the cube
    // when the options turn reflections off or the frame has no probe.
    void run(const plan::Frame& frame, const PassPictures& pictures, FrameContext& context,
             SurfaceDrawer& drawer);
    // The cube as the later passes sample it.
    void describe(PassPictures& out) const;

  private:
    // Whether a capture starts this frame (the target made ready for it).
    bool startCapture(const ReflectionProbe& probe, int size, FrameContext& context);
    plan::View faceView(const ReflectionProbe& probe, const FrameContext& context) const;

    CubeTarget target_;
    bool ready_ = false;
    float intensity_ = 1.0f;
    Vector3 capturedAt_{1e30f};
    long long capturedFrame_ = -1000000;
    int capturedSize_ = 0;
    int captureFace_ = 0;  // the next face of the capture under way; 0: none under way
    Vector3 captureAt_{0.0f};
    int captureSize_ = 0;
};

}  // namespace tenpin::gl

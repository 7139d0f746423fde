/*
 * Draws the scene into the six faces of a cube map round a reflection probe and hands the cube to
 * later passes. A frame's run either starts a capture through startCapture or goes on with the one
 * under way, whose position and size stay fixed in captureAt_ and captureSize_. Only when the
 * sixth face is drawn is ready_ set and the last capture's position, frame and size recorded, so
 * the test for a new capture compares against a finished one. Later passes read the result through
 * describe after run.
 */
#include "platform/render/gl/ProbePass.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/ReflectionProbe.h"

namespace tenpin::gl {

namespace {

// The cube map's faces as GL samples them: +x, -x, +y, -y, +z, -z, each with the directions
// its s and t coordinates grow along, and the way it faces.
const Vector3 kFaces[6][3] = {
    {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
    {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
    {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};

}  // namespace

// Resetting captureFace_ gives up a half-made capture, and with ready_ false the next one is due
// at once and draws all six faces in one run.
void ProbePass::releaseTarget() {
    target_.release();
    ready_ = false;
    captureFace_ = 0;
}

void ProbePass::describe(PassPictures& out) const {
    out.probeReady = ready_;
    out.probeCube = target_.cube;
    out.probeIntensity = intensity_;
}

bool ProbePass::startCapture(const ReflectionProbe& probe, int size, FrameContext& context) {
    const Vector3 at = probe.transform().position();
    const long long since = context.frame - capturedFrame_;
    const bool moved = glm::distance(at, capturedAt_) > 1e-3f;
    // Frames are counted from the end of the last capture. With a refreshInterval of 60 and a
    // movingRefreshInterval of 5, a still probe is due after 60 frames and a moved one after 5.
    // Intervals below 1 count as 1.
    const bool due = !ready_ || size != capturedSize_ ||
                     (moved && since >= std::max(1, probe.movingRefreshInterval)) ||
                     since >= std::max(1, probe.refreshInterval);
    if (!due) {
        return false;
    }
    // Clearing ready_ makes run draw six faces in this frame rather than spread them at the new
    // size.
    if (size != target_.size) {
        ready_ = false;
    }
    const ColorFormat format =
        context.reflectionsSrgb() ? ColorFormat::Srgb8Alpha8 : ColorFormat::Rgba8;
    // On failure captureFace_ stays 0 and ready_ is false, so the next run tries again.
    if (!target_.ensure(size, format)) {
        ready_ = false;
        return false;
    }
    // Held for the whole capture: a probe that moves between frames would otherwise give faces
    // seen from different points.
    captureAt_ = at;
    captureSize_ = size;
    return true;
}

plan::View ProbePass::faceView(const ReflectionProbe& probe, const FrameContext& context) const {
    plan::View v;
    // The far plane is kept at least 0.01 beyond the near one, so the projection never divides by
    // a zero depth range.
    const float nearPlane = std::max(probe.nearClipPlane, 1e-3f);
    v.projection = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, nearPlane,
                                         std::max(probe.farClipPlane, nearPlane + 1e-2f));
    v.eye = captureAt_;
    v.mask = probe.cullingMask;
    v.outputLinear = true;
    v.clipOn = probe.clipBelow;
    // The plane gives y - clipHeight for a world point: at a height of 2, a point at y = 3 gives 1
    // and one at y = 1 gives -1.
    v.clipPlane = Vector4(0.0f, 1.0f, 0.0f, -probe.clipHeight);
    v.viewport =
        Vector4(0.0f, 0.0f, static_cast<float>(captureSize_), static_cast<float>(captureSize_));
    v.detail = plan::detailOf(captureSize_, v.projection, context.mainPixelsPerRadian);
    return v;
}

void ProbePass::run(const plan::Frame& f, const PassPictures& pictures, FrameContext& context,
                    SurfaceDrawer& drawer) {
    if (!context.options.reflections || f.probe == nullptr) {
        ready_ = false;
        return;
    }
    const ReflectionProbe& probe = *f.probe;
    intensity_ = std::max(probe.intensity, 0.0f);
    const int size = std::clamp(probe.resolution, 16, std::min(1024, context.maxTextureSize));
    // startCapture is asked only between captures, so a changed resolution takes effect with the
    // next capture.
    if (captureFace_ == 0 && !startCapture(probe, size, context)) {
        return;
    }
    // A first capture is made whole; later ones may spread over frames, the cube keeping the
    // older faces meanwhile.
    const int faces = ready_ ? std::clamp(probe.facesPerFrame, 1, 6) : 6;
    plan::View v = faceView(probe, context);
    PassPictures own = pictures;
    describe(own);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glViewport(0, 0, captureSize_, captureSize_);
    const Vector3& bg = context.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    // With facesPerFrame at 4, a later capture draws faces 0 to 3 in one frame and 4 and 5 in the
    // next, where the second condition ends the loop.
    for (int done = 0; done < faces && captureFace_ < 6; ++done) {
        const int face = captureFace_++;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                               static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                               target_.cube, 0);
        v.view = plan::basisView(captureAt_, kFaces[face][0], kFaces[face][1], kFaces[face][2]);
        // glClear leaves the depth buffer alone while depth writes are masked off.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawer.drawScene(f, v, own, context);
    }
    context.stats.probeCaptured = true;
    if (captureFace_ == 6) {
        captureFace_ = 0;
        ready_ = true;
        capturedAt_ = captureAt_;
        capturedFrame_ = context.frame;
        capturedSize_ = captureSize_;
    }
}

}  // namespace tenpin::gl

#include "platform/render/gl/MainPass.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

namespace tenpin::gl {

void MainPass::releaseTargets() {
    multisampled_.release();
    resolved_.release();
    scene_.release();
}

// The single-sample target of the main view, in the format chosen at start; RGBA when the GL
// cannot render into BGRA after all.
bool MainPass::ensureSceneTarget(int w, int h) {
    if (scene_.ensure(w, h, 0, sceneFormat_, true)) {
        return true;
    }
    if (sceneFormat_ == ColorFormat::Rgba8) {
        return false;
    }
    Log::info("renderer: no BGRA scene target; RGBA instead");
    sceneFormat_ = ColorFormat::Rgba8;
    return scene_.ensure(w, h, 0, sceneFormat_, true);
}

bool MainPass::resolve(int w, int h) {
    // The same format as the samples, as a multisampled blit needs; the window's may differ.
    if (!resolved_.ensure(w, h, 0, ColorFormat::Rgba8, true)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, multisampled_.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved_.framebuffer);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    return true;
}

MainPicture MainPass::run(const plan::Frame& f, const Camera& camera, int w, int h, PixelSize scene,
                          int maxSamples, const PassPictures& pictures, FrameContext& context,
                          SurfaceDrawer& drawer) {
    const int sw = scene.width, sh = scene.height;
    context.stats.sceneWidth = sw;
    context.stats.sceneHeight = sh;
    const int samples = std::min(std::max(context.options.msaaSamples, 0), maxSamples);
    // The window has no depth buffer (GameWindow): the scene is drawn into a target of its own
    // and copied over the window.
    const RenderTarget* target = nullptr;
    if (samples > 0 && multisampled_.ensure(sw, sh, samples, ColorFormat::Rgba8, false)) {
        target = &multisampled_;
    } else if (ensureSceneTarget(sw, sh)) {
        target = &scene_;
    } else if (!windowDrawWarned_) {
        Log::error(
            "renderer: no target for the scene; it is drawn on the window, which has no "
            "depth buffer");
        windowDrawWarned_ = true;
    }
    MainPicture out;
    out.drawnSmaller = (sw != w || sh != h) && target != nullptr;
    out.width = out.drawnSmaller ? sw : w;
    out.height = out.drawnSmaller ? sh : h;
    glBindFramebuffer(GL_FRAMEBUFFER, target != nullptr ? target->framebuffer : 0);
    glViewport(0, 0, out.width, out.height);
    // The main view writes sRGB-encoded colour itself: the background goes in as it is given.
    const Vector4& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    plan::View v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.eye = camera.transform().position();
    v.mask = camera.cullingMask;
    v.reflections = context.options.reflections;
    v.viewport = Vector4(0.0f, 0.0f, static_cast<float>(out.width), static_cast<float>(out.height));
    const int before = context.stats.drawCalls;
    drawer.drawScene(f, v, pictures, context);
    context.stats.mainDrawCalls = context.stats.drawCalls - before;
    if (target == &multisampled_) {
        target = resolve(out.width, out.height) ? &resolved_ : nullptr;
    }
    out.source = target;
    return out;
}

}  // namespace tenpin::gl

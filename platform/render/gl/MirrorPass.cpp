#include "platform/render/gl/MirrorPass.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarMirror.h"

namespace tenpin::gl {

namespace {

// The mirrored camera, and the picture's size in pixels.
struct MirrorLens {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    int width = 0, height = 0;
};

MirrorLens mirrorLens(const MirrorSettings& s, const Vector4& plane, const Camera& camera, int w,
                      int h, const FrameContext& context) {
    MirrorLens lens;
    lens.view = camera.worldToCameraMatrix() * mirror::reflectionMatrix(plane);
    // The camera's own lens with the mirror's far plane (a glm::perspectiveLH_NO matrix keeps
    // its near and far planes in its third column).
    Matrix4 projection = camera.projectionMatrix();
    const float nearPlane = -projection[3][2] / (projection[2][2] + 1.0f);
    const float farPlane = std::max(s.farClipPlane, nearPlane + 1e-3f);
    projection[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    projection[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    lens.projection = mirror::obliqueProjection(
        projection, mirror::cameraSpacePlane(lens.view, plane, s.clipPlaneOffset));
    // The picture is looked up at the main view's pixels: a scene drawn smaller needs it no
    // larger than that either.
    const float scale = renderScaleFor(context.options, context.software);
    const int largest = std::min(4096, context.maxTextureSize);
    lens.height = std::clamp(
        static_cast<int>(std::lround(static_cast<float>(s.textureSize) * scale)), 16, largest);
    const float aspect =
        s.aspectRatio > 0.0f ? s.aspectRatio : static_cast<float>(w) / static_cast<float>(h);
    lens.width = std::clamp(static_cast<int>(std::lround(static_cast<float>(lens.height) * aspect)),
                            16, largest);
    return lens;
}

// Normalised coordinates of a part of a tw x th picture's pixels to -1..1: times a
// view-projection, the view-projection of that part of the picture alone.
Matrix4 cropOf(const plan::PixelRect& part, int tw, int th) {
    const float x0 = 2.0f * static_cast<float>(part.x0) / static_cast<float>(tw) - 1.0f;
    const float x1 = 2.0f * static_cast<float>(part.x1) / static_cast<float>(tw) - 1.0f;
    const float y0 = 2.0f * static_cast<float>(part.y0) / static_cast<float>(th) - 1.0f;
    const float y1 = 2.0f * static_cast<float>(part.y1) / static_cast<float>(th) - 1.0f;
    Matrix4 crop(1.0f);
    crop[0][0] = 2.0f / (x1 - x0);
    crop[1][1] = 2.0f / (y1 - y0);
    crop[3][0] = -(x1 + x0) / (x1 - x0);
    crop[3][1] = -(y1 + y0) / (y1 - y0);
    return crop;
}

plan::View mirrorView(const plan::DrawItem& item, const MirrorLens& lens, const Vector4& plane,
                      const Vector3& eye, const plan::PixelRect& part,
                      const FrameContext& context) {
    const MirrorSettings& s = item.mirrorSettings;
    const int tw = lens.width, th = lens.height;
    plan::View v;
    v.view = lens.view;
    v.projection = lens.projection;
    v.cull = cropOf(part, tw, th) * lens.projection * lens.view;
    v.scissor =
        Vector4(static_cast<float>(part.x0), static_cast<float>(part.y0),
                static_cast<float>(part.x1 - part.x0), static_cast<float>(part.y1 - part.y0));
    v.eye = mirror::reflectPoint(plane, eye);
    v.mask = s.reflectLayers;
    v.maxPointLights = std::max(0, s.maximumPerPixelLights);
    v.outputLinear = true;
    v.mirrorsAsSurfaces = s.mirrorRecursion;
    v.skip = &item;
    v.viewport = Vector4(0.0f, 0.0f, static_cast<float>(tw), static_cast<float>(th));
    v.detail = plan::detailOf(th, lens.projection, context.mainPixelsPerRadian);
    return v;
}

}  // namespace

void MirrorPass::describe(PassPictures& out) const {
    out.mirrorPicture = target_.color;
    out.pictured = pictured_;
}

void MirrorPass::run(const plan::Frame& f, const plan::DrawItem& item, const Camera& camera, int w,
                     int h, const PassPictures& pictures, FrameContext& context,
                     SurfaceDrawer& drawer) {
    const MirrorSettings& s = item.mirrorSettings;
    const Vector4 plane = mirror::planeOf(item.renderer->transform(), s.normalIsForward);
    const Vector3 eye = camera.transform().position();
    if (glm::dot(Vector3(plane), eye) + plane.w <= 0.0f) {
        return;  // the camera is behind the mirror
    }
    const MirrorLens lens = mirrorLens(s, plane, camera, w, h, context);
    const ColorFormat format =
        context.reflectionsSrgb() ? ColorFormat::Srgb8Alpha8 : ColorFormat::Rgba8;
    if (!target_.ensure(lens.width, lens.height, 0, format, true)) {
        return;
    }
    // The picture is looked up where the mirror is on the screen: only that part is drawn
    // (with room for the glossy smear along the view), and what lies outside it is left out.
    Vector4 covered;
    if (!plan::screenRect(camera.projectionMatrix() * camera.worldToCameraMatrix(), item,
                          covered)) {
        return;
    }
    constexpr float kSmear = 0.07f;  // of the picture's height, more than the shader's spread
    covered.y = std::max(-1.0f, covered.y - 2.0f * kSmear);
    covered.w = std::min(1.0f, covered.w + 2.0f * kSmear);
    const plan::PixelRect part = plan::toPixels(covered, lens.width, lens.height, 2);
    if (part.empty()) {
        return;
    }
    const plan::View v = mirrorView(item, lens, plane, eye, part, context);
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glViewport(0, 0, lens.width, lens.height);
    const Vector3& bg = context.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    drawer.drawScene(f, v, pictures, context);
    pictured_ = {&item, plane};
    ++context.stats.mirrors;
}

}  // namespace tenpin::gl

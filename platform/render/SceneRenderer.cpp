#include "platform/render/SceneRenderer.h"

// The frame: the plan (platform/render/FramePlan.h) gathered from the loaded scenes, then the
// passes of platform/render/gl/ in order: the shadow map, the probe, the mirror picture, the
// main view and its stretch over the window.

#include <GLES3/gl3.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/render/FramePlan.h"
#include "platform/render/gl/FrameContext.h"
#include "platform/render/gl/GpuResources.h"
#include "platform/render/gl/MainPass.h"
#include "platform/render/gl/MirrorPass.h"
#include "platform/render/gl/ProbePass.h"
#include "platform/render/gl/ShadowPass.h"
#include "platform/render/gl/StretchPass.h"
#include "platform/render/gl/SurfaceDrawer.h"

namespace tenpin {

namespace {

// Frames a mesh or texture may go undrawn before its GPU copy is released.
constexpr long long kKeepFrames = 300;

// The frame's meshes as uploaded (uploading them now where needed).
class UploadedMeshes : public plan::MeshSource {
  public:
    UploadedMeshes(gl::GpuResources& resources, long long frame)
        : resources_(resources), frame_(frame) {}
    const plan::MeshBounds* mesh(const std::shared_ptr<Mesh>& mesh) override {
        return resources_.mesh(mesh, frame_);
    }

  private:
    gl::GpuResources& resources_;
    long long frame_;
};

}  // namespace

struct SceneRenderer::Impl {
    RenderOptions options;
    RenderStats stats;
    bool ready = false;
    int maxSamples = 0;
    int maxTextureSize = 2048;
    long long frame = 0;
    bool software = false;        // the GL rasterizes on the CPU
    bool forcedSoftware = false;  // the software tier whatever the name says
    bool nameMasked = false;
    gl::GpuResources resources;
    gl::SurfaceDrawer surfaces;
    gl::ShadowPass shadow;
    gl::ProbePass probe;
    gl::MirrorPass mirror;
    gl::MainPass main;
    gl::StretchPass stretch;

    void drawFrame(Camera& camera, Runtime& rt, int w, int h);
    void releaseTargets();
};

void SceneRenderer::Impl::drawFrame(Camera& camera, Runtime& rt, int w, int h) {
    const Vector3 eye = camera.transform().position();
    plan::Frame f;
    UploadedMeshes meshes(resources, frame);
    plan::gather(rt, eye, meshes, f);
    gl::FrameContext context{options, stats, resources, frame, software, maxTextureSize};
    // Linear for an sRGB target; as given (sRGB) where the shader encodes (reflectionsSrgb).
    const Vector3 given(camera.backgroundColor);
    context.background =
        software ? glm::clamp(given, Vector3(0.0f), Vector3(1.0f)) : plan::linear(given);
    const PixelSize scene = scaledSize(w, h, renderScaleFor(options, software));
    context.mainPixelsPerRadian =
        std::max(0.5f * static_cast<float>(scene.height) * camera.projectionMatrix()[1][1], 1e-3f);
    mirror.clear();
    gl::PassPictures pictures;
    shadow.run(f, context, surfaces);
    shadow.describe(pictures);
    probe.run(f, pictures, context, surfaces);
    probe.describe(pictures);
    if (options.reflections) {
        // One mirror picture a frame: the nearest mirror surface facing the camera.
        if (const plan::DrawItem* nearest = plan::nearestMirror(f, camera.cullingMask, eye)) {
            mirror.run(f, *nearest, camera, w, h, pictures, context, surfaces);
        }
    }
    mirror.describe(pictures);
    const gl::MainPicture picture =
        main.run(f, camera, w, h, scene, maxSamples, pictures, context, surfaces);
    if (picture.source != nullptr) {
        stretch.run(picture, w, h, software, surfaces);
    }
    mirror.clear();
}

void SceneRenderer::Impl::releaseTargets() {
    main.releaseTargets();
    mirror.releaseTarget();
    shadow.releaseTarget();
    probe.releaseTarget();
}

// ---- the renderer -----------------------------------------------------------------------

namespace {

bool hasExtension(std::string_view name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, i));
        if (e != nullptr && name == e) {
            return true;
        }
    }
    return false;
}

}  // namespace

#if defined(__EMSCRIPTEN__)
static std::string unmaskedWebGlRenderer() {
    char* text = reinterpret_cast<char*>(static_cast<std::intptr_t>(EM_ASM_INT({
        const gl = GL.currentContext && GL.currentContext.GLctx;
        const info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        const name = info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL) || "") : "";
        return name ? allocateUTF8(name) : 0;
    })));
    std::string name = text != nullptr ? text : "";
    std::free(text);
    return name;
}
#endif

bool isSoftwareRenderer(std::string_view glRenderer) {
    for (const std::string_view name : {"llvmpipe", "softpipe", "SwiftShader"}) {
        if (glRenderer.find(name) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

float renderScaleFor(const RenderOptions& options, bool software) {
    const float scale = software ? options.softwareRenderScale : options.renderScale;
    return std::isnan(scale) ? 1.0f : std::clamp(scale, 0.25f, 1.0f);
}

PixelSize scaledSize(int drawableWidth, int drawableHeight, float scale) {
    const auto scaled = [&](int side) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(side) * scale)));
    };
    return {scaled(std::max(drawableWidth, 1)), scaled(std::max(drawableHeight, 1))};
}

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}

SceneRenderer::~SceneRenderer() {
    if (impl_->ready) {
        shutdown();
    }
}

bool SceneRenderer::init(const RenderOptions& options) {
    impl_->options = options;
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::string name = rendererName != nullptr ? rendererName : "";
#if defined(__EMSCRIPTEN__)
    // A browser masks the renderer ("WebKit WebGL"); the unmasked one, where it is given, names
    // the rasterizer behind the page (SwiftShader on a machine without a GPU).
    if (const std::string unmasked = unmaskedWebGlRenderer(); !unmasked.empty()) {
        name = unmasked;
    } else {
        impl_->nameMasked = true;
    }
#endif
    impl_->software = impl_->forcedSoftware || isSoftwareRenderer(name);
    // The plain variant now, so that a shader that does not build shows at once.
    if (!impl_->surfaces.build(impl_->software) || !impl_->shadow.build()) {
        Log::error("renderer: no shaders; the 3D scene is not drawn");
        return false;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &impl_->maxSamples);
    if (impl_->software) {
        // A software rasterizer pays for every sample and every texel in time: multisampling
        // doubles its frame, and textures are decoded the cheap way.
        Log::info(
            "renderer: " + name +
            " draws in software; no multisampling, textures decoded by the shader, the scene at "
            "render scale " +
            std::to_string(renderScaleFor(options, true)));
        impl_->maxSamples = 0;
        impl_->resources.setSampling(gl::TextureSampling::Cheap);
        // The scene in the window's byte order: the copy over the window is cheaper.
        if (hasExtension("GL_EXT_texture_format_BGRA8888")) {
            impl_->main.preferBgra();
        }
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl_->maxTextureSize);
    impl_->maxTextureSize = std::max(impl_->maxTextureSize, 64);
    impl_->stretch.build();
    impl_->ready = true;
    return true;
}

void SceneRenderer::setOptions(const RenderOptions& options) {
    impl_->options = options;
}

const RenderOptions& SceneRenderer::options() const {
    return impl_->options;
}

bool SceneRenderer::softwareTier() const {
    return impl_->software;
}

bool SceneRenderer::rendererNameMasked() const {
    return impl_->nameMasked;
}

bool SceneRenderer::takeSoftwareTier() {
    if (!impl_->ready || impl_->software) {
        return false;
    }
    const RenderOptions options = impl_->options;
    shutdown();
    impl_->forcedSoftware = true;
    if (!init(options)) {
        Log::error("renderer: could not be built again at the software tier");
        return false;
    }
    return true;
}

const RenderStats& SceneRenderer::lastStats() const {
    return impl_->stats;
}

void SceneRenderer::render(int drawableWidth, int drawableHeight) {
    Impl& r = *impl_;
    r.stats = {};
    ++r.frame;
    const int w = std::max(drawableWidth, 1);
    const int h = std::max(drawableHeight, 1);
    Runtime* rt = Runtime::current();
    Camera* camera = rt != nullptr ? Camera::main() : nullptr;
    if (!r.ready || camera == nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    r.drawFrame(*camera, *rt, w, h);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(0);
    r.surfaces.forgetProgram();
    glBindVertexArray(0);
    for (GLenum unit : {GL_TEXTURE3, GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0}) {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    if (r.frame % 60 == 0) {
        r.resources.collect(r.frame, kKeepFrames);
    }
}

void SceneRenderer::shutdown() {
    Impl& r = *impl_;
    r.resources.clear();
    r.releaseTargets();
    r.surfaces.release();
    r.shadow.release();
    r.stretch.release();
    r.ready = false;
}

Bitmap readDrawable(int drawableWidth, int drawableHeight) {
    Bitmap image;
    image.width = std::max(drawableWidth, 1);
    image.height = std::max(drawableHeight, 1);
    const size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<std::uint8_t> bottomUp(row * static_cast<size_t>(image.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    image.rgba.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y) {
        std::memcpy(image.rgba.data() + row * static_cast<size_t>(y),
                    bottomUp.data() + row * static_cast<size_t>(image.height - 1 - y), row);
    }
    for (size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;  // the window's alpha is not part of the picture
    }
    return image;
}

}  // namespace tenpin

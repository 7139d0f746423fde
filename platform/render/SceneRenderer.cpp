#include "platform/render/SceneRenderer.h"

// Sections:
//   gathering   the frame's renderers, lights, probe and mirrors from the loaded scenes
//   views       one camera's matrices and what it draws
//   drawing     the shared draw loop of every pass
//   passes      shadow map, probe capture, mirror pictures, main view and the present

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

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GlShaders.h"
#include "platform/render/GpuResources.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PlanarMirror.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Texture.h"

namespace tenpin {

namespace {

// Frames a mesh or texture may go undrawn before its GPU copy is released.
constexpr long long kKeepFrames = 300;

float srgbToLinear(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

Vector3 linear(const Vector4& srgb) {
    return {srgbToLinear(srgb.r), srgbToLinear(srgb.g), srgbToLinear(srgb.b)};
}
Vector3 linear(const Vector3& srgb) {
    return {srgbToLinear(srgb.r), srgbToLinear(srgb.g), srgbToLinear(srgb.b)};
}

bool inMask(std::uint32_t mask, int layer) {
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

// --- gathering ---

struct DrawItem {
    const MeshRenderer* renderer = nullptr;
    const gl::GpuMesh* mesh = nullptr;  // as the main camera sees it; the shadow map's too
    // The renderer's mesh and its distant form (null: none), and where the object stands, for a
    // pass that shows it smaller than the main view does.
    const gl::GpuMesh* nearMesh = nullptr;
    const gl::GpuMesh* farMesh = nullptr;
    Vector3 position{0.0f};
    float distantFrom = 0.0f;
    Matrix4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    Vector3 center{0.0f};  // of the mesh's bounds, world; for sorting and culling
    float radius = 0.0f;   // world
    bool translucent = false;
    bool mirror = false;
    MirrorSettings mirrorSettings;
};

struct PointLight {
    Vector3 position;
    Vector3 color;  // linear, times the intensity
    float range;
    float wrap;
    float strength;  // for choosing the strongest
};

struct FrameLights {
    Vector3 ambientSky{0.0f};
    Vector3 ambientGround{0.0f};
    const Light* key = nullptr;
    Vector3 keyDir{0.0f, 1.0f, 0.0f};  // toward the light
    Vector3 keyColor{0.0f};
    std::vector<PointLight> points;  // strongest first
};

struct Frame {
    std::vector<DrawItem> items;
    FrameLights lights;
    const ReflectionProbe* probe = nullptr;
};

// --- views ---

struct View {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 eye{0.0f};
    std::uint32_t mask = 0xffffffffu;
    int maxPointLights = gl::kMaxPointLights;
    bool outputLinear = false;  // a reflection's target (reflectionFormat), not tone-mapped
    bool reflections = false;   // surfaces show the mirror picture or the probe
    bool mirrorsAsSurfaces = true;
    const DrawItem* skip = nullptr;  // the mirror whose picture is being drawn
    bool clipOn = false;
    Vector4 clipPlane{0.0f};
    Vector4 viewport{0.0f};
    // Only this part of the target is drawn (x, y, width, height in pixels; a width of 0: all
    // of it), and `cull` is then the view-projection of that part alone, for leaving out what
    // lies outside it.
    Vector4 scissor{0.0f};
    Matrix4 cull{1.0f};
    // Its pixels per radian over the main view's: a pass that shows things smaller draws their
    // distant meshes from nearer.
    float detail = 1.0f;
};

// The mesh a pass draws of an item: the distant form from the distance it shows from in the
// main view, times the pass's detail.
const gl::GpuMesh* meshIn(const DrawItem& item, const Vector3& eye, float detail) {
    if (item.farMesh == nullptr || glm::distance(item.position, eye) < item.distantFrom * detail) {
        return item.nearMesh;
    }
    return item.farMesh;
}

// The planes of a view's frustum (Gribb and Hartmann), pointing in, from its view-projection.
struct Frustum {
    explicit Frustum(const Matrix4& m) {
        const Vector4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
        for (int i = 0; i < 3; ++i) {
            const Vector4 row(m[0][i], m[1][i], m[2][i], m[3][i]);
            planes[2 * i] = w + row;
            planes[2 * i + 1] = w - row;
        }
    }
    // Whether any of the sphere may be inside.
    bool touches(const Vector3& center, float radius) const {
        for (const Vector4& p : planes) {
            if (glm::dot(Vector3(p), center) + p.w < -radius * glm::length(Vector3(p))) {
                return false;
            }
        }
        return true;
    }
    Vector4 planes[6];
};

// A view matrix from a basis that may be a mirror image (the cube map's faces).
Matrix4 basisView(const Vector3& eye, const Vector3& right, const Vector3& up,
                  const Vector3& forward) {
    Matrix4 m(1.0f);
    m[0] = Vector4(right.x, up.x, forward.x, 0.0f);
    m[1] = Vector4(right.y, up.y, forward.y, 0.0f);
    m[2] = Vector4(right.z, up.z, forward.z, 0.0f);
    m[3] = Vector4(-glm::dot(right, eye), -glm::dot(up, eye), -glm::dot(forward, eye), 1.0f);
    return m;
}

// The corners of an item's bounding box, world.
void boxCorners(const DrawItem& item, Vector3 (&out)[8]) {
    const Vector3 c = item.mesh->boundsCenter;
    const Vector3 e = item.mesh->boundsHalfExtents;
    for (int i = 0; i < 8; ++i) {
        const Vector3 local =
            c + Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        out[i] = Vector3(item.model * Vector4(local, 1.0f));
    }
}

// The part of a view's picture an item's box covers, in normalised device coordinates (x0, y0,
// x1, y1, within -1 to 1); false when it covers none. The box's edges are cut at the near
// plane, so a box reaching behind the camera still gives the part in front.
bool screenRect(const Matrix4& viewProj, const DrawItem& item, Vector4& rect) {
    Vector3 corners[8];
    boxCorners(item, corners);
    Vector4 clip[8];
    for (int i = 0; i < 8; ++i) {
        clip[i] = viewProj * Vector4(corners[i], 1.0f);
    }
    Vector2 lo(1e30f), hi(-1e30f);
    const auto add = [&](const Vector4& p) {
        const Vector2 ndc = glm::clamp(Vector2(p) / p.w, Vector2(-1.0f), Vector2(1.0f));
        lo = glm::min(lo, ndc);
        hi = glm::max(hi, ndc);
    };
    // Distance inside the near plane (z >= -w), kept a hair away from w = 0.
    const auto inside = [](const Vector4& p) { return std::min(p.z + p.w, p.w - 1e-5f); };
    for (int a = 0; a < 8; ++a) {
        const float da = inside(clip[a]);
        if (da >= 0.0f) {
            add(clip[a]);
        }
        for (int bit = 1; bit < 8; bit <<= 1) {
            const int b = a | bit;
            if (b == a) {
                continue;
            }
            const float db = inside(clip[b]);
            if ((da < 0.0f) != (db < 0.0f)) {
                add(glm::mix(clip[a], clip[b], da / (da - db)));
            }
        }
    }
    if (lo.x > hi.x || lo.y > hi.y || lo.x >= 1.0f || lo.y >= 1.0f || hi.x <= -1.0f ||
        hi.y <= -1.0f) {
        return false;
    }
    rect = Vector4(lo, hi);
    return true;
}

// A box of pixels, x0 and y0 in, x1 and y1 out.
struct PixelRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    bool overlaps(const PixelRect& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
    void unite(const PixelRect& o) {
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

// Normalised device coordinates to the pixels of a w x h target, grown by `margin` pixels and
// kept inside it.
PixelRect toPixels(const Vector4& ndc, int w, int h, int margin) {
    PixelRect r;
    r.x0 = std::max(0, static_cast<int>(std::floor((ndc.x * 0.5f + 0.5f) * w)) - margin);
    r.y0 = std::max(0, static_cast<int>(std::floor((ndc.y * 0.5f + 0.5f) * h)) - margin);
    r.x1 = std::min(w, static_cast<int>(std::ceil((ndc.z * 0.5f + 0.5f) * w)) + margin);
    r.y1 = std::min(h, static_cast<int>(std::ceil((ndc.w * 0.5f + 0.5f) * h)) + margin);
    return r;
}

// A caster as the shadow map holds it.
struct ShadowCaster {
    const MeshRenderer* renderer = nullptr;
    const gl::GpuMesh* mesh = nullptr;
    Matrix4 model{1.0f};
    PixelRect rect;  // what of the map it may cover
};

}  // namespace

struct SceneRenderer::Impl {
    RenderOptions options;
    RenderStats stats;
    bool ready = false;
    int maxSamples = 0;
    int maxTextureSize = 2048;
    long long frame = 0;

    // The surface program's variants, built when first drawn with.
    gl::SurfaceProgram programs[gl::kVariantCount];
    bool failed[gl::kVariantCount] = {};
    const gl::SurfaceProgram* program = nullptr;  // in use
    // The pass being drawn.
    long long passId = 0;
    const View* passView = nullptr;
    const FrameLights* passLights = nullptr;
    bool passShadow = false;
    gl::DepthProgram depth;
    gl::CopyProgram copy;  // the scene drawn smaller onto the window
    gl::GpuResources resources;
    gl::RenderTarget mainTarget;     // multisampled
    gl::RenderTarget resolveTarget;  // single-sample copy of it
    gl::RenderTarget sceneTarget;    // the main view single-sample, at the render scale
    gl::ColorFormat sceneFormat = gl::ColorFormat::Rgba8;
    bool windowDrawWarned = false;
    gl::RenderTarget mirrorTarget;
    gl::ShadowTarget shadowTarget;
    bool software = false;        // the GL rasterizes on the CPU
    bool forcedSoftware = false;  // the software tier whatever the name says
    bool nameMasked = false;
    int drawsSinceFlush = 0;  // items drawn since the last flush (software GL only)
    // The shadow map as it stands: drawn with lightViewProj, holding these casters.
    bool shadowKept = false;
    std::vector<ShadowCaster> shadowCasters;
    gl::CubeTarget probeTarget;
    Matrix4 lightViewProj{1.0f};
    float shadowBiasDepth = 0.0f;
    bool shadowReady = false;
    bool probeReady = false;
    Vector3 probeCapturedAt{1e30f};
    long long probeCapturedFrame = -1000000;
    int probeCapturedSize = 0;
    int captureFace = 0;  // the next face of the capture under way; 0: none under way
    Vector3 captureAt{0.0f};
    int captureSize = 0;
    float probeIntensity = 1.0f;
    // The main view's pixels per radian up the middle of its picture, at the render scale.
    float mainPixelsPerRadian = 1.0f;
    const DrawItem* pictured = nullptr;  // the mirror whose picture this frame holds
    Vector4 picturedPlane{0.0f};         // its plane: (n, d), n . p + d > 0 in front
    Vector3 background{0.0f};            // the reflection targets' clear colour

    // What the passes draw; `eye`: the main camera's position, which picks distant meshes.
    void gather(Runtime& rt, const Vector3& eye, Frame& out);
    void gatherLights(const std::vector<const Light*>& lights, FrameLights& out);
    const gl::SurfaceProgram* use(unsigned variant);
    void applyPass(const gl::SurfaceProgram& program);
    void bindPassTextures(const View& view);
    void drawItems(const Frame& frame, const View& view, bool translucentPass);
    void drawItem(const DrawItem& item, const View& view);
    void submitted();
    void shadowPass(const Frame& frame);
    void drawShadowCasters(const std::vector<ShadowCaster>& casters, const PixelRect& region);
    void probePass(const Frame& frame);
    void mirrorPass(const Frame& frame, const DrawItem& mirror, const Camera& camera, int w, int h);
    // `scene`: the main view's size at the render scale.
    void mainPass(const Frame& frame, const Camera& camera, int w, int h, PixelSize scene);
    bool ensureSceneTarget(int w, int h);
    void setSurfaceState(bool mirrored);
    void drawScene(const Frame& frame, const View& view);
    void releaseTargets();
    // The mirror's picture and the probe's faces: sRGB, which the GL encodes and decodes; on a
    // software GL, which pays for that at every texel, a linear format holding the sRGB bytes
    // the shader encodes and decodes itself (as the material textures are stored there).
    gl::ColorFormat reflectionFormat() const {
        return software ? gl::ColorFormat::Rgba8 : gl::ColorFormat::Srgb8Alpha8;
    }
    // A pass's detail (View::detail): a picture of this height drawn through this projection.
    float detailOf(int pictureHeight, const Matrix4& projection) const {
        return 0.5f * static_cast<float>(pictureHeight) * projection[1][1] / mainPixelsPerRadian;
    }
};

// ---- gathering --------------------------------------------------------------------------

void SceneRenderer::Impl::gather(Runtime& rt, const Vector3& eye, Frame& out) {
    std::vector<const Light*> lights;
    for (Scene* scene : rt.loadedScenes()) {
        for (const auto& owned : scene->objects()) {
            GameObject& obj = *owned;
            if (obj.isDestroyed() || !obj.activeInHierarchy()) {
                continue;
            }
            const MirrorSettingsSource* mirror = nullptr;
            for (const auto& c : obj.components()) {
                if (!c->isActiveAndEnabled()) {
                    continue;
                }
                if (const auto* light = dynamic_cast<const Light*>(c.get())) {
                    lights.push_back(light);
                } else if (const auto* probe = dynamic_cast<const ReflectionProbe*>(c.get())) {
                    if (out.probe == nullptr) {
                        out.probe = probe;
                    }
                } else if (const auto* source =
                               dynamic_cast<const MirrorSettingsSource*>(c.get())) {
                    mirror = mirror == nullptr ? source : mirror;
                }
            }
            for (const auto& c : obj.components()) {
                const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
                if (r == nullptr || !r->isActiveAndEnabled() || !r->mesh()) {
                    continue;
                }
                DrawItem item;
                item.renderer = r;
                item.nearMesh = resources.mesh(r->mesh(), frame);
                if (item.nearMesh == nullptr) {
                    continue;
                }
                if (r->distantMesh) {
                    item.farMesh = resources.mesh(r->distantMesh, frame);
                }
                item.position = obj.transform().position();
                item.distantFrom = r->distantFrom;
                const gl::GpuMesh* mesh = meshIn(item, eye, 1.0f);
                item.mesh = mesh;
                item.model = obj.transform().localToWorldMatrix();
                item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
                item.center = Vector3(item.model * Vector4(mesh->boundsCenter, 1.0f));
                const glm::mat3 axes(item.model);
                item.radius =
                    mesh->boundsRadius *
                    std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
                for (const Material& m : r->materials()) {
                    item.translucent = item.translucent || m.color().a < 0.999f;
                }
                if (mirror != nullptr) {
                    item.mirror = true;
                    item.mirrorSettings = mirror->mirrorSettings();
                }
                out.items.push_back(item);
            }
        }
    }
    gatherLights(lights, out.lights);
}

void SceneRenderer::Impl::gatherLights(const std::vector<const Light*>& lights, FrameLights& out) {
    for (const Light* l : lights) {
        if (l->type == LightType::Directional && l->shadows) {
            out.key = l;
            break;
        }
    }
    for (const Light* l : lights) {
        const float intensity = std::max(l->intensity, 0.0f);
        switch (l->type) {
            case LightType::Ambient:
                out.ambientSky += linear(l->color) * intensity;
                out.ambientGround += linear(l->groundColor) * intensity;
                break;
            case LightType::Directional:
                if (out.key == nullptr) {
                    out.key = l;
                }
                break;
            case LightType::Point: {
                const Vector3 c = linear(l->color) * intensity;
                out.points.push_back({l->transform().position(), c, std::max(l->range, 1e-3f),
                                      std::clamp(l->wrap, 0.0f, 1.0f), c.r + c.g + c.b});
                break;
            }
        }
    }
    if (out.key != nullptr) {
        out.keyDir = -glm::normalize(out.key->transform().forward());
        out.keyColor = linear(out.key->color) * std::max(out.key->intensity, 0.0f);
    }
    std::stable_sort(
        out.points.begin(), out.points.end(),
        [](const PointLight& a, const PointLight& b) { return a.strength > b.strength; });
}

// ---- drawing ----------------------------------------------------------------------------

void SceneRenderer::Impl::setSurfaceState(bool mirrored) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise on the screen in the left-handed frame; a mirrored view turns
    // every winding round.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

const gl::SurfaceProgram* SceneRenderer::Impl::use(unsigned variant) {
    gl::SurfaceProgram& p = programs[variant];
    if (p.id == 0) {
        if (failed[variant] || !gl::buildSurfaceProgram(p, variant, software)) {
            failed[variant] = true;
            return nullptr;
        }
    }
    if (&p != program) {
        glUseProgram(p.id);
        program = &p;
    }
    if (p.pass != passId) {
        applyPass(p);
        p.pass = passId;
    }
    return &p;
}

// The pass's view and lights into a program, the first time the pass uses it.
void SceneRenderer::Impl::applyPass(const gl::SurfaceProgram& p) {
    const View& view = *passView;
    const FrameLights& lights = *passLights;
    glUniform3fv(p.cameraPos, 1, &view.eye.x);
    glUniform3fv(p.ambientSky, 1, &lights.ambientSky.x);
    glUniform3fv(p.ambientGround, 1, &lights.ambientGround.x);
    glUniform3fv(p.keyDir, 1, &lights.keyDir.x);
    glUniform3fv(p.keyColor, 1, &lights.keyColor.x);
    if (passShadow) {
        glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, &lightViewProj[0][0]);
        glUniform1f(p.shadowStrength, std::clamp(lights.key->shadowStrength, 0.0f, 1.0f));
        glUniform2f(p.shadowTexel, 1.0f / static_cast<float>(shadowTarget.width),
                    1.0f / static_cast<float>(shadowTarget.height));
        glUniform1f(p.shadowSoftness, std::max(lights.key->shadowSoftness, 0.0f));
        glUniform1f(p.shadowBias, shadowBiasDepth);
    }
    const int count = std::min<int>(
        {static_cast<int>(lights.points.size()), view.maxPointLights, gl::kMaxPointLights});
    Vector3 pos[gl::kMaxPointLights] = {}, color[gl::kMaxPointLights] = {};
    float range[gl::kMaxPointLights] = {1.0f, 1.0f, 1.0f, 1.0f}, wrap[gl::kMaxPointLights] = {};
    for (int i = 0; i < count; ++i) {
        const PointLight& l = lights.points[static_cast<size_t>(i)];
        pos[i] = l.position;
        color[i] = l.color;
        range[i] = l.range;
        wrap[i] = l.wrap;
    }
    glUniform3fv(p.pointPos, gl::kMaxPointLights, &pos[0].x);
    glUniform3fv(p.pointColor, gl::kMaxPointLights, &color[0].x);
    glUniform1fv(p.pointRange, gl::kMaxPointLights, range);
    glUniform1fv(p.pointWrap, gl::kMaxPointLights, wrap);
    glUniform4fv(p.clipPlane, 1, &view.clipPlane.x);
    glUniform1i(p.outputLinear, view.outputLinear ? 1 : 0);
    glUniform1f(p.exposure, options.exposure);
    glUniform4fv(p.viewport, 1, &view.viewport.x);
    const Matrix4 viewProj = view.projection * view.view;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1f(p.probeIntensity, probeIntensity);
}

// The shadow map and the reflection pictures a pass samples. A pass drawing into the probe or
// the mirror picture must not sample them.
void SceneRenderer::Impl::bindPassTextures(const View& view) {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, passShadow ? shadowTarget.depth : 0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_CUBE_MAP, view.reflections && probeReady ? probeTarget.cube : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, view.reflections && pictured != nullptr ? mirrorTarget.color : 0);
    glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::Impl::drawItem(const DrawItem& item, const View& view) {
    const gl::GpuMesh& mesh = *meshIn(item, view.eye, view.detail);
    glBindVertexArray(mesh.vao);
    const std::vector<Material>& materials = item.renderer->materials();
    unsigned reflection = 0;
    if (view.reflections) {
        if (&item == pictured) {
            reflection = gl::kMirrorVariant;
        } else if (!item.mirror && probeReady) {
            reflection = gl::kProbeVariant;
        }
    }
    const unsigned common = (passShadow && item.renderer->receiveShadows ? gl::kShadowVariant : 0) |
                            (view.clipOn ? gl::kClipVariant : 0);
    for (size_t i = 0; i < mesh.ranges.size(); ++i) {
        const SubMesh& range = mesh.ranges[i];
        if (range.indexCount == 0) {
            continue;
        }
        const Material& m = materials[std::min(i, materials.size() - 1)];
        // A material without a texture samples none: a software GL pays for every fetch.
        const bool textured = m.mainTexture() != nullptr;
        const unsigned variant = common | (textured ? gl::kTextureVariant : 0) |
                                 (m.reflectivity > 0.0f ? reflection : 0);
        const gl::SurfaceProgram* p = use(variant);
        if (p == nullptr) {
            continue;
        }
        glUniformMatrix4fv(p->model, 1, GL_FALSE, &item.model[0][0]);
        glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, &item.normalMatrix[0][0]);
        const Vector3 base = linear(m.color());
        glUniform4f(p->baseColor, base.r, base.g, base.b, std::clamp(m.color().a, 0.0f, 1.0f));
        if (textured) {
            glBindTexture(GL_TEXTURE_2D, resources.texture(*m.mainTexture(), frame));
        }
        glUniform2fv(p->textureScale, 1, &m.textureScale.x);
        const gl::Gloss g = gl::glossOf(m.smoothness, m.reflectivity);
        glUniform4f(p->gloss, g.shininess, g.specular, g.reflectivity, g.fresnel);
        glUniform1f(p->mirrorSpread, g.mirrorSpread);
        const Vector3 emission =
            linear(m.emission) * (m.emissionFollowsColor ? base : Vector3(1.0f));
        glUniform3fv(p->emission, 1, &emission.x);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<size_t>(range.firstIndex) *
                                                     sizeof(std::uint32_t)));
        ++stats.drawCalls;
    }
}

void SceneRenderer::Impl::drawItems(const Frame& f, const View& view, bool translucentPass) {
    const Frustum frustum(view.scissor.z > 0.0f ? view.cull : view.projection * view.view);
    const auto visible = [&](const DrawItem& item) {
        return frustum.touches(item.center, item.radius);
    };
    std::vector<const DrawItem*> list;
    for (const DrawItem& item : f.items) {
        if (&item == view.skip || item.translucent != translucentPass ||
            !inMask(view.mask, item.renderer->layer) || (item.mirror && !view.mirrorsAsSurfaces) ||
            !visible(item)) {
            continue;
        }
        list.push_back(&item);
    }
    // Translucent ones back to front; opaque ones front to back, so the depth test spares the
    // shading of what is hidden.
    std::sort(list.begin(), list.end(), [&](const DrawItem* a, const DrawItem* b) {
        const float da = glm::distance(a->center, view.eye);
        const float db = glm::distance(b->center, view.eye);
        return translucentPass ? da > db : da < db;
    });
    // The surface showing this frame's mirror picture goes after everything in front of its
    // plane: a GL may hold the draw that samples the picture until the picture is finished,
    // and what is drawn before it keeps the GL busy meanwhile. What stands on it hides its
    // pixels first; what lies behind its plane (the lane's body under the glossy surface) comes
    // after it, so the depth test spares that too.
    if (pictured != nullptr && !translucentPass) {
        const auto inFront =
            std::stable_partition(list.begin(), list.end(), [&](const DrawItem* item) {
                return item != pictured &&
                       glm::dot(Vector3(picturedPlane), item->center) + picturedPlane.w >= 0.0f;
            });
        std::stable_partition(inFront, list.end(),
                              [&](const DrawItem* item) { return item == pictured; });
    }
    for (const DrawItem* item : list) {
        drawItem(*item, view);
        submitted();
    }
}

// A software GL starts rasterizing what it was given only when it is flushed (a new target, a
// wait, the end of the frame). Flushed every few draws, its threads shade the first ones while
// the later ones are still being set up here. A GPU needs no such help, and a tiled one pays
// for every flush in the middle of a target.
void SceneRenderer::Impl::submitted() {
    constexpr int kDrawsPerFlush = 8;
    if (software && ++drawsSinceFlush >= kDrawsPerFlush) {
        glFlush();
        drawsSinceFlush = 0;
    }
}

// ---- passes -----------------------------------------------------------------------------

void SceneRenderer::Impl::shadowPass(const Frame& f) {
    shadowReady = false;
    const Light* key = f.lights.key;
    if (!options.shadows || key == nullptr || !key->shadows) {
        shadowKept = false;
        shadowCasters.clear();
        return;
    }
    const Vector3 d = glm::normalize(key->transform().forward());  // the way the light travels
    const Vector3 c = key->shadowCenter;
    const Vector3 e = glm::max(key->shadowHalfExtents, Vector3(0.01f));
    const Vector3 up = std::abs(d.z) < 0.9f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(1.0f, 0, 0);
    const float reach = 2.0f * glm::length(e);
    const Matrix4 lightView = glm::lookAtLH(c - d * reach, c, up);
    Vector3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner =
            c + Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        const Vector3 p(lightView * Vector4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    constexpr float kMargin = 0.05f;
    const Matrix4 lightProj =
        glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z - kMargin, hi.z + kMargin);
    const Matrix4 viewProj = lightProj * lightView;
    shadowBiasDepth = std::max(key->shadowBias, 0.0f) / (hi.z - lo.z + 2.0f * kMargin);

    const int longest = std::clamp(key->shadowResolution, 64, maxTextureSize);
    const float spanX = hi.x - lo.x, spanY = hi.y - lo.y;
    int w = longest, h = longest;
    if (spanX > spanY) {
        h = std::clamp(static_cast<int>(std::ceil(longest * spanY / spanX)), 64, longest);
    } else {
        w = std::clamp(static_cast<int>(std::ceil(longest * spanX / spanY)), 64, longest);
    }
    // What the map holds stays only while the light, the box and the map are as they were.
    const bool kept = shadowKept && shadowTarget.framebuffer != 0 && shadowTarget.width == w &&
                      shadowTarget.height == h && viewProj == lightViewProj;
    shadowKept = false;
    if (!shadowTarget.ensure(w, h)) {
        shadowCasters.clear();
        return;
    }
    lightViewProj = viewProj;

    // The casters now, each with the part of the map it may cover (a pixel more for the
    // rasterizer's rounding).
    std::vector<ShadowCaster> casters;
    const Frustum frustum(lightViewProj);
    for (const DrawItem& item : f.items) {
        if (!item.renderer->castShadows || item.translucent ||
            !frustum.touches(item.center, item.radius)) {
            continue;
        }
        Vector3 corners[8];
        boxCorners(item, corners);
        Vector4 rect(1e30f, 1e30f, -1e30f, -1e30f);
        for (const Vector3& corner : corners) {
            const Vector4 p = lightViewProj * Vector4(corner, 1.0f);
            rect = Vector4(std::min(rect.x, p.x), std::min(rect.y, p.y), std::max(rect.z, p.x),
                           std::max(rect.w, p.y));
        }
        ShadowCaster caster{item.renderer, item.mesh, item.model,
                            toPixels(glm::clamp(rect, Vector4(-1.0f), Vector4(1.0f)), w, h, 1)};
        if (!caster.rect.empty()) {
            casters.push_back(caster);
        }
    }

    // The parts to draw again: all of it, or where casters moved, came or went.
    std::vector<PixelRect> dirty;
    if (!kept) {
        dirty.push_back({0, 0, w, h});
    } else {
        std::vector<bool> matched(shadowCasters.size(), false);
        for (size_t i = 0; i < casters.size(); ++i) {
            const ShadowCaster& now = casters[i];
            bool same = false;
            // The same order as last frame, mostly: look at the same place first.
            for (size_t k = 0; k < shadowCasters.size() && !same; ++k) {
                const size_t j = (i + k) % shadowCasters.size();
                const ShadowCaster& was = shadowCasters[j];
                if (!matched[j] && was.renderer == now.renderer && was.mesh == now.mesh) {
                    matched[j] = true;
                    same = was.model == now.model;
                    if (!same) {
                        dirty.push_back(was.rect);
                    }
                    break;
                }
            }
            if (!same) {
                dirty.push_back(now.rect);
            }
        }
        for (size_t j = 0; j < shadowCasters.size(); ++j) {
            if (!matched[j]) {
                dirty.push_back(shadowCasters[j].rect);
            }
        }
        // Overlapping parts as one; many scattered ones as their union.
        for (bool merged = true; merged;) {
            merged = false;
            for (size_t a = 0; a < dirty.size() && !merged; ++a) {
                for (size_t b = a + 1; b < dirty.size(); ++b) {
                    if (dirty[a].overlaps(dirty[b])) {
                        dirty[a].unite(dirty[b]);
                        dirty.erase(dirty.begin() + static_cast<std::ptrdiff_t>(b));
                        merged = true;
                        break;
                    }
                }
            }
        }
        constexpr size_t kMaxRegions = 6;
        if (dirty.size() > kMaxRegions) {
            for (size_t i = 1; i < dirty.size(); ++i) {
                dirty[0].unite(dirty[i]);
            }
            dirty.resize(1);
        }
    }

    if (!dirty.empty()) {
        glBindFramebuffer(GL_FRAMEBUFFER, shadowTarget.framebuffer);
        glViewport(0, 0, w, h);
        setSurfaceState(false);
        glEnable(GL_SCISSOR_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
        glUseProgram(depth.id);
        program = nullptr;
        glUniformMatrix4fv(depth.viewProj, 1, GL_FALSE, &lightViewProj[0][0]);
        for (const PixelRect& region : dirty) {
            if (!region.empty()) {
                drawShadowCasters(casters, region);
            }
        }
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SCISSOR_TEST);
    }
    shadowCasters = std::move(casters);
    shadowKept = true;
    shadowReady = true;
    stats.shadowMap = true;
}

// Clears a part of the shadow map and draws the casters over it again.
void SceneRenderer::Impl::drawShadowCasters(const std::vector<ShadowCaster>& casters,
                                            const PixelRect& region) {
    glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (const ShadowCaster& caster : casters) {
        if (!caster.rect.overlaps(region)) {
            continue;
        }
        glUniformMatrix4fv(depth.model, 1, GL_FALSE, &caster.model[0][0]);
        glBindVertexArray(caster.mesh->vao);
        for (const SubMesh& range : caster.mesh->ranges) {
            if (range.indexCount == 0) {
                continue;
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<size_t>(range.firstIndex) *
                                                         sizeof(std::uint32_t)));
            ++stats.drawCalls;
        }
        ++stats.shadowCasterDraws;
    }
}

void SceneRenderer::Impl::drawScene(const Frame& f, const View& view) {
    const bool mirrored = glm::determinant(glm::mat3(view.view)) < 0.0f;
    setSurfaceState(mirrored);
    ++passId;
    drawsSinceFlush = 0;  // a new target starts a new batch
    passView = &view;
    passLights = &f.lights;
    passShadow = shadowReady && f.lights.key != nullptr && f.lights.key->shadows;
    if (view.scissor.z > 0.0f) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(view.scissor.x), static_cast<GLint>(view.scissor.y),
                  static_cast<GLsizei>(view.scissor.z), static_cast<GLsizei>(view.scissor.w));
    }
    bindPassTextures(view);
    drawItems(f, view, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawItems(f, view, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::Impl::probePass(const Frame& f) {
    if (!options.reflections || f.probe == nullptr) {
        probeReady = false;
        return;
    }
    const ReflectionProbe& probe = *f.probe;
    probeIntensity = std::max(probe.intensity, 0.0f);
    const int size = std::clamp(probe.resolution, 16, std::min(1024, maxTextureSize));
    if (captureFace == 0) {
        // No capture under way: start one when it is due.
        const Vector3 at = probe.transform().position();
        const long long since = frame - probeCapturedFrame;
        const bool moved = glm::distance(at, probeCapturedAt) > 1e-3f;
        const bool due = !probeReady || size != probeCapturedSize ||
                         (moved && since >= std::max(1, probe.movingRefreshInterval)) ||
                         since >= std::max(1, probe.refreshInterval);
        if (!due) {
            return;
        }
        if (size != probeTarget.size) {
            probeReady = false;
        }
        if (!probeTarget.ensure(size, reflectionFormat())) {
            probeReady = false;
            return;
        }
        captureAt = at;
        captureSize = size;
    }
    const Vector3 at = captureAt;
    // A first capture is made whole; later ones may spread over frames, the cube keeping the
    // older faces meanwhile.
    const int faces = probeReady ? std::clamp(probe.facesPerFrame, 1, 6) : 6;
    View v;
    const float nearPlane = std::max(probe.nearClipPlane, 1e-3f);
    v.projection = glm::perspectiveLH_NO(glm::radians(90.0f), 1.0f, nearPlane,
                                         std::max(probe.farClipPlane, nearPlane + 1e-2f));
    v.eye = at;
    v.mask = probe.cullingMask;
    v.outputLinear = true;
    v.clipOn = probe.clipBelow;
    v.clipPlane = Vector4(0.0f, 1.0f, 0.0f, -probe.clipHeight);
    v.viewport =
        Vector4(0.0f, 0.0f, static_cast<float>(captureSize), static_cast<float>(captureSize));
    v.detail = detailOf(captureSize, v.projection);
    // The cube map's faces as GL samples them: +x, -x, +y, -y, +z, -z, each with the
    // directions its s and t coordinates grow along.
    static const Vector3 kFaces[6][3] = {
        {{0, 0, -1}, {0, -1, 0}, {1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {-1, 0, 0}},
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, -1, 0}},
        {{1, 0, 0}, {0, -1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}};
    glBindFramebuffer(GL_FRAMEBUFFER, probeTarget.framebuffer);
    glViewport(0, 0, captureSize, captureSize);
    glClearColor(background.r, background.g, background.b, 1.0f);
    for (int done = 0; done < faces && captureFace < 6; ++done) {
        const int face = captureFace++;
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                               static_cast<GLenum>(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face),
                               probeTarget.cube, 0);
        v.view = basisView(at, kFaces[face][0], kFaces[face][1], kFaces[face][2]);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        drawScene(f, v);
    }
    stats.probeCaptured = true;
    if (captureFace == 6) {
        captureFace = 0;
        probeReady = true;
        probeCapturedAt = at;
        probeCapturedFrame = frame;
        probeCapturedSize = captureSize;
    }
}

void SceneRenderer::Impl::mirrorPass(const Frame& f, const DrawItem& item, const Camera& camera,
                                     int w, int h) {
    const MirrorSettings& s = item.mirrorSettings;
    const Vector4 plane = mirror::planeOf(item.renderer->transform(), s.normalIsForward);
    const Vector3 eye = camera.transform().position();
    if (glm::dot(Vector3(plane), eye) + plane.w <= 0.0f) {
        return;  // the camera is behind the mirror
    }
    const Matrix4 view = camera.worldToCameraMatrix() * mirror::reflectionMatrix(plane);
    // The camera's own lens with the mirror's far plane (a glm::perspectiveLH_NO matrix keeps
    // its near and far planes in its third column).
    Matrix4 projection = camera.projectionMatrix();
    const float nearPlane = -projection[3][2] / (projection[2][2] + 1.0f);
    const float farPlane = std::max(s.farClipPlane, nearPlane + 1e-3f);
    projection[2][2] = (farPlane + nearPlane) / (farPlane - nearPlane);
    projection[3][2] = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    projection = mirror::obliqueProjection(
        projection, mirror::cameraSpacePlane(view, plane, s.clipPlaneOffset));

    // The picture is looked up at the main view's pixels: a scene drawn smaller needs it no
    // larger than that either.
    const float scale = renderScaleFor(options, software);
    const int th =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(s.textureSize) * scale)), 16,
                   std::min(4096, maxTextureSize));
    const float aspect =
        s.aspectRatio > 0.0f ? s.aspectRatio : static_cast<float>(w) / static_cast<float>(h);
    const int tw = std::clamp(static_cast<int>(std::lround(static_cast<float>(th) * aspect)), 16,
                              std::min(4096, maxTextureSize));
    if (!mirrorTarget.ensure(tw, th, 0, reflectionFormat(), true)) {
        return;
    }
    // The picture is looked up where the mirror is on the screen: only that part is drawn
    // (with room for the glossy smear along the view), and what lies outside it is left out.
    Vector4 covered;
    if (!screenRect(camera.projectionMatrix() * camera.worldToCameraMatrix(), item, covered)) {
        return;
    }
    constexpr float kSmear = 0.07f;  // of the picture's height, more than the shader's spread
    covered.y = std::max(-1.0f, covered.y - 2.0f * kSmear);
    covered.w = std::min(1.0f, covered.w + 2.0f * kSmear);
    const PixelRect part = toPixels(covered, tw, th, 2);
    if (part.empty()) {
        return;
    }
    View v;
    v.view = view;
    v.projection = projection;
    {
        // Normalised coordinates of the part's pixels to -1..1: the view-projection of that
        // part of the picture alone.
        const float x0 = 2.0f * static_cast<float>(part.x0) / static_cast<float>(tw) - 1.0f;
        const float x1 = 2.0f * static_cast<float>(part.x1) / static_cast<float>(tw) - 1.0f;
        const float y0 = 2.0f * static_cast<float>(part.y0) / static_cast<float>(th) - 1.0f;
        const float y1 = 2.0f * static_cast<float>(part.y1) / static_cast<float>(th) - 1.0f;
        Matrix4 crop(1.0f);
        crop[0][0] = 2.0f / (x1 - x0);
        crop[1][1] = 2.0f / (y1 - y0);
        crop[3][0] = -(x1 + x0) / (x1 - x0);
        crop[3][1] = -(y1 + y0) / (y1 - y0);
        v.cull = crop * projection * view;
    }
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
    v.detail = detailOf(th, projection);
    glBindFramebuffer(GL_FRAMEBUFFER, mirrorTarget.framebuffer);
    glViewport(0, 0, tw, th);
    glClearColor(background.r, background.g, background.b, 1.0f);
    glDepthMask(GL_TRUE);
    glEnable(GL_SCISSOR_TEST);
    glScissor(part.x0, part.y0, part.x1 - part.x0, part.y1 - part.y0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    drawScene(f, v);
    pictured = &item;
    picturedPlane = plane;
    ++stats.mirrors;
}

void SceneRenderer::Impl::mainPass(const Frame& f, const Camera& camera, int w, int h,
                                   PixelSize scene) {
    const int sw = scene.width, sh = scene.height;
    const bool scaled = sw != w || sh != h;
    stats.sceneWidth = sw;
    stats.sceneHeight = sh;
    const int samples = std::min(std::max(options.msaaSamples, 0), maxSamples);
    // The window has no depth buffer (GameWindow): the scene is drawn into a target of its own
    // and copied over the window.
    GLuint target = 0;
    if (samples > 0 && mainTarget.ensure(sw, sh, samples, gl::ColorFormat::Rgba8, false)) {
        target = mainTarget.framebuffer;
    } else if (ensureSceneTarget(sw, sh)) {
        target = sceneTarget.framebuffer;
    } else if (!windowDrawWarned) {
        Log::error(
            "renderer: no target for the scene; it is drawn on the window, which has no "
            "depth buffer");
        windowDrawWarned = true;
    }
    const bool drawnSmaller = scaled && target != 0;
    const int dw = drawnSmaller ? sw : w, dh = drawnSmaller ? sh : h;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, dw, dh);
    // The main view writes sRGB-encoded colour itself: the background goes in as it is given.
    const Vector4& bg = camera.backgroundColor;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    View v;
    v.view = camera.worldToCameraMatrix();
    v.projection = camera.projectionMatrix();
    v.eye = camera.transform().position();
    v.mask = camera.cullingMask;
    v.reflections = options.reflections;
    v.viewport = Vector4(0.0f, 0.0f, static_cast<float>(dw), static_cast<float>(dh));
    const int before = stats.drawCalls;
    drawScene(f, v);
    stats.mainDrawCalls = stats.drawCalls - before;
    if (target == 0) {
        return;
    }
    const gl::RenderTarget* source = &sceneTarget;
    if (target == mainTarget.framebuffer) {
        // Resolve the samples into a single-sample copy of the same format, then copy that to
        // the window, whose format may differ (a multisampled blit needs equal formats).
        if (!resolveTarget.ensure(dw, dh, 0, gl::ColorFormat::Rgba8, true)) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            return;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mainTarget.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget.framebuffer);
        glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        source = &resolveTarget;
    }
    if (copy.id != 0) {
        // Stretched over the window by a textured triangle: a software GL draws that much
        // faster than a blit, and faster still from a picture in the window's byte order.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, w, h);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        glUseProgram(copy.id);
        program = nullptr;
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, source->color);
        glBindVertexArray(0);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        if (software) {
            glFlush();  // stretched while the interface is set up
        }
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
    } else {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source->framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, dw, dh, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                          drawnSmaller ? GL_LINEAR : GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The single-sample target of the main view, in the format chosen at start; RGBA when the GL
// cannot render into BGRA after all.
bool SceneRenderer::Impl::ensureSceneTarget(int w, int h) {
    if (sceneTarget.ensure(w, h, 0, sceneFormat, true)) {
        return true;
    }
    if (sceneFormat == gl::ColorFormat::Rgba8) {
        return false;
    }
    Log::info("renderer: no BGRA scene target; RGBA instead");
    sceneFormat = gl::ColorFormat::Rgba8;
    return sceneTarget.ensure(w, h, 0, sceneFormat, true);
}

void SceneRenderer::Impl::releaseTargets() {
    mainTarget.release();
    resolveTarget.release();
    sceneTarget.release();
    mirrorTarget.release();
    shadowTarget.release();
    probeTarget.release();
    probeReady = false;
    captureFace = 0;
    shadowReady = false;
    shadowKept = false;
    shadowCasters.clear();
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
    if (!gl::buildSurfaceProgram(impl_->programs[0], 0, impl_->software) ||
        !gl::buildDepthProgram(impl_->depth)) {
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
            impl_->sceneFormat = gl::ColorFormat::Bgra8;
        }
    }
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &impl_->maxTextureSize);
    impl_->maxTextureSize = std::max(impl_->maxTextureSize, 64);
    if (!gl::buildCopyProgram(impl_->copy)) {
        Log::error("renderer: no copy program; the scene is drawn at the window's full size");
    }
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
    Frame f;
    r.gather(*rt, camera->transform().position(), f);
    // Linear for an sRGB target; as given (sRGB) where the shader encodes (reflectionFormat).
    const Vector3 given(camera->backgroundColor);
    r.background = r.software ? glm::clamp(given, Vector3(0.0f), Vector3(1.0f)) : linear(given);
    const PixelSize scene = scaledSize(w, h, renderScaleFor(r.options, r.software));
    r.mainPixelsPerRadian =
        std::max(0.5f * static_cast<float>(scene.height) * camera->projectionMatrix()[1][1], 1e-3f);
    r.pictured = nullptr;
    r.shadowPass(f);
    r.probePass(f);
    if (r.options.reflections) {
        // One mirror picture a frame: the nearest mirror surface facing the camera.
        const DrawItem* nearest = nullptr;
        const Vector3 eye = camera->transform().position();
        for (const DrawItem& item : f.items) {
            if (item.mirror && inMask(camera->cullingMask, item.renderer->layer) &&
                (nearest == nullptr ||
                 glm::distance(item.center, eye) < glm::distance(nearest->center, eye))) {
                nearest = &item;
            }
        }
        if (nearest != nullptr) {
            r.mirrorPass(f, *nearest, *camera, w, h);
        }
    }
    r.mainPass(f, *camera, w, h, scene);
    r.pictured = nullptr;

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glUseProgram(0);
    r.program = nullptr;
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
    for (gl::SurfaceProgram& p : r.programs) {
        if (p.id != 0) {
            glDeleteProgram(p.id);
            p = gl::SurfaceProgram{};
        }
    }
    r.program = nullptr;
    if (r.depth.id != 0) {
        glDeleteProgram(r.depth.id);
        r.depth.id = 0;
    }
    if (r.copy.id != 0) {
        glDeleteProgram(r.copy.id);
        r.copy.id = 0;
    }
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

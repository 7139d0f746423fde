/*
 * Works out on the CPU what each pass draws. gather walks the loaded scenes and fills a Frame with
 * world-space items, lights and a probe. A pass then hands that Frame and its View to drawList,
 * which culls, filters and sorts pointers to the items. The remaining functions answer questions
 * about one item or view, such as its mesh for a distance or the pixels its box covers. The items
 * point at renderers and mesh bounds owned elsewhere, and the draw lists point into the Frame, so
 * a list is usable only while the Frame's items stay put.
 */
#include "platform/render/FramePlan.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"

namespace tenpin::plan {

// The radius is measured in a second pass because it needs the finished centre. It is the farthest
// vertex, not the box's corner, so the sphere is often tighter than one round the box. The first
// vertex is read unconditionally, so an empty mesh must be turned away before the call.
MeshBounds boundsOf(const Mesh& m) {
    MeshBounds b;
    Vector3 lo(m.vertices.front()), hi(m.vertices.front());
    for (const Vector3& v : m.vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    b.boundsCenter = 0.5f * (lo + hi);
    b.boundsHalfExtents = 0.5f * (hi - lo);
    for (const Vector3& v : m.vertices) {
        b.boundsRadius = std::max(b.boundsRadius, glm::distance(v, b.boundsCenter));
    }
    return b;
}

// The mesh is checked on each call, even when cached, so one that has since become invalid gives
// null again. The bounds themselves are not refreshed: vertices edited after the first call keep
// their old bounds. The pointer returned stays good as more meshes are added, since an
// unordered_map does not move its elements.
const MeshBounds* MeshBoundsCache::mesh(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh || mesh->vertices.empty() || mesh->indices.empty() || !mesh->isValid()) {
        return nullptr;
    }
    auto found = bounds_.find(mesh.get());
    if (found == bounds_.end()) {
        found = bounds_.emplace(mesh.get(), Entry{mesh, boundsOf(*mesh)}).first;
    }
    return &found->second.bounds;
}

float srgbToLinear(float c) {
    // The clamp also keeps the base of the power from going negative. An input of 0.5 gives about
    // 0.214.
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
    // The range is tested before the shift, because shifting a 32-bit value by 32 or more, or by a
    // negative count, is undefined. A mask of 5 draws layers 0 and 2.
    return layer >= 0 && layer < 32 && (mask & (1u << static_cast<unsigned>(layer))) != 0;
}

// ---- gathering --------------------------------------------------------------------------

namespace {

// The object's lights and probe into the frame's lists; its mirror settings source, if any.
const MirrorSettingsSource* gatherComponents(const GameObject& obj,
                                             std::vector<const Light*>& lights, Frame& out) {
    // The first active source on the object wins, like the first probe of the whole frame below.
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
        } else if (const auto* source = dynamic_cast<const MirrorSettingsSource*>(c.get())) {
            mirror = mirror == nullptr ? source : mirror;
        }
    }
    return mirror;
}

// The item of a renderer whose meshes are drawable; false when its mesh is not.
bool makeItem(const GameObject& obj, const MeshRenderer& r, const Vector3& eye, MeshSource& meshes,
              DrawItem& item) {
    item.renderer = &r;
    item.nearMesh = meshes.mesh(r.mesh());
    if (item.nearMesh == nullptr) {
        return false;
    }
    if (r.distantMesh) {
        item.farMesh = meshes.mesh(r.distantMesh);
    }
    // Position and switching distance must be set before meshIn, which reads both. A distant mesh
    // that cannot be drawn leaves farMesh null, and the near mesh then serves at all distances.
    item.position = obj.transform().position();
    item.distantFrom = r.distantFrom;
    const MeshBounds* mesh = meshIn(item, eye, 1.0f);
    item.mesh = mesh;
    item.model = obj.transform().localToWorldMatrix();
    // The inverse transpose keeps normals perpendicular to their surface under uneven scale:
    // stretching x by 2 scales a normal's x by 0.5. The shader still has to normalise the result.
    item.normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    item.center = Vector3(item.model * Vector4(mesh->boundsCenter, 1.0f));
    const glm::mat3 axes(item.model);
    // The longest axis scales the radius so the sphere still holds the mesh under uneven scale: a
    // radius of 0.5 scaled by (1, 3, 2) becomes 1.5.
    item.radius = mesh->boundsRadius *
                  std::max({glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2])});
    for (const Material& m : r.materials()) {
        // One see-through material makes the whole item translucent, so all its materials are
        // drawn in the translucent list.
        item.translucent = item.translucent || m.color().a < 0.999f;
    }
    return true;
}

}  // namespace

// Adds to what the Frame already holds, in items as in ambient light, so each frame needs a fresh
// one.
void gather(Runtime& rt, const Vector3& eye, MeshSource& meshes, Frame& out) {
    std::vector<const Light*> lights;
    for (Scene* scene : rt.loadedScenes()) {
        for (const auto& owned : scene->objects()) {
            const GameObject& obj = *owned;
            if (obj.isDestroyed() || !obj.activeInHierarchy()) {
                continue;
            }
            // The object's components are read once before its renderers, so a mirror source
            // counts wherever it stands in the component list, and it applies to each renderer on
            // that object.
            const MirrorSettingsSource* mirror = gatherComponents(obj, lights, out);
            for (const auto& c : obj.components()) {
                const auto* r = dynamic_cast<const MeshRenderer*>(c.get());
                if (r == nullptr || !r->isActiveAndEnabled() || !r->mesh()) {
                    continue;
                }
                DrawItem item;
                if (!makeItem(obj, *r, eye, meshes, item)) {
                    continue;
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

void gatherLights(const std::vector<const Light*>& lights, FrameLights& out) {
    // A shadowed directional light is looked for first, so it becomes the key even when an
    // unshadowed one precedes it. The loop below fills the key only if this one found none.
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
                // The range is kept above zero for later division by it, and strength is the sum
                // of the linear channels: white at intensity 2 scores 6.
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
    // All point lights are kept here; a view's limit applies later. Stability keeps equal lights
    // in gathering order, so which of them falls under the limit does not change from frame to
    // frame.
    std::stable_sort(
        out.points.begin(), out.points.end(),
        [](const PointLight& a, const PointLight& b) { return a.strength > b.strength; });
}

// ---- views ------------------------------------------------------------------------------

float detailOf(int pictureHeight, const Matrix4& projection, float mainPixelsPerRadian) {
    // projection[1][1] is one over the tangent of half the vertical field of view, so half the
    // height times it is the pixels per radian at the picture's centre. With a 60 degree view in
    // both, a 960-pixel picture against a 1920-pixel main view gives 0.5.
    return 0.5f * static_cast<float>(pictureHeight) * projection[1][1] / mainPixelsPerRadian;
}

const MeshBounds* meshIn(const DrawItem& item, const Vector3& eye, float detail) {
    // With distantFrom 20 and a detail of 0.5, the distant form shows from 10 units on.
    if (item.farMesh == nullptr || glm::distance(item.position, eye) < item.distantFrom * detail) {
        return item.nearMesh;
    }
    return item.farMesh;
}

Frustum::Frustum(const Matrix4& m) {
    // glm stores columns first, so m[i][3] walks along the bottom row, the one that yields clip w.
    const Vector4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
    for (int i = 0; i < 3; ++i) {
        const Vector4 row(m[0][i], m[1][i], m[2][i], m[3][i]);
        // Clip space holds -w <= x <= w, which gives the two planes w + x >= 0 and w - x >= 0, and
        // likewise for y and z. They are left unnormalised.
        planes[2 * i] = w + row;
        planes[2 * i + 1] = w - row;
    }
}

bool Frustum::touches(const Vector3& center, float radius) const {
    for (const Vector4& p : planes) {
        // The planes are not unit length, so the radius is scaled by the normal's length to match.
        // A sphere just outside a corner can pass, which costs a draw but loses nothing visible.
        if (glm::dot(Vector3(p), center) + p.w < -radius * glm::length(Vector3(p))) {
            return false;
        }
    }
    return true;
}

Matrix4 basisView(const Vector3& eye, const Vector3& right, const Vector3& up,
                  const Vector3& forward) {
    Matrix4 m(1.0f);
    // The axes go in as rows, which inverts the rotation when they are orthonormal, and the last
    // column moves the eye to the origin. With the eye at z = 5 looking along +z, a point at z = 8
    // lands at depth 3.
    m[0] = Vector4(right.x, up.x, forward.x, 0.0f);
    m[1] = Vector4(right.y, up.y, forward.y, 0.0f);
    m[2] = Vector4(right.z, up.z, forward.z, 0.0f);
    m[3] = Vector4(-glm::dot(right, eye), -glm::dot(up, eye), -glm::dot(forward, eye), 1.0f);
    return m;
}

void boxCorners(const DrawItem& item, Vector3 (&out)[8]) {
    const Vector3 c = item.mesh->boundsCenter;
    const Vector3 e = item.mesh->boundsHalfExtents;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of the index choose the sign of x, y and z, so corner 5 is (+x, -y, +z).
        // screenRect relies on this order to find the box's edges.
        const Vector3 local =
            c + Vector3((i & 1) ? e.x : -e.x, (i & 2) ? e.y : -e.y, (i & 4) ? e.z : -e.z);
        out[i] = Vector3(item.model * Vector4(local, 1.0f));
    }
}

bool screenRect(const Matrix4& viewProj, const DrawItem& item, Vector4& rect) {
    Vector3 corners[8];
    boxCorners(item, corners);
    Vector4 clip[8];
    for (int i = 0; i < 8; ++i) {
        clip[i] = viewProj * Vector4(corners[i], 1.0f);
    }
    // Starting inside out means a box with no point in front leaves lo above hi, which the test at
    // the end reads as covering nothing.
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
            // Two corners share an edge when their indices differ in one bit. Only setting a clear
            // bit visits each of the twelve edges once.
            const int b = a | bit;
            if (b == a) {
                continue;
            }
            const float db = inside(clip[b]);
            if ((da < 0.0f) != (db < 0.0f)) {
                // The weight comes from the signed distances at both ends: da = 3 and db = -1 give
                // 3 / 4, nearer to b.
                add(glm::mix(clip[a], clip[b], da / (da - db)));
            }
        }
    }
    // Points were clamped to the picture, so a box wholly to the right has lo.x at exactly 1,
    // hence the inclusive comparisons.
    if (lo.x > hi.x || lo.y > hi.y || lo.x >= 1.0f || lo.y >= 1.0f || hi.x <= -1.0f ||
        hi.y <= -1.0f) {
        return false;
    }
    rect = Vector4(lo, hi);
    return true;
}

void PixelRect::unite(const PixelRect& o) {
    // There is no special case for an empty box: uniting with a default one stretches the result
    // to pixel (0, 0).
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

PixelRect toPixels(const Vector4& ndc, int w, int h, int margin) {
    PixelRect r;
    // The low side rounds down and the high side up, so partly covered pixels count. At width 1080
    // with margin 2, x from -0.5 to 0.5 gives 268 to 812.
    r.x0 = std::max(0, static_cast<int>(std::floor((ndc.x * 0.5f + 0.5f) * w)) - margin);
    r.y0 = std::max(0, static_cast<int>(std::floor((ndc.y * 0.5f + 0.5f) * h)) - margin);
    r.x1 = std::min(w, static_cast<int>(std::ceil((ndc.z * 0.5f + 0.5f) * w)) + margin);
    r.y1 = std::min(h, static_cast<int>(std::ceil((ndc.w * 0.5f + 0.5f) * h)) + margin);
    return r;
}

// ---- a pass's draws ---------------------------------------------------------------------

void drawList(const Frame& f, const View& view, bool translucent, const Pictured& pictured,
              std::vector<const DrawItem*>& list) {
    list.clear();
    // cull is meaningful only with a scissor set; otherwise the whole view-projection is used.
    const Frustum frustum(view.scissor.z > 0.0f ? view.cull : view.projection * view.view);
    for (const DrawItem& item : f.items) {
        if (&item == view.skip || item.translucent != translucent ||
            !inMask(view.mask, item.renderer->layer) || (item.mirror && !view.mirrorsAsSurfaces) ||
            !frustum.touches(item.center, item.radius)) {
            continue;
        }
        list.push_back(&item);
    }
    // Translucent ones back to front; opaque ones front to back, so the depth test spares the
    // shading of what is hidden.
    std::sort(list.begin(), list.end(), [&](const DrawItem* a, const DrawItem* b) {
        const float da = glm::distance(a->center, view.eye);
        const float db = glm::distance(b->center, view.eye);
        return translucent ? da > db : da < db;
    });
    // The surface showing this frame's mirror picture goes after everything in front of its
    // plane: a GL may hold the draw that samples the picture until the picture is finished,
    // and what is drawn before it keeps the GL busy meanwhile. What stands on it hides its
    // pixels first; what lies behind its plane (the lane's body under the glossy surface) comes
    // after it, so the depth test spares that too.
    if (pictured.item != nullptr && !translucent) {
        const Vector4 plane = pictured.plane;
        // Both partitions are stable, so the distance order survives within each group. Sorted as
        // A in front, B behind, the mirror M, then C in front, the list becomes A, C, M, B.
        const auto inFront =
            std::stable_partition(list.begin(), list.end(), [&](const DrawItem* item) {
                return item != pictured.item &&
                       glm::dot(Vector3(plane), item->center) + plane.w >= 0.0f;
            });
        std::stable_partition(inFront, list.end(),
                              [&](const DrawItem* item) { return item == pictured.item; });
    }
}

const DrawItem* nearestMirror(const Frame& f, std::uint32_t cameraMask, const Vector3& eye) {
    const DrawItem* nearest = nullptr;
    for (const DrawItem& item : f.items) {
        if (item.mirror && inMask(cameraMask, item.renderer->layer) &&
            (nearest == nullptr ||
             glm::distance(item.center, eye) < glm::distance(nearest->center, eye))) {
            nearest = &item;
        }
    }
    return nearest;
}

}  // namespace tenpin::plan

/*
 * Works out on the CPU what the key light's shadow map needs, with no GL calls. shadowLayout fits
 * an orthographic view and a map size to the light's shadow box. shadowCasters uses that layout to
 * list the renderers to draw and the pixels they cover. shadowDirtyRegions compares that list with
 * an earlier one and returns the rectangles to redraw. Nothing is remembered here, so the caller
 * passes the earlier list in.
 */
#include "platform/render/ShadowPlan.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace tenpin::plan {

ShadowLayout shadowLayout(const Light& key, int maxTextureSize) {
    const Vector3 d = glm::normalize(key.transform().forward());  // the way the light travels
    const Vector3 c = key.shadowCenter;
    const Vector3 e = glm::max(key.shadowHalfExtents, Vector3(0.01f));
    // lookAtLH needs an up vector that is not parallel to the view direction, so a light pointing
    // nearly along z takes x instead.
    const Vector3 up = std::abs(d.z) < 0.9f ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(1.0f, 0, 0);
    // Twice the half diagonal puts the eye outside the box whatever the light's angle. Half
    // extents of 1, 2, 2 have length 3, so the eye stands 6 from the centre and the corners lie 3
    // to 9 in front of it.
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
    ShadowLayout out;
    out.viewProj = lightProj * lightView;
    // Orthographic depth is linear, so a world distance becomes a share of the near-to-far range:
    // a bias of 0.02 over a range of 10 gives 0.002.
    out.biasDepth = std::max(key.shadowBias, 0.0f) / (hi.z - lo.z + 2.0f * kMargin);
    // std::clamp needs its bounds in order, so maxTextureSize must be at least 64.
    const int longest = std::clamp(key.shadowResolution, 64, maxTextureSize);
    const float spanX = hi.x - lo.x, spanY = hi.y - lo.y;
    out.width = longest;
    out.height = longest;
    if (spanX > spanY) {
        // The shorter side shrinks with its span to keep texels about square: spans of 20 by 5 at
        // 1024 give 1024 x 256.
        out.height = std::clamp(static_cast<int>(std::ceil(longest * spanY / spanX)), 64, longest);
    } else {
        out.width = std::clamp(static_cast<int>(std::ceil(longest * spanX / spanY)), 64, longest);
    }
    return out;
}

std::vector<ShadowCaster> shadowCasters(const Frame& f, const ShadowLayout& layout) {
    std::vector<ShadowCaster> casters;
    const Frustum frustum(layout.viewProj);
    for (const DrawItem& item : f.items) {
        if (!item.renderer->castShadows || item.translucent ||
            !frustum.touches(item.center, item.radius)) {
            continue;
        }
        Vector3 corners[8];
        boxCorners(item, corners);
        Vector4 rect(1e30f, 1e30f, -1e30f, -1e30f);
        for (const Vector3& corner : corners) {
            // An orthographic projection leaves w at 1, so x and y need no divide.
            const Vector4 p = layout.viewProj * Vector4(corner, 1.0f);
            rect = Vector4(std::min(rect.x, p.x), std::min(rect.y, p.y), std::max(rect.z, p.x),
                           std::max(rect.w, p.y));
        }
        ShadowCaster caster{item.renderer, item.mesh, item.model,
                            toPixels(glm::clamp(rect, Vector4(-1.0f), Vector4(1.0f)), layout.width,
                                     layout.height, 1)};
        if (!caster.rect.empty()) {
            casters.push_back(caster);
        }
    }
    return casters;
}

namespace {

// Where casters moved (the parts they left and the parts they reached), came or went.
void changedParts(const std::vector<ShadowCaster>& was, const std::vector<ShadowCaster>& now,
                  std::vector<PixelRect>& dirty) {
    std::vector<bool> matched(was.size(), false);
    for (size_t i = 0; i < now.size(); ++i) {
        const ShadowCaster& caster = now[i];
        bool same = false;
        // The same order as last frame, mostly: look at the same place first.
        for (size_t k = 0; k < was.size() && !same; ++k) {
            // Starts at the same index and wraps: with five old casters, i = 3 tries 3, 4, 0, 1,
            // 2. An empty old list never reaches the modulo.
            const size_t j = (i + k) % was.size();
            const ShadowCaster& old = was[j];
            if (!matched[j] && old.renderer == caster.renderer && old.mesh == caster.mesh) {
                matched[j] = true;
                same = old.model == caster.model;
                if (!same) {
                    // The place it left must be redrawn too, or its old shadow would stay there.
                    dirty.push_back(old.rect);
                }
                break;
            }
        }
        if (!same) {
            dirty.push_back(caster.rect);
        }
    }
    // Old casters left unpaired are gone, or came back with another mesh, which counts as one
    // going and one coming.
    for (size_t j = 0; j < was.size(); ++j) {
        if (!matched[j]) {
            dirty.push_back(was[j].rect);
        }
    }
}

// Overlapping parts as one; many scattered ones as their union.
void mergeParts(std::vector<PixelRect>& dirty) {
    // Starts over after each union, since the grown rectangle may now overlap one that was already
    // passed over. Each union removes an entry, so the loop ends.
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

}  // namespace

// An empty result means the map can stay as it is. Casters are compared by renderer, mesh and
// model matrix, not by rectangle, so a changed layout goes unnoticed here: pass kept as false
// then, which marks the whole map.
std::vector<PixelRect> shadowDirtyRegions(bool kept, const std::vector<ShadowCaster>& was,
                                          const std::vector<ShadowCaster>& now, int w, int h) {
    std::vector<PixelRect> dirty;
    if (!kept) {
        dirty.push_back({0, 0, w, h});
        return dirty;
    }
    changedParts(was, now, dirty);
    mergeParts(dirty);
    return dirty;
}

}  // namespace tenpin::plan

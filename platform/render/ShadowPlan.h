#pragma once
// The key light's shadow map as the CPU plans it: the light's box seen from the light (its
// view-projection, depth bias and map size), the casters with the part of the map each may
// cover, and the parts to draw again. The map is kept from frame to frame: only the parts under
// casters that moved, came or went are cleared and drawn again, all of it when the light, its
// box or the map changed. No GL; platform/render/gl/ShadowPass draws what this plans.
#include <vector>

#include "platform/render/FramePlan.h"

namespace tenpin {

class Light;

namespace plan {

// How the key light's box maps onto the shadow map.
struct ShadowLayout {
    Matrix4 viewProj{1.0f};
    float biasDepth = 0.0f;  // the light's bias over the map's depth range
    int width = 0, height = 0;
};
// The map's longest side is the light's resolution, 64 to `maxTextureSize`; the other follows
// the box's shape as the light sees it (at least 64).
ShadowLayout shadowLayout(const Light& key, int maxTextureSize);

// A caster as the shadow map holds it.
struct ShadowCaster {
    const MeshRenderer* renderer = nullptr;
    const MeshBounds* mesh = nullptr;
    Matrix4 model{1.0f};
    PixelRect rect;  // what of the map it may cover
};

// The frame's opaque shadow casters inside the light's box, each with the part of the map it
// may cover (a pixel more for the rasterizer's rounding); none that cover nothing.
std::vector<ShadowCaster> shadowCasters(const Frame& frame, const ShadowLayout& layout);

// The parts of the map to clear and draw again: all of it when what it holds was not kept (`w`
// x `h`); else where a caster moved (where it was and where it is), came or went. Overlapping
// parts come as one, and more than a few as their union.
std::vector<PixelRect> shadowDirtyRegions(bool kept, const std::vector<ShadowCaster>& was,
                                          const std::vector<ShadowCaster>& now, int w, int h);

}  // namespace plan
}  // namespace tenpin

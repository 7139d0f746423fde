#pragma once
// A light on its object, as the GLES renderer shades with it. A directional light shines along
// its object's forward axis (+z) and may cast the frame's shadow (the first active one that asks
// for shadows is the key light); a point light shines from its object's position and fades to
// nothing at its range; an ambient light lights every surface from all around, its colour from
// above and its ground colour from below. Colours are sRGB, as a colour picker shows them.
// Surfaces take the four strongest point lights, diffuse only (soft fills, summed at the mesh's
// vertices); highlights come from the directional key light.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

enum class LightType { Directional, Point, Ambient };

class Light : public Component {
  public:
    LightType type = LightType::Point;
    Vector4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;  // 0 or more; 1 is the colour at full strength
    float range = 10.0f;     // point lights: metres to where the light has faded out

    // Ambient lights: the colour coming from below (the colour above is `color`).
    Vector4 groundColor{0.2f, 0.2f, 0.2f, 1.0f};
    // Point lights: how far the light wraps round a surface turned away from it, 0 (a hard
    // terminator) to 1 (light reaches behind the equator): the soft look of a fill light.
    float wrap = 0.0f;

    // Directional lights: the shadow map. It covers the world box of `shadowCenter` and
    // `shadowHalfExtents` (metres) seen along the light, at `shadowResolution` pixels along the
    // box's longer side; `shadowSoftness` is the filter's radius in shadow-map pixels and
    // `shadowStrength` how dark a full shadow is (0: none, 1: no light from this light).
    bool shadows = false;
    Vector3 shadowCenter{0.0f};
    Vector3 shadowHalfExtents{5.0f};
    int shadowResolution = 2048;
    float shadowSoftness = 1.5f;
    float shadowStrength = 0.85f;
    float shadowBias = 0.002f;  // metres along the light, against self-shadowing
};

}  // namespace tenpin

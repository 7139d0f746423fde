#pragma once
// The GLES renderer's shader programs (GLSL ES 3.00) and their uniform locations. Needs a current
// GL ES 3.0 context; owned by the SceneRenderer.
#include <GLES3/gl3.h>

namespace tenpin::gl {

constexpr int kMaxPointLights = 4;  // point lights a surface is lit by, strongest first

// The lit surface program: every material of the scene, in the main view, the mirror's view
// and the probe's faces.
struct SurfaceProgram {
    GLuint id = 0;
    // Vertex stage.
    GLint model = -1, normalMatrix = -1, viewProj = -1, lightViewProj = -1;
    // Material.
    GLint baseColor = -1, texture = -1, textureScale = -1, gloss = -1, mirrorSpread = -1,
          emission = -1;
    // Lights.
    GLint cameraPos = -1, ambientSky = -1, ambientGround = -1, keyDir = -1, keyColor = -1,
          shadowMap = -1, shadowStrength = -1, shadowTexel = -1, shadowSoftness = -1,
          shadowBias = -1, pointPos = -1, pointColor = -1, pointRange = -1, pointWrap = -1;
    // Reflections and output.
    GLint mirrorTex = -1, viewport = -1, probe = -1, probeIntensity = -1, clipPlane = -1,
          outputLinear = -1, exposure = -1;
    long long pass = -1;  // the pass whose lights and view it holds
};

// Variants of the surface program, as bits.
constexpr unsigned kTextureVariant = 1;  // the material has a texture
constexpr unsigned kShadowVariant = 2;   // the key light's shadow map
constexpr unsigned kMirrorVariant = 4;   // shows the mirror's picture
constexpr unsigned kProbeVariant = 8;    // shows the probe
constexpr unsigned kClipVariant = 16;    // leaves out what lies below the clip plane
constexpr unsigned kVariantCount = 32;

// Depth only, for the shadow map.
struct DepthProgram {
    GLuint id = 0;
    GLint model = -1, viewProj = -1;
};

// A texture stretched over the whole viewport (the scene drawn below the window's size): a
// triangle drawn from no vertex data (glDrawArrays(GL_TRIANGLES, 0, 3)), the texture on unit 0.
struct CopyProgram {
    GLuint id = 0;
};

// The programs; false (logged with the compiler's message) when one fails. `variant`: the
// bits above. `software`: for a rasterizer on the CPU: the material textures
// (TextureSampling::Cheap) and the reflection pictures hold sRGB bytes in a linear format,
// encoded and decoded by the shader, and the shadow and the mirror's picture are sampled with
// fewer taps.
bool buildSurfaceProgram(SurfaceProgram& out, unsigned variant, bool software = false);
bool buildDepthProgram(DepthProgram& out);
bool buildCopyProgram(CopyProgram& out);

// A material's smoothness and reflectivity as the surface program takes them (its uGloss and
// uMirrorSpread uniforms).
struct Gloss {
    float shininess = 2.0f;       // the highlight's exponent
    float specular = 0.0f;        // the highlight's scale
    float reflectivity = 0.0f;    // 0 to 1
    float fresnel = 0.0f;         // the reflectivity's rise at a grazing view
    float mirrorSpread = 0.064f;  // the mirror picture's smear, of the picture's height
};
Gloss glossOf(float smoothness, float reflectivity);

}  // namespace tenpin::gl

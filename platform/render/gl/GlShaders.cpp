/*
 * Holds the GLSL sources of the surface, shadow depth and copy programs and builds each through
 * linkProgram. A surface program is assembled first: surfaceFragment puts the variant's defines
 * before the shared fragment text, then locateSurfaceUniforms records where the uniforms are and
 * ties the samplers to fixed texture units. glossOf runs on the CPU and works out the numbers the
 * fragment stage reads as uGloss and uMirrorSpread. Building a surface or copy program ends with
 * no program in use, so a caller has to bind its own again afterwards.
 */
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlProgram.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace tenpin::gl {

namespace {

// Texture units: 0 the material's texture, 1 the shadow map, 2 the mirror's picture, 3 the
// probe's cube map.
const char* kSurfaceVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
// Point lights, strongest first; one not in use has no colour. Soft fills, diffuse only: they
// are summed here, at the vertices, for the front side (back faces are culled), so the fragment
// stage pays nothing for them (the scene's large faces are grids with vertices a metre or less
// apart).
const int kMaxPoints = 4;
uniform vec3 uPointPos[kMaxPoints];
uniform vec3 uPointColor[kMaxPoints];
uniform float uPointRange[kMaxPoints];
uniform float uPointWrap[kMaxPoints];
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vShadow;
out vec3 vFill;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vUv = aUv;
    vShadow = uLightViewProj * world;
    gl_Position = uViewProj * world;
    vec3 n = normalize(vNormal);
    vec3 fill = vec3(0.0);
    // A fixed count, so the compiler unrolls the loop and indexes the arrays by constants.
    for (int i = 0; i < kMaxPoints; ++i) {
        vec3 toLight = uPointPos[i] - world.xyz;
        float dist = length(toLight);
        float d = dot(n, toLight / max(dist, 1e-4));
        float fade = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        fade *= fade;
        float w = uPointWrap[i];
        fill += uPointColor[i] * (max((d + w) / (1.0 + w), 0.0) * fade);
    }
    vFill = fill;
}
)";

// Does not compile alone: the version line and the defines come from surfaceFragment. Points
// outside the shadow map count as lit. The shadow bias is uShadowBias times 1 on a face turned to
// the light and times 5 on one edge-on to it. In SOFTWARE, 1.442695 is 1 / ln 2, which turns a
// power of e into one of 2; at d = 0.1 the series gives 0.10533 for -ln(0.9) = 0.10536. The
// reflection is mixed in before the glow is added, so a mirror never dims its own emission, and
// tone mapping comes last because it needs the whole linear sum.
const char* kSurfaceFragment = R"(
// Variants (defined before this text): TEXTURE (the material has a texture), SHADOW (the key
// light's shadow map), MIRROR or PROBE (what a reflective surface shows), CLIP (what lies below
// the clip plane is left out). Compile-time, not branches: a software GL runs both sides of
// every branch. SOFTWARE: a rasterizer on the CPU, which pays for every texture fetch: the
// material's texture and the reflection pictures hold sRGB bytes in a linear format (encoded
// and decoded here), fewer shadow and mirror taps, the highlight without pow().
precision highp float;
precision highp sampler2DShadow;
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vShadow;
in vec3 vFill;                    // the point lights, summed at the vertices
uniform vec4 uBaseColor;          // linear
uniform sampler2D uTexture;       // sRGB texture: samples come back linear
uniform vec2 uTextureScale;
// The material's smoothness and reflectivity as the shading uses them (worked out once a draw,
// not at every pixel): the highlight's exponent, the highlight's scale, the reflectivity (0 to
// 1), the Fresnel rise at a grazing view (up to 1 - reflectivity), and the mirror picture's
// smear along the view.
uniform vec4 uGloss;
uniform float uMirrorSpread;
uniform vec3 uEmission;           // linear; times the texture when there is one
uniform vec3 uCameraPos;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uKeyDir;             // toward the key light
uniform vec3 uKeyColor;           // 0: no key light
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform vec2 uShadowTexel;
uniform float uShadowSoftness;
uniform float uShadowBias;        // in the shadow map's depth units
uniform sampler2D uMirrorTex;
uniform vec4 uViewport;           // x, y, width, height of the target in pixels
uniform samplerCube uProbe;
uniform float uProbeIntensity;
uniform vec4 uClipPlane;
// Drawing a reflection picture: linear colour, not tone-mapped, for an sRGB target that encodes
// by itself (SOFTWARE: encoded here).
uniform bool uOutputLinear;
uniform float uExposure;
out vec4 fragColor;

#ifdef SHADOW
// A rotated grid of four taps; each is a 2 x 2 filtered comparison.
const vec2 kTaps[4] = vec2[4](vec2(-0.38, -0.92), vec2(0.92, -0.38), vec2(0.38, 0.92),
                              vec2(-0.92, 0.38));

float keyShadow(vec3 n) {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) {
        return 1.0;
    }
    // A slope-scaled bias: surfaces at a grazing angle to the light need more.
    float slope = clamp(1.0 - dot(n, uKeyDir), 0.0, 1.0);
    float ref = p.z - uShadowBias * (1.0 + 4.0 * slope);
#ifdef SOFTWARE
    // One filtered comparison (2 x 2 taps): a software GL pays for every tap.
    return mix(1.0, texture(uShadowMap, vec3(p.xy, ref)), uShadowStrength);
#else
    float lit = 0.0;
    for (int i = 0; i < 4; ++i) {
        lit += texture(uShadowMap, vec3(p.xy + kTaps[i] * uShadowTexel * uShadowSoftness, ref));
    }
    return mix(1.0, lit * 0.25, uShadowStrength);
#endif
}
#endif

// The sRGB curve of a colour in 0 to 1, to within 3 % (1 % above 0.05), without pow().
vec3 encodeSrgb(vec3 x) {
    vec3 r = sqrt(x);
    return clamp(1.138 * r - 0.138 * x, 0.0, 1.0);
}

#ifdef SOFTWARE
// Its inverse as a cubic (within 0.3 % of the range), on a filtered value.
vec3 decodeSrgb(vec3 c) {
    return c * (c * (c * 0.3053 + 0.6822) + 0.0125);
}
#endif

vec3 toneMap(vec3 x) {
    // A filmic curve (Narkowicz's fit of ACES), then the sRGB encoding.
    x *= uExposure;
    return encodeSrgb(clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0));
}

void main() {
#ifdef CLIP
    if (dot(vec4(vWorld, 1.0), uClipPlane) < 0.0) {
        discard;
    }
#endif
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uCameraPos - vWorld);
    n = gl_FrontFacing ? n : -n;  // the inside of an open surface
    vec4 albedo = uBaseColor;
    vec3 glow = uEmission;
#ifdef TEXTURE
    vec4 texel = texture(uTexture, vUv * uTextureScale);
#ifdef SOFTWARE
    texel.rgb = decodeSrgb(texel.rgb);
#endif
    albedo *= texel;
    glow *= texel.rgb;
#endif
    vec3 diffuse = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vec3 specular = vec3(0.0);
    float ndl = max(dot(n, uKeyDir), 0.0);
#ifdef SHADOW
    float s = keyShadow(n);
#else
    float s = 1.0;
#endif
    vec3 h = normalize(uKeyDir + v);
    diffuse += uKeyColor * ndl * s;
#ifdef SOFTWARE
    // pow(1 - d, exponent) as exp(exponent * ln(1 - d)), the logarithm by its series to the
    // third term: within a few per cent where the highlight shows, for one exp2 in place of
    // a log2 and an exp2.
    float d = 1.0 - max(dot(n, h), 0.0);
    float lobe = exp2(-1.442695 * uGloss.x * d * (1.0 + d * (0.5 + d * 0.33333)));
#else
    float lobe = pow(max(dot(n, h), 1e-4), uGloss.x);
#endif
    specular += uKeyColor * (s * ndl * lobe);
    diffuse += vFill;
    vec3 color = albedo.rgb * diffuse + specular * uGloss.y;

#if defined(MIRROR) || defined(PROBE)
    float grazing = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float grazing2 = grazing * grazing;
    float fresnel = uGloss.z + uGloss.w * (grazing2 * grazing2 * grazing);
#ifdef MIRROR
    // A glossy surface, not a glass mirror: the picture smeared a little along the view, more
    // where the surface is rougher.
    vec2 uv = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw;
#ifdef SOFTWARE
    // Two taps half as far out: nearly the same smear for two thirds of the fetches.
    vec3 seen = decodeSrgb(0.5 * texture(uMirrorTex, uv + vec2(0.0, 0.5 * uMirrorSpread)).rgb +
                           0.5 * texture(uMirrorTex, uv - vec2(0.0, 0.5 * uMirrorSpread)).rgb);
#else
    vec3 seen = 0.5 * texture(uMirrorTex, uv).rgb;
    seen += 0.25 * texture(uMirrorTex, uv + vec2(0.0, uMirrorSpread)).rgb;
    seen += 0.25 * texture(uMirrorTex, uv - vec2(0.0, uMirrorSpread)).rgb;
#endif
#else
    vec3 seen = texture(uProbe, reflect(-v, n)).rgb;
#ifdef SOFTWARE
    seen = decodeSrgb(seen);
#endif
    seen *= uProbeIntensity;
#endif
    color = mix(color, seen, fresnel);
#endif
    color += glow;
#ifdef SOFTWARE
    vec3 shown = uOutputLinear ? encodeSrgb(clamp(color, 0.0, 1.0)) : toneMap(color);
#else
    vec3 shown = uOutputLinear ? color : toneMap(color);
#endif
    fragColor = vec4(shown, albedo.a);
}
)";

// Multiplies in the same order as vShadow in the surface shader, light matrix times world
// position, so that stored and compared depths agree. It reads attribute 0 alone, the position
// slot the surface shader uses too.
const char* kDepthVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() {
    gl_Position = uViewProj * (uModel * vec4(aPosition, 1.0));
}
)";

// The rasterizer writes the depth by itself; this stage is here because an ES 3.0 program does not
// link without a fragment shader, and its colour carries no information.
const char* kDepthFragment = R"(#version 300 es
precision mediump float;
out vec4 fragColor;
void main() {
    fragColor = vec4(1.0);
}
)";

// One triangle over the clip square, its texture coordinates 0 to 1 across it.
const char* kCopyVertex = R"(#version 300 es
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) << 2), float((gl_VertexID & 2) << 1));
    vUv = corner * 0.5;
    gl_Position = vec4(corner - 1.0, 0.0, 1.0);
}
)";

// Passes the samples through unchanged: the main view's shader has already tone-mapped and encoded
// them, and a second curve here would brighten the picture.
const char* kCopyFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uScene;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uScene, vUv);
}
)";

// The fragment shader of a variant: its defines, then the source.
std::string surfaceFragment(unsigned variant, bool software) {
    // GLSL ES 3.00 demands the version on the very first line, so it goes in before the defines,
    // and the defines before the text that tests them.
    std::string fragment = "#version 300 es\n";
    // One row for each variant bit; a new bit needs a row here or the shader never sees it.
    // Variant 3, for example, defines TEXTURE and SHADOW. If MIRROR and PROBE are both set, the
    // shader shows the mirror's picture and leaves the probe out.
    const struct {
        unsigned bit;
        const char* name;
    } kDefines[] = {{kTextureVariant, "TEXTURE"},
                    {kShadowVariant, "SHADOW"},
                    {kMirrorVariant, "MIRROR"},
                    {kProbeVariant, "PROBE"},
                    {kClipVariant, "CLIP"}};
    for (const auto& d : kDefines) {
        if ((variant & d.bit) != 0) {
            fragment += std::string("#define ") + d.name + " 1\n";
        }
    }
    // Not one of the variant's bits: the same variant number gives two different programs,
    // depending on this flag.
    if (software) {
        fragment += "#define SOFTWARE 1\n";
    }
    fragment += kSurfaceFragment;
    return fragment;
}

// The uniforms' locations of a linked surface program, and its samplers' units.
void locateSurfaceUniforms(SurfaceProgram& p) {
    // Gives -1 for a uniform the variant compiled out, such as uProbe without PROBE. The glUniform
    // calls silently ignore location -1, so the same setting code serves every variant.
    const auto at = [&](const char* name) { return glGetUniformLocation(p.id, name); };
    p.model = at("uModel");
    p.normalMatrix = at("uNormalMatrix");
    p.viewProj = at("uViewProj");
    p.lightViewProj = at("uLightViewProj");
    p.baseColor = at("uBaseColor");
    p.texture = at("uTexture");
    p.textureScale = at("uTextureScale");
    p.gloss = at("uGloss");
    p.mirrorSpread = at("uMirrorSpread");
    p.emission = at("uEmission");
    p.cameraPos = at("uCameraPos");
    p.ambientSky = at("uAmbientSky");
    p.ambientGround = at("uAmbientGround");
    p.keyDir = at("uKeyDir");
    p.keyColor = at("uKeyColor");
    p.shadowMap = at("uShadowMap");
    p.shadowStrength = at("uShadowStrength");
    p.shadowTexel = at("uShadowTexel");
    p.shadowSoftness = at("uShadowSoftness");
    p.shadowBias = at("uShadowBias");
    // The four point light uniforms are arrays: the bare name gives the location of element 0,
    // from which one glUniform call with a count can fill the whole array.
    p.pointPos = at("uPointPos");
    p.pointColor = at("uPointColor");
    p.pointRange = at("uPointRange");
    p.pointWrap = at("uPointWrap");
    p.mirrorTex = at("uMirrorTex");
    p.viewport = at("uViewport");
    p.probe = at("uProbe");
    p.probeIntensity = at("uProbeIntensity");
    p.clipPlane = at("uClipPlane");
    p.outputLinear = at("uOutputLinear");
    p.exposure = at("uExposure");
    // glUniform1i acts on the program in use, hence the binding. The units have to be set before
    // the first draw: samplers start at unit 0, and a draw fails in GL when samplers of different
    // types, such as the 2D texture and the cube map, share a unit. The values stay with the
    // program until it is linked again.
    glUseProgram(p.id);
    glUniform1i(p.texture, 0);
    glUniform1i(p.shadowMap, 1);
    glUniform1i(p.mirrorTex, 2);
    glUniform1i(p.probe, 3);
    glUseProgram(0);
}

}  // namespace

// On failure p.id is 0 and the locations keep their earlier values, so test the result before
// using them.
bool buildSurfaceProgram(SurfaceProgram& p, unsigned variant, bool software) {
    const std::string fragment = surfaceFragment(variant, software);
    p.id = linkProgram(kSurfaceVertex, fragment.c_str(), "surface");
    if (p.id == 0) {
        return false;
    }
    locateSurfaceUniforms(p);
    return true;
}

Gloss glossOf(float smoothness, float reflectivity) {
    // A normalised Blinn-Phong highlight, its exponent 2 (matt) to 2048 (polished).
    const float smooth01 = std::clamp(smoothness, 0.0f, 1.0f);
    // Traced for smoothness 0.5 and reflectivity 0.2: shininess 64, norm 72 / 25 = 2.88, specular
    // 2.88 * 0.165 = 0.475, fresnel 0.8 * 0.5 * 0.5 = 0.2 and mirrorSpread 0.034.
    Gloss g;
    // Exponential, so equal steps of smoothness tighten the highlight by equal factors: each 0.1
    // doubles the exponent.
    g.shininess = std::exp2(10.0f * smooth01 + 1.0f);
    // A tighter highlight covers less of the surface, so its peak is raised to make up for it: 0.4
    // at exponent 2, about 82 at 2048.
    const float norm = (g.shininess + 8.0f) / 25.0f;
    g.specular = norm * (0.04f + 0.5f * smooth01 * smooth01);
    g.reflectivity = std::clamp(reflectivity, 0.0f, 1.0f);
    // Takes at most half of what the reflectivity leaves free, so the shader's sum of the two
    // stays within 1 and is a valid mix factor. A reflectivity of 0.2 on a polished surface rises
    // to 0.6 at a grazing view.
    g.fresnel = (1.0f - g.reflectivity) * smooth01 * 0.5f;
    // From 0.064 when matt to 0.004 when polished. MirrorPass draws a margin of 0.07 of the
    // picture's height around the mirror for this smear; a spread above that would sample parts it
    // has not drawn.
    g.mirrorSpread = (1.0f - smooth01) * 0.06f + 0.004f;
    return g;
}

// Has no samplers to set, so unlike the other two builders it leaves the program in use alone.
bool buildDepthProgram(DepthProgram& p) {
    p.id = linkProgram(kDepthVertex, kDepthFragment, "shadow depth");
    if (p.id == 0) {
        return false;
    }
    p.model = glGetUniformLocation(p.id, "uModel");
    p.viewProj = glGetUniformLocation(p.id, "uViewProj");
    return true;
}

}  // namespace tenpin::gl

namespace tenpin::gl {

// Vertices 0, 1 and 2 land at (-1, -1), (3, -1) and (-1, 3): the triangle overshoots the clip
// square, and clipping leaves exactly the square. The texture coordinates run to 2 at the far
// corners and are therefore 1 at the square's edge. One triangle has no diagonal seam, as two
// would.
bool buildCopyProgram(CopyProgram& p) {
    p.id = linkProgram(kCopyVertex, kCopyFragment, "scene copy");
    if (p.id == 0) {
        return false;
    }
    glUseProgram(p.id);
    // The location is not kept, since the unit is the program's only setting and never changes
    // after this.
    glUniform1i(glGetUniformLocation(p.id, "uScene"), 0);
    glUseProgram(0);
    return true;
}

}  // namespace tenpin::gl

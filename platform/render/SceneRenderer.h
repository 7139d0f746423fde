#pragma once
// The GLES 3.0 renderer of the 3D scene: draws the loaded scenes of the current runtime as the
// main camera sees them. Per frame, in this order:
//   1. the key light's shadow map (the first active directional light with shadows on); kept
//      from frame to frame, only the parts under a caster that moved, came or went drawn again
//   2. the reflection probe's cube map, when it is due (ReflectionProbe)
//   3. the nearest mirror surface's reflected picture (PlanarMirror.h; one a frame), drawn only
//      over the part of the picture the mirror covers on the screen
//   4. the main view: opaque renderers front to back, then translucent ones back to front,
//      lit in linear space by the ambient, the key and up to four point lights (summed at the
//      vertices: a large face needs vertices a metre or so apart to show them), tone-mapped
//      and sRGB-encoded, into a target of the renderer's own at the render scale
//      (multisampled and resolved where the GL offers it and is not a software rasterizer),
//      then stretched over the default framebuffer, which needs no depth buffer
// Every pass leaves out the renderers outside its view.
// Owned by the window backend; needs its GL ES 3.0 context current for every call. Headless
// runs have no renderer at all.
//
// GL state: render() sets what it relies on (depth test, culling, no blending, the viewport,
// its program and textures) and leaves the default framebuffer bound with depth test on, depth
// writes on, culling on, blending off and the viewport over the whole drawable, for the
// interface renderer that draws on top.
#include <memory>
#include <string_view>

#include "platform/render/Bitmap.h"

namespace tenpin {

struct RenderOptions {
    bool shadows = true;
    bool reflections = true;  // mirrors and the probe
    int msaaSamples = 4;      // 0 for none; lowered to what the GL offers
    float exposure = 1.0f;    // scales the light before tone mapping
    // The 3D scene is drawn at this fraction of the drawable's width and height and stretched
    // over it (filtered); the interface is drawn on top at the full size. 1: full size; used
    // clamped to 0.25 to 1. A software rasterizer (isSoftwareRenderer) pays for every pixel it
    // shades and uses `softwareRenderScale` instead.
    float renderScale = 1.0f;
    float softwareRenderScale = 0.5f;
};

// Whether a GL_RENDERER string names a rasterizer that runs on the CPU (llvmpipe, softpipe,
// SwiftShader).
bool isSoftwareRenderer(std::string_view glRenderer);
// The render scale the options give on such a renderer or on a GPU, clamped to 0.25 to 1 (1
// for a value that is not a number).
float renderScaleFor(const RenderOptions& options, bool software);
// The size the 3D scene is drawn at: the drawable's times the scale, rounded, at least 1 x 1.
struct PixelSize {
    int width = 1, height = 1;
};
PixelSize scaledSize(int drawableWidth, int drawableHeight, float scale);

struct RenderStats {
    int drawCalls = 0;      // every pass
    int mainDrawCalls = 0;  // of the main view
    int mirrors = 0;        // mirror pictures drawn this frame
    bool probeCaptured = false;
    bool shadowMap = false;               // the passes had the key light's shadow map
    int shadowCasterDraws = 0;            // casters drawn into it this frame (0: kept as it was)
    int sceneWidth = 0, sceneHeight = 0;  // the main view's size in pixels (the render scale)
};

class SceneRenderer {
  public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Compiles the shaders and makes the GL objects. False (logged) when they cannot be made;
    // render() then only clears.
    bool init(const RenderOptions& options = {});
    void setOptions(const RenderOptions& options);
    const RenderOptions& options() const;

    // Whether it draws at the software tier (a rasterizer on the CPU, by the renderer's name).
    bool softwareTier() const;
    // Whether the renderer's name said nothing of the rasterizer behind it (a browser that
    // masks it and hides the unmasked one too): the tier is then the GPU's by default.
    bool rendererNameMasked() const;
    // Builds the renderer again at the software tier, for a renderer found slow by its frame
    // times. False (nothing changes) when it is not ready or already there; false, logged,
    // when the rebuild fails.
    bool takeSoftwareTier();

    // Draws one frame into the default framebuffer of the given size in pixels. Without a
    // runtime or a main camera it clears to black.
    void render(int drawableWidth, int drawableHeight);
    const RenderStats& lastStats() const;

    // Releases the GL objects; the context must still be current. The destructor calls it when
    // it has not been called.
    void shutdown();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The default framebuffer's pixels, top row first (call after drawing, before the swap).
Bitmap readDrawable(int drawableWidth, int drawableHeight);

}  // namespace tenpin

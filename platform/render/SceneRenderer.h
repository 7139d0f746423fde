#pragma once
// The GLES 3.0 renderer of the 3D scene: draws the loaded scenes of the current runtime as the
// main camera sees them. Per frame, in this order:
//   1. the key light's shadow map (the first active directional light with shadows on)
//   2. the reflection probe's cube map, when it is due (ReflectionProbe)
//   3. the nearest mirror surface's reflected picture (PlanarMirror.h; one a frame)
//   4. the main view: opaque renderers front to back, then translucent ones back to front,
//      lit in linear space by the ambient, the key and up to four point lights, tone-mapped
//      and sRGB-encoded, into a multisampled target resolved into the default framebuffer
//      (drawn directly, without multisampling, on a software rasterizer)
// Every pass leaves out the renderers outside its view.
// Owned by the window backend; needs its GL ES 3.0 context current for every call. Headless
// runs have no renderer at all.
//
// GL state: render() sets what it relies on (depth test, culling, no blending, the viewport,
// its program and textures) and leaves the default framebuffer bound with depth test on, depth
// writes on, culling on, blending off and the viewport over the whole drawable, for the
// interface renderer that draws on top.
#include <memory>

#include "platform/render/Bitmap.h"

namespace tenpin {

struct RenderOptions {
    bool shadows = true;
    bool reflections = true;  // mirrors and the probe
    int msaaSamples = 4;      // 0 for none; lowered to what the GL offers
    float exposure = 1.0f;    // scales the light before tone mapping
};

struct RenderStats {
    int drawCalls = 0;      // every pass
    int mainDrawCalls = 0;  // of the main view
    int mirrors = 0;        // mirror pictures drawn this frame
    bool probeCaptured = false;
    bool shadowMap = false;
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

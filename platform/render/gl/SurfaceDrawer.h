#pragma once
// The draw loop every pass of the GLES renderer but the shadow map's shares: the frame's items
// as a view sees them (plan::drawList), opaque then translucent, each sub-mesh with the surface
// program's variant its material, the view and the pass's pictures call for. Internal to
// platform/render/gl/; needs the renderer's GL context current.
#include <GLES3/gl3.h>

#include <vector>

#include "platform/render/FramePlan.h"
#include "platform/render/gl/FrameContext.h"
#include "platform/render/gl/GlShaders.h"

namespace tenpin::gl {

// What a pass samples besides the materials' textures: the shadow map and the reflection
// pictures made earlier in the frame.
struct PassPictures {
    bool shadow = false;  // the key light's shadow map is drawn and used
    GLuint shadowMap = 0;
    int shadowWidth = 1, shadowHeight = 1;
    Matrix4 lightViewProj{1.0f};
    float shadowBiasDepth = 0.0f;
    bool probeReady = false;
    GLuint probeCube = 0;
    float probeIntensity = 1.0f;
    GLuint mirrorPicture = 0;
    plan::Pictured pictured;  // the mirror surface showing mirrorPicture
};

class SurfaceDrawer {
  public:
    // Builds the plain variant now, so that a shader that does not build shows at once; the
    // others are built when first drawn with. `software`: the cheaper shaders.
    bool build(bool software);
    // Deletes the programs (the context must be current).
    void release();
    // Another program was put in use behind the drawer's back.
    void forgetProgram() { program_ = nullptr; }

    // Draws the frame's items as `view` sees them into the bound target, lit by the frame's
    // lights, with the shadow map of `pictures` and, where the view shows reflections, its
    // mirror picture and probe.
    void drawScene(const plan::Frame& frame, const plan::View& view, const PassPictures& pictures,
                   FrameContext& context);

    // The surface state of a pass: depth test and writes, back faces culled (front faces
    // clockwise on the screen, counter-clockwise in a mirrored view), no blending or scissor.
    static void setSurfaceState(bool mirrored);

  private:
    const SurfaceProgram* use(unsigned variant);
    void applyPass(const SurfaceProgram& program);
    void bindPassTextures();
    void drawItems(const plan::Frame& frame, bool translucent);
    void drawItem(const plan::DrawItem& item);
    void submitted();

    SurfaceProgram programs_[kVariantCount];
    bool failed_[kVariantCount] = {};
    const SurfaceProgram* program_ = nullptr;  // in use
    bool software_ = false;
    int drawsSinceFlush_ = 0;  // items drawn since the last flush (software GL only)
    // The pass being drawn.
    long long passId_ = 0;
    const plan::View* view_ = nullptr;
    const plan::FrameLights* lights_ = nullptr;
    const PassPictures* pictures_ = nullptr;
    FrameContext* context_ = nullptr;
    std::vector<const plan::DrawItem*> list_;
};

}  // namespace tenpin::gl

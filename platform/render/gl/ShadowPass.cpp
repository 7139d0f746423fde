/*
 * Keeps a depth map of the shadow casters as the key light sees them and redraws only the regions
 * that changed. For each frame run works out the light's layout, compares it with the map it has,
 * gets the dirty regions from the plan and passes them to drawRegions, which sets the GL state
 * once and has drawCasters refill each region. kept_, casters_ and lightViewProj_ describe the map
 * between frames, while ready_ speaks for the current frame only. build comes before the first
 * run, and describe after it.
 */
#include "platform/render/gl/ShadowPass.h"

#include "platform/render/Light.h"

namespace tenpin::gl {

bool ShadowPass::build() {
    return buildDepthProgram(depth_);
}

void ShadowPass::release() {
    releaseTarget();
    if (depth_.id != 0) {
        glDeleteProgram(depth_.id);
        depth_.id = 0;
    }
}

void ShadowPass::releaseTarget() {
    target_.release();
    ready_ = false;
    kept_ = false;
    casters_.clear();
}

void ShadowPass::run(const plan::Frame& f, FrameContext& context, SurfaceDrawer& drawer) {
    // Cleared first, so that each early return leaves describe reporting no shadow map.
    ready_ = false;
    const Light* key = f.lights.key;
    if (!context.options.shadows || key == nullptr || !key->shadows) {
        kept_ = false;
        casters_.clear();
        return;
    }
    const plan::ShadowLayout layout = plan::shadowLayout(*key, context.maxTextureSize);
    const int w = layout.width, h = layout.height;
    biasDepth_ = layout.biasDepth;
    // What the map holds stays only while the light, the box and the map are as they were.
    const bool kept = kept_ && target_.framebuffer != 0 && target_.width == w &&
                      target_.height == h && layout.viewProj == lightViewProj_;
    // Stays false until the map is up to date again, so after a failed ensure the next frame does
    // not rely on old contents.
    kept_ = false;
    if (!target_.ensure(w, h)) {
        casters_.clear();
        return;
    }
    // Set after the comparison above, which needs the old matrix, and before drawRegions, which
    // uploads the new one.
    lightViewProj_ = layout.viewProj;
    std::vector<plan::ShadowCaster> casters = plan::shadowCasters(f, layout);
    const std::vector<plan::PixelRect> dirty =
        plan::shadowDirtyRegions(kept, casters_, casters, w, h);
    // With nothing dirty the depth from earlier frames stands, and the map still counts as ready.
    if (!dirty.empty()) {
        drawRegions(dirty, casters, context, drawer);
    }
    casters_ = std::move(casters);
    kept_ = true;
    ready_ = true;
    context.stats.shadowMap = true;
}

void ShadowPass::describe(PassPictures& out) const {
    out.shadow = ready_;
    out.shadowMap = target_.depth;
    out.shadowWidth = target_.width;
    out.shadowHeight = target_.height;
    out.lightViewProj = lightViewProj_;
    out.shadowBiasDepth = biasDepth_;
}

void ShadowPass::drawRegions(const std::vector<plan::PixelRect>& dirty,
                             const std::vector<plan::ShadowCaster>& casters, FrameContext& context,
                             SurfaceDrawer& drawer) {
    glBindFramebuffer(GL_FRAMEBUFFER, target_.framebuffer);
    glViewport(0, 0, target_.width, target_.height);
    // Comes before the scissor test is enabled because it turns that test off; it also turns on
    // the depth writes the clears need.
    SurfaceDrawer::setSurfaceState(false);
    // The scissor confines both clears and draws to a region, while the viewport stays the whole
    // map so that casters land on the same texels as in a full redraw.
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so that lit surfaces do
    // not shadow themselves.
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depth_.id);
    drawer.forgetProgram();
    glUniformMatrix4fv(depth_.viewProj, 1, GL_FALSE, &lightViewProj_[0][0]);
    for (const plan::PixelRect& region : dirty) {
        if (!region.empty()) {
            drawCasters(casters, region, context.stats);
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_SCISSOR_TEST);
}

// Clears a part of the map and draws the casters over it again.
void ShadowPass::drawCasters(const std::vector<plan::ShadowCaster>& casters,
                             const plan::PixelRect& region, RenderStats& stats) {
    // x1 and y1 are exclusive: x0 = 64 and x1 = 192 give a width of 128.
    glScissor(region.x0, region.y0, region.x1 - region.x0, region.y1 - region.y0);
    glClear(GL_DEPTH_BUFFER_BIT);
    for (const plan::ShadowCaster& caster : casters) {
        // A caster that overlaps two dirty regions is drawn, and counted, once for each.
        if (!caster.rect.overlaps(region)) {
            continue;
        }
        const GpuMesh& mesh = gpuMesh(caster.mesh);
        glUniformMatrix4fv(depth_.model, 1, GL_FALSE, &caster.model[0][0]);
        glBindVertexArray(mesh.vao);
        for (const SubMesh& range : mesh.ranges) {
            if (range.indexCount == 0) {
                continue;
            }
            drawRange(range);
            ++stats.drawCalls;
        }
        ++stats.shadowCasterDraws;
    }
}

}  // namespace tenpin::gl

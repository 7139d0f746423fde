/*
 * Draws a frame's items into the bound target for whichever pass calls drawScene. It sets the
 * surface state, binds the pass's textures and goes through the item list twice, opaque then
 * translucent; drawItem picks a program variant for each sub-mesh and use builds, binds and
 * prepares it. Programs outlive a pass, so each carries the id of the pass whose view and lights
 * it last received. program_ mirrors the GL's current program, and code that binds another must
 * call forgetProgram.
 */
#include "platform/render/gl/SurfaceDrawer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/GpuResources.h"

namespace tenpin::gl {

static_assert(kMaxPointLights == plan::kMaxPointLights);

// The choice of shaders is remembered because use builds the other variants later and must build
// them the same way.
bool SurfaceDrawer::build(bool software) {
    software_ = software;
    return buildSurfaceProgram(programs_[0], 0, software);
}

// Resetting the whole struct also forgets the pass it was prepared for, and clearing program_
// keeps use from comparing against a deleted program.
void SurfaceDrawer::release() {
    for (SurfaceProgram& p : programs_) {
        if (p.id != 0) {
            glDeleteProgram(p.id);
            p = SurfaceProgram{};
        }
    }
    program_ = nullptr;
}

void SurfaceDrawer::setSurfaceState(bool mirrored) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Front faces wind clockwise on the screen in the left-handed frame; a mirrored view turns
    // every winding round.
    glFrontFace(mirrored ? GL_CCW : GL_CW);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void SurfaceDrawer::drawScene(const plan::Frame& f, const plan::View& view,
                              const PassPictures& pictures, FrameContext& context) {
    // A reflection in the view matrix makes the determinant of its 3x3 part negative: a plain
    // rotation gives 1, the same with one axis flipped gives -1.
    const bool mirrored = glm::determinant(glm::mat3(view.view)) < 0.0f;
    setSurfaceState(mirrored);
    // A new id makes the stamp in each program stale, so uniforms are sent again even when the
    // view object is the same as before.
    ++passId_;
    drawsSinceFlush_ = 0;  // a new target starts a new batch
    // These point at the caller's objects, so the private drawing methods may run only inside this
    // call.
    view_ = &view;
    lights_ = &f.lights;
    pictures_ = &pictures;
    context_ = &context;
    // A width of zero means no scissor. This comes after setSurfaceState, which turns the scissor
    // test off.
    if (view.scissor.z > 0.0f) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(view.scissor.x), static_cast<GLint>(view.scissor.y),
                  static_cast<GLsizei>(view.scissor.z), static_cast<GLsizei>(view.scissor.w));
    }
    bindPassTextures();
    drawItems(f, false);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Translucent surfaces are still tested against the opaque depth but do not write their own,
    // so one does not hide another behind it. Writes are turned on again afterwards, or a later
    // depth clear would do nothing.
    glDepthMask(GL_FALSE);
    drawItems(f, true);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
}

// Returns the variant's program bound and holding this pass's uniforms, or null when it cannot be
// built. A failure is remembered in failed_, so the build is not tried again at each draw.
const SurfaceProgram* SurfaceDrawer::use(unsigned variant) {
    SurfaceProgram& p = programs_[variant];
    if (p.id == 0) {
        if (failed_[variant] || !buildSurfaceProgram(p, variant, software_)) {
            failed_[variant] = true;
            return nullptr;
        }
    }
    // Binding comes before applyPass because glUniform calls write to the program in use.
    if (&p != program_) {
        glUseProgram(p.id);
        program_ = &p;
    }
    // Twenty sub-meshes sharing a variant in one pass send the view and lights once.
    if (p.pass != passId_) {
        applyPass(p);
        p.pass = passId_;
    }
    return &p;
}

// The pass's view and lights into a program, the first time the pass uses it.
void SurfaceDrawer::applyPass(const SurfaceProgram& p) {
    const plan::View& view = *view_;
    const plan::FrameLights& lights = *lights_;
    const PassPictures& pictures = *pictures_;
    glUniform3fv(p.cameraPos, 1, &view.eye.x);
    glUniform3fv(p.ambientSky, 1, &lights.ambientSky.x);
    glUniform3fv(p.ambientGround, 1, &lights.ambientGround.x);
    glUniform3fv(p.keyDir, 1, &lights.keyDir.x);
    glUniform3fv(p.keyColor, 1, &lights.keyColor.x);
    // ShadowPass sets this flag only in a frame with a key light, so lights.key can be read here.
    if (pictures.shadow) {
        glUniformMatrix4fv(p.lightViewProj, 1, GL_FALSE, &pictures.lightViewProj[0][0]);
        glUniform1f(p.shadowStrength, std::clamp(lights.key->shadowStrength, 0.0f, 1.0f));
        glUniform2f(p.shadowTexel, 1.0f / static_cast<float>(pictures.shadowWidth),
                    1.0f / static_cast<float>(pictures.shadowHeight));
        glUniform1f(p.shadowSoftness, std::max(lights.key->shadowSoftness, 0.0f));
        glUniform1f(p.shadowBias, pictures.shadowBiasDepth);
    }
    // The smallest limit wins: with six lights in the frame and a view that allows two, the first
    // two are used.
    const int count = std::min<int>(
        {static_cast<int>(lights.points.size()), view.maxPointLights, kMaxPointLights});
    Vector3 pos[kMaxPointLights] = {}, color[kMaxPointLights] = {};
    float range[kMaxPointLights] = {1.0f, 1.0f, 1.0f, 1.0f}, wrap[kMaxPointLights] = {};
    for (int i = 0; i < count; ++i) {
        const plan::PointLight& l = lights.points[static_cast<size_t>(i)];
        pos[i] = l.position;
        color[i] = l.color;
        range[i] = l.range;
        wrap[i] = l.wrap;
    }
    // The full arrays are sent, with black for the unused slots, so that lights from an earlier
    // pass do not linger in the program.
    glUniform3fv(p.pointPos, kMaxPointLights, &pos[0].x);
    glUniform3fv(p.pointColor, kMaxPointLights, &color[0].x);
    glUniform1fv(p.pointRange, kMaxPointLights, range);
    glUniform1fv(p.pointWrap, kMaxPointLights, wrap);
    glUniform4fv(p.clipPlane, 1, &view.clipPlane.x);
    glUniform1i(p.outputLinear, view.outputLinear ? 1 : 0);
    glUniform1f(p.exposure, context_->options.exposure);
    glUniform4fv(p.viewport, 1, &view.viewport.x);
    const Matrix4 viewProj = view.projection * view.view;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, &viewProj[0][0]);
    glUniform1f(p.probeIntensity, pictures.probeIntensity);
}

// The shadow map and the reflection pictures a pass samples. A pass drawing into the probe or
// the mirror picture must not sample them.
void SurfaceDrawer::bindPassTextures() {
    const bool reflections = view_->reflections;
    const PassPictures& pictures = *pictures_;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, pictures.shadow ? pictures.shadowMap : 0);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_CUBE_MAP, reflections && pictures.probeReady ? pictures.probeCube : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D,
                  reflections && pictures.pictured.item != nullptr ? pictures.mirrorPicture : 0);
    // Unit 0 is left active because drawItem binds material textures without choosing a unit.
    glActiveTexture(GL_TEXTURE0);
}

void SurfaceDrawer::drawItems(const plan::Frame& f, bool translucent) {
    plan::drawList(f, *view_, translucent, pictures_->pictured, list_);
    for (const plan::DrawItem* item : list_) {
        drawItem(*item);
        submitted();
    }
}

void SurfaceDrawer::drawItem(const plan::DrawItem& item) {
    const plan::View& view = *view_;
    const PassPictures& pictures = *pictures_;
    const GpuMesh& mesh = gpuMesh(plan::meshIn(item, view.eye, view.detail));
    glBindVertexArray(mesh.vao);
    const std::vector<Material>& materials = item.renderer->materials();
    // The item shown in the mirror picture is known by its address and samples that picture. Other
    // items take the probe when it is ready, except mirrors without a picture, which get no
    // reflection.
    unsigned reflection = 0;
    if (view.reflections) {
        if (&item == pictures.pictured.item) {
            reflection = kMirrorVariant;
        } else if (!item.mirror && pictures.probeReady) {
            reflection = kProbeVariant;
        }
    }
    const unsigned common =
        (pictures.shadow && item.renderer->receiveShadows ? kShadowVariant : 0) |
        (view.clipOn ? kClipVariant : 0);
    for (size_t i = 0; i < mesh.ranges.size(); ++i) {
        const SubMesh& range = mesh.ranges[i];
        if (range.indexCount == 0) {
            continue;
        }
        // Sub-meshes beyond the last material share it: with three ranges and two materials, the
        // ranges use materials 0, 1 and 1.
        const Material& m = materials[std::min(i, materials.size() - 1)];
        // A material without a texture samples none: a software GL pays for every fetch.
        const bool textured = m.mainTexture() != nullptr;
        // The flags combine into an index into programs_. A material with zero reflectivity drops
        // the reflection flag and so shares the variant of plain surfaces.
        const unsigned variant =
            common | (textured ? kTextureVariant : 0) | (m.reflectivity > 0.0f ? reflection : 0);
        const SurfaceProgram* p = use(variant);
        // Only this sub-mesh is left out; the item's others may use variants that did build.
        if (p == nullptr) {
            continue;
        }
        glUniformMatrix4fv(p->model, 1, GL_FALSE, &item.model[0][0]);
        glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, &item.normalMatrix[0][0]);
        // Colours go to linear space for lighting, while alpha is a blend weight and is only
        // clamped.
        const Vector3 base = plan::linear(m.color());
        glUniform4f(p->baseColor, base.r, base.g, base.b, std::clamp(m.color().a, 0.0f, 1.0f));
        if (textured) {
            glBindTexture(GL_TEXTURE_2D,
                          context_->resources.texture(*m.mainTexture(), context_->frame));
        }
        glUniform2fv(p->textureScale, 1, &m.textureScale.x);
        const Gloss g = glossOf(m.smoothness, m.reflectivity);
        glUniform4f(p->gloss, g.shininess, g.specular, g.reflectivity, g.fresnel);
        glUniform1f(p->mirrorSpread, g.mirrorSpread);
        // Where the emission follows the colour, a linear emission of 0.5 on a base of 0.2 gives
        // 0.1; otherwise it stays 0.5.
        const Vector3 emission =
            plan::linear(m.emission) * (m.emissionFollowsColor ? base : Vector3(1.0f));
        glUniform3fv(p->emission, 1, &emission.x);
        drawRange(range);
        ++context_->stats.drawCalls;
    }
}

// A software GL starts rasterizing what it was given only when it is flushed (a new target, a
// wait, the end of the frame). Flushed every few draws, its threads shade the first ones while
// the later ones are still being set up here. A GPU needs no such help, and a tiled one pays
// for every flush in the middle of a target.
void SurfaceDrawer::submitted() {
    constexpr int kDrawsPerFlush = 8;
    // The count is of items, not sub-meshes, and runs on from the opaque to the translucent list.
    // In a pass of 20 items the flushes come after the 8th and 16th, and the last 4 wait for a
    // later flush.
    if (software_ && ++drawsSinceFlush_ >= kDrawsPerFlush) {
        glFlush();
        drawsSinceFlush_ = 0;
    }
}

}  // namespace tenpin::gl

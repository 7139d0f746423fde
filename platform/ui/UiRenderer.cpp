/*
 * Takes the current runtime's interface to the bound framebuffer in one pass: draw() has a
 * UiDrawList lay out the quads, uploads the atlas rows that changed, refills one vertex buffer and
 * issues one draw call per batch. The GL objects, the glyph atlas and the counters of the last
 * draw live in Impl. init() makes the GL objects and must succeed before draw() does anything;
 * shutdown() gives them back and may be followed by another init(). Both init() and draw() wrap
 * their GL work in a SavedState, so the host's state survives them.
 */
#include "platform/ui/UiRenderer.h"

#include <GLES3/gl3.h>

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/render/gl/GlProgram.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/UiDrawList.h"

namespace tenpin {

namespace {

// Maps drawable pixels to clip space: on a drawable 1920 wide, x = 480 gives 480 / 1920 * 2 - 1 =
// -0.5. No flip is needed, as both spaces have y up. The locations must match the attribute
// indices set in makeBuffers().
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec4 aShape;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec4 vShape;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vShape = aShape;
    gl_Position = vec4(aPosition / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per shading (UiShade); each reads only what it needs, as a software rasteriser
// pays per pixel for every lookup and every varying.
constexpr const char* kPlainFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vColor;
}
)";

// The atlas holds coverage in its red channel.
constexpr const char* kGlyphFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D uAtlas;
in vec2 vUv;
in vec4 vColor;
out vec4 oColor;
void main() {
    oColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vUv).r);
}
)";

// Rounded corners fade over one pixel, or over the shape's softness (its w) inside the edge.
constexpr const char* kShapedFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
in vec2 vLocal;
in vec4 vShape;
out vec4 oColor;
void main() {
    float radius = vShape.z;
    vec2 q = abs(vLocal) - vShape.xy + vec2(radius);
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    float coverage = vShape.w > 0.0 ? smoothstep(0.0, 1.0, clamp(-d / vShape.w, 0.0, 1.0))
                                    : clamp(0.5 - d, 0.0, 1.0);
    oColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

// The program each shading draws with: opaque and flat quads share the plain one and differ
// only in blending.
constexpr int kProgramCount = 3;
// The result indexes Impl::programs both when makeProgram() fills it and when drawBatches() reads
// it, so it must stay below kProgramCount.
int programOf(UiShade shade) {
    switch (shade) {
        case UiShade::Opaque:
        case UiShade::Flat:
            return 0;
        case UiShade::Glyph:
            return 1;
        case UiShade::Shaped:
            return 2;
    }
    // Reached only by a value outside the enumerators; it falls back to the plain program.
    return 0;
}

// The state draw() changes, read before and written back after.
struct SavedState {
    GLboolean blend, depthTest, cullFace, scissor, stencil, depthMask;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha, blendEqRgb, blendEqAlpha;
    GLint program, vertexArray, arrayBuffer, activeTexture, texture, sampler;
    GLint viewport[4];

    // Leaves texture unit 0 active, since the texture and sampler bindings are read per unit and
    // unit 0 is the one the renderer uses.
    void save() {
        blend = glIsEnabled(GL_BLEND);
        depthTest = glIsEnabled(GL_DEPTH_TEST);
        cullFace = glIsEnabled(GL_CULL_FACE);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        // Must be read before the switch to unit 0 below, or the caller's active unit would be
        // lost.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_SAMPLER_BINDING, &sampler);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    static void set(GLenum cap, GLboolean on) {
        if (on == GL_TRUE) {
            glEnable(cap);
        } else {
            glDisable(cap);
        }
    }
    void restore() const {
        set(GL_BLEND, blend);
        set(GL_DEPTH_TEST, depthTest);
        set(GL_CULL_FACE, cullFace);
        set(GL_SCISSOR_TEST, scissor);
        set(GL_STENCIL_TEST, stencil);
        glDepthMask(depthMask);
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb), static_cast<GLenum>(blendEqAlpha));
        glUseProgram(static_cast<GLuint>(program));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        // The array buffer binding is not part of the vertex array object, so binding the vertex
        // array does not bring it back.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        // Unit 0 gets its texture and sampler back first; only then is the caller's own unit made
        // active again.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindSampler(0, static_cast<GLuint>(sampler));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    }
};

}  // namespace

// Everything that outlives one draw(). A GL name of 0 means the object was not made, which
// release() and shutdown() rely on.
struct UiRenderer::Impl {
    // Indexed by programOf(shade).
    struct Program {
        GLuint id = 0;
        GLint viewportUniform = -1;
    };
    Program programs[kProgramCount];
    GLuint vertexArray = 0;
    GLuint buffer = 0;
    GLuint atlasTexture = 0;
    GlyphAtlas atlas;
    const FontLibrary* fonts = nullptr;  // borrowed from the runtime that owns it
    const Runtime* fontsOwner = nullptr;
    int vertexCount = 0;
    int glyphQuads = 0;
    int drawCalls = 0;
    // Set only at the end of a successful init() and cleared by release(); draw() returns early
    // while it is false.
    bool ready = false;

    bool makeProgram();
    void makeBuffers();
    void uploadAtlas();
    void drawBatches(const UiDrawList& list, int drawableWidth, int drawableHeight);
    void release();
};

// Stops at the first program that fails to link and leaves the earlier ones in place; init() then
// calls release() to delete them.
bool UiRenderer::Impl::makeProgram() {
    const struct {
        UiShade shade;
        const char* fragment;
        const char* name;
    } kSources[] = {{UiShade::Flat, kPlainFragment, "UI plain"},
                    {UiShade::Glyph, kGlyphFragment, "UI glyph"},
                    {UiShade::Shaped, kShapedFragment, "UI shaped"}};
    // Opaque has no entry of its own because programOf() sends it to the same slot as Flat.
    for (const auto& source : kSources) {
        Program& p = programs[programOf(source.shade)];
        p.id = gl::linkProgram(kVertexShader, source.fragment, source.name);
        if (p.id == 0) {
            return false;
        }
        p.viewportUniform = glGetUniformLocation(p.id, "uViewport");
        const GLint atlasUniform = glGetUniformLocation(p.id, "uAtlas");
        // Only the glyph shader declares uAtlas; for the others the location is -1. glUniform1i
        // writes to the program in use, hence the glUseProgram before it.
        if (atlasUniform >= 0) {
            glUseProgram(p.id);
            glUniform1i(atlasUniform, 0);
        }
    }
    return true;
}

// Changes the vertex array, buffer and texture bindings and does not put them back; init() does
// that through its SavedState.
void UiRenderer::Impl::makeBuffers() {
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &buffer);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so the buffer has to be bound before the attributes are described.
    auto attribute = [stride](GLuint index, GLint count, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, count, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));
    };
    attribute(0, 2, offsetof(UiVertex, x));
    attribute(1, 2, offsetof(UiVertex, u));
    attribute(2, 4, offsetof(UiVertex, color));
    attribute(3, 2, offsetof(UiVertex, localX));
    // Reads four floats in a row: halfWidth, halfHeight, radius and softness become x, y, z and w
    // of aShape. Reordering those fields in UiVertex would break the shaped fragment shader.
    attribute(4, 4, offsetof(UiVertex, halfWidth));

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Allocates the storage without filling it; the pixels arrive later through uploadAtlas().
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.side(), atlas.side(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 nullptr);
    // The default minifying filter expects mipmaps, and with only level 0 present the texture
    // would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Copies the changed rows, from first up to but not including end, into the texture. The atlas
// texture must already be bound on the active unit. Rows 10 to 14 of an atlas 512 wide are 4 rows
// starting at byte 5120.
void UiRenderer::Impl::uploadAtlas() {
    int first = 0;
    int end = 0;
    if (!atlas.takeDirtyRows(first, end)) {
        return;
    }
    GLint alignment = 4;
    GLint rowLength = 0;
    GLint skipRows = 0;
    GLint skipPixels = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    GLint unpackBuffer = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpackBuffer);
    // With an unpack buffer bound, GL would take the pixel pointer below for an offset into that
    // buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // The atlas has one byte per pixel and no gap between rows; a larger alignment would skew the
    // image whenever the side is not a multiple of it.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, atlas.side(), end - first, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data() + first * atlas.side());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
}

// Zeroes each name after deleting it, so a second call deletes nothing. Needs the context the
// objects were made in.
void UiRenderer::Impl::release() {
    for (Program& p : programs) {
        if (p.id != 0) {
            glDeleteProgram(p.id);
        }
        p = Program{};
    }
    if (buffer != 0) {
        glDeleteBuffers(1, &buffer);
    }
    if (vertexArray != 0) {
        glDeleteVertexArrays(1, &vertexArray);
    }
    if (atlasTexture != 0) {
        glDeleteTextures(1, &atlasTexture);
    }
    buffer = vertexArray = atlasTexture = 0;
    ready = false;
}

// Draws the list's batches from the bound vertex buffer, each with its shade's program.
void UiRenderer::Impl::drawBatches(const UiDrawList& list, int drawableWidth, int drawableHeight) {
    // A uniform's value stays with its program, so the viewport is set once per program in each
    // call, however often the batches switch back to it.
    bool viewportSet[kProgramCount] = {};
    // Matches no program, so the first batch always binds one.
    int current = -1;
    // Mirrors the blending that draw() has just enabled. For the batches Flat, Opaque, Glyph the
    // program is bound twice (0, then 1), and blending goes off for the second and on again for
    // the third.
    bool blending = true;
    for (const UiBatch& batch : list.batches()) {
        const int program = programOf(batch.shade);
        if (program != current) {
            const Program& p = programs[program];
            glUseProgram(p.id);
            if (!viewportSet[program]) {
                glUniform2f(p.viewportUniform, static_cast<float>(drawableWidth),
                            static_cast<float>(drawableHeight));
                viewportSet[program] = true;
            }
            current = program;
        }
        // Opaque quads replace what is under them, as blending them would.
        const bool blend = batch.shade != UiShade::Opaque;
        if (blend != blending) {
            if (blend) {
                glEnable(GL_BLEND);
            } else {
                glDisable(GL_BLEND);
            }
            blending = blend;
        }
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++drawCalls;
    }
}

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}

UiRenderer::~UiRenderer() {
    shutdown();
}

bool UiRenderer::init() {
    // Deletes what an earlier init() made, so calling it again does not leak.
    shutdown();
    SavedState saved{};
    saved.save();
    const bool ok = impl_->makeProgram();
    if (ok) {
        impl_->makeBuffers();
        // A new texture holds none of the glyphs packed for an earlier one, so the atlas starts
        // over with it.
        impl_->atlas.clear();
    }
    saved.restore();
    if (!ok || glGetError() != GL_NO_ERROR) {
        Log::error("UiRenderer: could not make its GL objects; the interface will not be drawn");
        impl_->release();
        return false;
    }
    impl_->ready = true;
    return true;
}

void UiRenderer::shutdown() {
    // Makes no GL call when there is nothing to delete, so a renderer that was never initialised
    // can be destroyed without a context.
    if (impl_->programs[0].id != 0 || impl_->buffer != 0 || impl_->atlasTexture != 0) {
        impl_->release();
    }
}

int UiRenderer::lastVertexCount() const {
    return impl_->vertexCount;
}

int UiRenderer::lastGlyphQuads() const {
    return impl_->glyphQuads;
}

int UiRenderer::lastDrawCalls() const {
    return impl_->drawCalls;
}

void UiRenderer::draw(int drawableWidth, int drawableHeight) {
    Runtime* runtime = Runtime::current();
    // Reset before the early returns, so that a draw that shows nothing reports zeros and not the
    // previous frame's counts.
    impl_->vertexCount = 0;
    impl_->glyphQuads = 0;
    impl_->drawCalls = 0;
    if (!impl_->ready || runtime == nullptr || drawableWidth < 1 || drawableHeight < 1) {
        return;
    }
    const FontLibrary* fonts = &FontLibrary::install(*runtime);
    // The owner is compared as well as the library, since a new runtime's library could sit at the
    // address of an old one.
    if (fonts != impl_->fonts || runtime != impl_->fontsOwner) {
        impl_->atlas.clear();  // glyph ids belong to one library
        impl_->fonts = fonts;
        impl_->fontsOwner = runtime;
    }

    // The safe area is in Screen's pixels; the drawable may be sized differently.
    ScreenRect safe = Screen::safeArea();
    // With a Screen 1920 wide and a drawable of 960, sx is 0.5 and a safe area starting at x = 100
    // starts at 50.
    const float sx = static_cast<float>(drawableWidth) / static_cast<float>(Screen::width());
    const float sy = static_cast<float>(drawableHeight) / static_cast<float>(Screen::height());
    safe = {safe.x * sx, safe.y * sy, safe.width * sx, safe.height * sy};

    UiDrawList list(impl_->atlas, fonts);
    // Has to come before uploadAtlas(), as building the list is what places new glyphs in the
    // atlas.
    list.build(*runtime, drawableWidth, drawableHeight, safe);
    impl_->glyphQuads = list.glyphQuads();
    impl_->vertexCount = static_cast<int>(list.vertices().size());
    // Nothing to draw, so the GL state is not touched at all.
    if (list.vertices().empty()) {
        return;
    }

    SavedState saved{};
    saved.save();
    glViewport(0, 0, drawableWidth, drawableHeight);
    glEnable(GL_BLEND);
    glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    // Alpha uses a source factor of ONE so that the target's coverage is kept: alpha 0.5 over 1
    // gives 0.5 + 1 * 0.5 = 1, where SRC_ALPHA would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, impl_->atlasTexture);
    glBindSampler(0, 0);
    impl_->uploadAtlas();

    glBindVertexArray(impl_->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, impl_->buffer);
    // Replaces the buffer's whole store and copies the vertices, so the list may go away
    // afterwards. The vertex array refers to the buffer by name, so its attributes stay valid when
    // the size changes.
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(list.vertices().size() * sizeof(UiVertex)),
                 list.vertices().data(), GL_STREAM_DRAW);
    impl_->drawBatches(list, drawableWidth, drawableHeight);
    saved.restore();
}

}  // namespace tenpin

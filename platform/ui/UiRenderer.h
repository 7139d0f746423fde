#pragma once
// Draws the user interface with OpenGL ES 3.0 (GLSL ES 300) over whatever the frame already
// holds, in the framebuffer that is bound when draw() is called.
//
// What is drawn: the canvas roots of the current runtime (Canvas.h: every active object with an
// enabled Canvas in the loaded scenes, in sort order) with their active subtrees, as
// UiDrawList.h describes: images, then texts, parents before children, so later objects cover
// earlier ones. The reference canvas is scaled into Screen::safeArea() (scaled from Screen's size
// to the drawable's when the two differ) by the canvas's scale rule.
//
// Fonts: the first draw() installs the game's fonts in the current runtime
// (FontLibrary::install), so from then on texts lay out with real metrics; a missing font is
// logged with its path and the built-in fallback draws the text.
//
// GL state: draw() sets blending on (straight alpha: SRC_ALPHA, ONE_MINUS_SRC_ALPHA; alpha
// ONE, ONE_MINUS_SRC_ALPHA; off for the batches of opaque quads, which it would not change),
// depth test, depth writes, culling, scissor and stencil off, the viewport to the drawable, and
// binds its own programs (one per shading), vertex array, buffer, texture on unit 0 and
// sampler 0. Before returning it puts every one of these back as it found it; the
// framebuffer binding is never changed.
#include <memory>

namespace tenpin {

class UiRenderer {
  public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current GL ES 3.0 context. Compiles the shaders and makes the buffers and the
    // glyph atlas texture. False (logged) when that fails; draw() then does nothing.
    bool init();
    // Draws every active canvas of Runtime::current() into the current framebuffer of
    // `drawableWidth` x `drawableHeight` pixels. Does nothing without a runtime, before a
    // successful init() or for a size below 1 pixel.
    void draw(int drawableWidth, int drawableHeight);
    // Releases the GL objects; needs the context that init() had still current. Called by the
    // destructor when still needed, so destroy the renderer before its context.
    void shutdown();

    // Vertices drawn by the last draw(), how many of their quads were glyphs, and in how many
    // draw calls (one per batch of UiDrawList).
    int lastVertexCount() const;
    int lastGlyphQuads() const;
    int lastDrawCalls() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tenpin

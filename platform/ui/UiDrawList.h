#pragma once
// The geometry of the user interface for one frame, in drawable pixels (origin bottom-left, y
// up): triangles sampling the glyph atlas, built from the canvas roots of a runtime (see
// Canvas.h for which objects are drawn and in what order, and UiRenderer.h for the drawing).
// Kept apart from GL so that layout and glyph placement can be checked without a context.
//
// Per object, in this order: its Image (a quad of its colour, cut to its fill amount from the
// left edge, with rounded corners when asked), then its Text (the lines of Text::lines at the
// rect's width, aligned in the rect, each glyph from the first font that has it). Colours'
// alphas are multiplied by the canvas groups above (CanvasGroup::alphaAt); a branch whose alpha
// is 0 is skipped. An object turned about its forward axis (its Transform's local rotation, as a
// spinner turns) is drawn turned about its rect's pivot, with everything below it; layout and
// hit tests stay axis-aligned. Without any font the texts are drawn with a built-in stroke font
// (ASCII; a box for other characters).
//
// Each quad carries the shading it needs, so that a software rasteriser pays for rounded edges
// and glyph lookups only where they are: a rounded or soft image is cut into its plain middle
// and the edge pieces whose pixels the corner or the fade actually change. The quads are then
// gathered into batches of one shading each: a quad joins an earlier batch of its kind only
// when no quad it would jump ahead of overlaps it, so the picture is the one drawing them in
// order gives.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Screen.h"

namespace tenpin {

class FontLibrary;
class GameObject;
class GlyphAtlas;
class Image;
class Runtime;
class Text;
struct CanvasPlacement;
struct CanvasRect;

struct UiVertex {
    float x, y;                           // drawable pixels
    float u, v;                           // glyph atlas coordinates
    Vector4 color;                        // straight alpha
    float localX, localY;                 // offset from the quad's centre, pixels (rounded corners)
    float halfWidth, halfHeight, radius;  // the quad's half size and corner radius, pixels
    float softness;                       // pixels inside the edge over which it fades; 0: 1 px
};

// How a quad's pixels are shaded.
enum class UiShade : std::uint8_t {
    Opaque,  // its colour, alpha 1: written without blending
    Flat,    // its colour, blended
    Glyph,   // its colour times the atlas coverage, blended
    Shaped,  // its colour times the rounded-corner or soft-edge coverage, blended
};

// A run of vertices drawn with one shading.
struct UiBatch {
    UiShade shade;
    int first;  // vertex index
    int count;  // vertices
};

class UiDrawList {
  public:
    // Borrows both; `fonts` may be nullptr or empty (the built-in font).
    UiDrawList(GlyphAtlas& atlas, const FontLibrary* fonts);

    // Replaces the geometry with that of every canvas root of `runtime` on a drawable of
    // `width` x `height` pixels whose safe area is `safe` (Canvas::fit). When the atlas fills
    // up the atlas is cleared and the frame built again, once.
    void build(const Runtime& runtime, int width, int height, const ScreenRect& safe);

    // The vertices in batch order, six per quad, and the batches that cover them in order.
    const std::vector<UiVertex>& vertices() const { return vertices_; }
    const std::vector<UiBatch>& batches() const { return batches_; }
    // Quads drawn for glyphs in the last build (a text's spaces draw none).
    int glyphQuads() const { return glyphQuads_; }

  private:
    void buildOnce(const Runtime& runtime, int width, int height, const ScreenRect& safe);
    void drawTree(GameObject& obj, const CanvasPlacement& place, float alpha);
    // Adds the turn of `obj` (about the screen point `pivot`) to the branch's turn.
    void turnAbout(const GameObject& obj, const Vector2& pivot);
    void drawImage(const Image& image, const CanvasRect& rect, const CanvasPlacement& place,
                   float alpha);
    void drawText(const Text& text, const CanvasRect& rect, const CanvasPlacement& place,
                  float alpha);
    void drawBuiltInGlyph(std::uint32_t cp, float penX, float baseline, float emPixels,
                          float advance, const Vector4& color);
    // The rect a rounded or soft piece belongs to: its centre, half size, corner radius and
    // softness, pixels.
    struct Shape {
        float centreX = 0, centreY = 0, halfWidth = 0, halfHeight = 0, radius = 0, softness = 0;
    };
    // A quad from (x0, y0) to (x1, y1) with the atlas rect (u0, v0)-(u1, v1) at the top-left
    // and bottom-right corners, part of `shape`.
    void quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
              const Vector4& color, UiShade shade, const Shape& shape);
    void solid(float x0, float y0, float x1, float y1, const Vector4& color, float radius = 0.0f,
               float softness = 0.0f);
    // Puts the quads into batches (see above).
    void gather();

    // The turn of the branch being drawn: screen points are mapped by p' = origin + turn * p.
    struct Turn {
        float cosA = 1.0f, sinA = 0.0f;
        Vector2 origin{0.0f};
        bool identity = true;
    };
    Turn turn_;
    // A quad as built: its shading and its pixel bounds.
    struct Built {
        UiShade shade;
        float x0, y0, x1, y1;
    };

    GlyphAtlas& atlas_;
    const FontLibrary* fonts_;
    std::vector<UiVertex> built_;  // in drawing order
    std::vector<Built> quads_;
    std::vector<UiVertex> vertices_;
    std::vector<UiBatch> batches_;
    int glyphQuads_ = 0;
};

}  // namespace tenpin

/*
 * Turns the active canvases of a runtime into one vertex array and a list of batches, each with a
 * single shade. build() walks every root canvas through drawTree(), which carries the alpha and
 * the turn down the branch and hands images and texts to their own drawing methods. Those end in
 * quad(), which appends six vertices to built_ and one record to quads_, and the two must stay in
 * step. gather() then reorders the quads into batches without changing what covers what.
 * Coordinates are screen pixels with y up.
 */
#include "platform/ui/UiDrawList.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/FontLibrary.h"
#include "platform/ui/GlyphAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLayout.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace tenpin {

namespace {

// The built-in font's cell: capitals are 7 units tall on a baseline at y 7 (y down), about 6
// units across with the gap.
constexpr float kBuiltInCapUnits = 7.0f;
constexpr float kBuiltInCellUnits = 6.0f;
constexpr float kBuiltInCapHeight = 0.7f;  // of the em

}  // namespace

// `fonts` may be null: texts are then drawn with the built-in glyphs.
UiDrawList::UiDrawList(GlyphAtlas& atlas, const FontLibrary* fonts)
    : atlas_(atlas), fonts_(fonts) {}

void UiDrawList::build(const Runtime& runtime, int width, int height, const ScreenRect& safe) {
    buildOnce(runtime, width, height, safe);
    // The first pass may have left out glyphs, and its vertices point into the atlas as it was
    // before clearing, so everything is built anew. There are at most two passes per call.
    if (atlas_.full()) {
        Log::info("UI: the glyph atlas is full; starting it again");
        atlas_.clear();
        buildOnce(runtime, width, height, safe);
    }
}

void UiDrawList::buildOnce(const Runtime& runtime, int width, int height, const ScreenRect& safe) {
    built_.clear();
    quads_.clear();
    vertices_.clear();
    batches_.clear();
    glyphQuads_ = 0;
    // Roots are drawn in the order given, later ones over earlier ones.
    for (Canvas* canvas : Canvas::roots(runtime)) {
        const CanvasPlacement place = canvas->fit(width, height, safe);
        // The alpha of groups above the root still applies.
        float above = 1.0f;
        if (const Transform* parent = canvas->transform().parent()) {
            above = CanvasGroup::alphaAt(parent->gameObject());
        }
        drawTree(canvas->gameObject(), place, above);
    }
    gather();
}

void UiDrawList::drawTree(GameObject& obj, const CanvasPlacement& place, float alpha) {
    // An inactive or destroyed object hides its whole branch.
    if (!obj.activeSelf() || obj.isDestroyed()) {
        return;
    }
    for (const CanvasGroup* g : obj.getComponents<CanvasGroup>()) {
        if (g->enabled()) {
            alpha *= g->alpha();
        }
    }
    // Alpha is a product down the branch, so once it is zero no descendant can be seen.
    if (alpha <= 0.0f) {
        return;
    }
    // The turn holds for this object and its descendants. It is put back at the end so that it
    // does not reach the object's siblings.
    const Turn outer = turn_;
    // An object without a RectTransform draws nothing itself, but its children are still visited.
    if (const auto* rt = obj.getComponent<RectTransform>()) {
        const CanvasRect rect = rt->worldRect();
        turnAbout(obj, place.toScreen(rect.min() + rt->pivot() * rt->size()));
        // The image goes first so that a text on the same object lies over it.
        if (const auto* image = obj.getComponent<Image>(); image != nullptr && image->enabled()) {
            drawImage(*image, rect, place, alpha);
        }
        if (const auto* text = obj.getComponent<Text>(); text != nullptr && text->enabled()) {
            drawText(*text, rect, place, alpha);
        }
    }
    for (Transform* child : obj.transform().children()) {
        drawTree(child->gameObject(), place, alpha);
    }
    turn_ = outer;
}

void UiDrawList::turnAbout(const GameObject& obj, const Vector2& pivot) {
    // The turn in the canvas plane: where the rotation takes the x axis.
    const Vector3 x = obj.transform().localRotation() * Vector3(1.0f, 0.0f, 0.0f);
    const float length = std::hypot(x.x, x.y);
    // There is no direction to take when the x axis points straight out of the canvas, and nothing
    // to add when it has not turned. Returning here keeps an upright branch marked as identity,
    // which lets solid() cut its rects into plain pieces.
    if (length < 1e-6f || (std::fabs(x.y) < 1e-6f && x.x > 0.0f)) {
        return;
    }
    const float c = x.x / length;
    const float s = x.y / length;
    // This object's turn about its pivot, then the turns of the branches above it.
    Turn t;
    // The cosine and sine of the summed angles, so nested turns add up.
    t.cosA = turn_.cosA * c - turn_.sinA * s;
    t.sinA = turn_.sinA * c + turn_.cosA * s;
    // The shift that keeps the pivot in place under this turn alone. A quarter turn about (100,
    // 50) has c = 0 and s = 1 and gives (150, -50): the pivot itself rotates to (-50, 100), and
    // adding the shift brings it back to (100, 50). The outer turn is then applied to this shift.
    const Vector2 local{pivot.x - (c * pivot.x - s * pivot.y),
                        pivot.y - (s * pivot.x + c * pivot.y)};
    t.origin = turn_.origin + Vector2(turn_.cosA * local.x - turn_.sinA * local.y,
                                      turn_.sinA * local.x + turn_.cosA * local.y);
    t.identity = false;
    turn_ = t;
}

void UiDrawList::quad(float x0, float y0, float x1, float y1, float u0, float v0, float u1,
                      float v1, const Vector4& color, UiShade shade, const Shape& shape) {
    // The box starts inside out, so the first corner sets all four sides. It is taken after the
    // turn, because gather() compares quads where they land on the screen.
    Built b{shade, 1e30f, 1e30f, -1e30f, -1e30f};
    auto at = [&](float x, float y, float u, float v) {
        float sx = x, sy = y;
        if (!turn_.identity) {
            sx = turn_.origin.x + turn_.cosA * x - turn_.sinA * y;
            sy = turn_.origin.y + turn_.sinA * x + turn_.cosA * y;
        }
        b.x0 = std::min(b.x0, sx);
        b.y0 = std::min(b.y0, sy);
        b.x1 = std::max(b.x1, sx);
        b.y1 = std::max(b.y1, sy);
        // The offset from the shape's centre is taken before the turn, and from the whole shape
        // rather than this quad, so pieces cut from one rect agree on where its edges are.
        built_.push_back({sx, sy, u, v, color, x - shape.centreX, y - shape.centreY,
                          shape.halfWidth, shape.halfHeight, shape.radius, shape.softness});
    };
    // y0 is the bottom edge, drawn with the atlas rect's bottom row v1.
    at(x0, y0, u0, v1);
    at(x1, y0, u1, v1);
    at(x1, y1, u1, v0);
    at(x0, y0, u0, v1);
    at(x1, y1, u1, v0);
    at(x0, y1, u0, v0);
    quads_.push_back(b);
}

namespace {

bool wholePixels(float v) {
    return v == std::floor(v);
}

}  // namespace

// Draws a filled rect, rounded or fading if asked. Only pixels near a rounded or fading edge need
// the Shaped shade, so the rect is cut where possible into Shaped pieces and plain ones. The
// pieces meet without overlapping, since an overlap would show in a translucent colour.
void UiDrawList::solid(float x0, float y0, float x1, float y1, const Vector4& color, float radius,
                       float softness) {
    const Vector2 uv = atlas_.solidUv();
    Shape shape;
    shape.centreX = (x0 + x1) * 0.5f;
    shape.centreY = (y0 + y1) * 0.5f;
    shape.halfWidth = std::fabs(x1 - x0) * 0.5f;
    shape.halfHeight = std::fabs(y1 - y0) * 0.5f;
    // A radius cannot exceed half the shorter side: 50 on a 100 x 40 rect becomes 20, which makes
    // the ends half circles.
    shape.radius = std::max(0.0f, std::min({radius, shape.halfWidth, shape.halfHeight}));
    shape.softness = std::max(0.0f, softness);
    const UiShade plain = color.w >= 1.0f ? UiShade::Opaque : UiShade::Flat;
    auto piece = [&](float a0, float b0, float a1, float b1, UiShade shade) {
        // Drops pieces with no area.
        if (a1 > a0 && b1 > b0) {
            quad(a0, b0, a1, b1, uv.x, uv.y, uv.x, uv.y, color, shade, shape);
        }
    };
    if (shape.radius <= 0.0f && shape.softness <= 0.0f) {
        // The corners may come in either order here; the cuts further down need x0 < x1 and y0 <
        // y1.
        piece(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1), plain);
        return;
    }
    // Cut only an upright rect on whole pixels: its pixels' centres then lie half a pixel or
    // more inside each edge, and those farther from every rounded or fading edge than the
    // radius (and the softness) are fully covered.
    const float w = x1 - x0;
    const float h = y1 - y0;
    if (!turn_.identity || w <= 0.0f || h <= 0.0f || !wholePixels(x0) || !wholePixels(y0) ||
        !wholePixels(x1) || !wholePixels(y1)) {
        piece(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1),
              UiShade::Shaped);
        return;
    }
    if (shape.softness > 0.0f) {
        // The fade runs along every edge: a ring of shaped pieces round a plain middle.
        const float m = std::ceil(std::max(shape.radius, shape.softness));
        // The ring would meet itself and leave no middle. When there is one, a 200 x 100 rect with
        // softness 12.5 and radius 8 has m = 13 and a plain middle of 174 x 74.
        if (2.0f * m >= w || 2.0f * m >= h) {
            piece(x0, y0, x1, y1, UiShade::Shaped);
            return;
        }
        piece(x0, y0, x1, y0 + m, UiShade::Shaped);
        piece(x0, y1 - m, x1, y1, UiShade::Shaped);
        piece(x0, y0 + m, x0 + m, y1 - m, UiShade::Shaped);
        piece(x1 - m, y0 + m, x1, y1 - m, UiShade::Shaped);
        piece(x0 + m, y0 + m, x1 - m, y1 - m, plain);
        return;
    }
    // Only the corners are rounded: the squares that hold them are shaped, the cross between
    // them is plain.
    const float c = std::ceil(shape.radius);
    // Rounding up keeps the cuts on whole pixels. A 100 x 60 rect of radius 10 gets four 10 x 10
    // corners, a 100 x 40 band and two 80 x 10 strips. At 100 x 40 with radius 20, 2c equals the
    // height, so only the across case fits.
    const bool acrossFits = 2.0f * c < w;
    const bool upFits = 2.0f * c < h;
    if (acrossFits && upFits) {
        piece(x0, y0, x0 + c, y0 + c, UiShade::Shaped);
        piece(x1 - c, y0, x1, y0 + c, UiShade::Shaped);
        piece(x0, y1 - c, x0 + c, y1, UiShade::Shaped);
        piece(x1 - c, y1 - c, x1, y1, UiShade::Shaped);
        piece(x0, y0 + c, x1, y1 - c, plain);
        piece(x0 + c, y0, x1 - c, y0 + c, plain);
        piece(x0 + c, y1 - c, x1 - c, y1, plain);
    } else if (acrossFits) {
        // A pill lying down: round ends, a plain middle.
        piece(x0, y0, x0 + c, y1, UiShade::Shaped);
        piece(x1 - c, y0, x1, y1, UiShade::Shaped);
        piece(x0 + c, y0, x1 - c, y1, plain);
    } else if (upFits) {
        piece(x0, y0, x1, y0 + c, UiShade::Shaped);
        piece(x0, y1 - c, x1, y1, UiShade::Shaped);
        piece(x0, y0 + c, x1, y1 - c, plain);
    } else {
        piece(x0, y0, x1, y1, UiShade::Shaped);
    }
}

// Groups quads of one shade to save batches while keeping the picture the same. For an opaque quad
// A, a glyph B and an opaque quad C, C joins A's batch if it does not touch B, giving two batches;
// if it overlaps B it must stay after it and starts a third.
void UiDrawList::gather() {
    // A pending batch: its quads and the box round them.
    struct Pending {
        UiShade shade;
        std::vector<int> quads;
        float x0, y0, x1, y1;
    };
    const auto overlap = [](float ax0, float ay0, float ax1, float ay1, const Built& b) {
        // Strict comparisons: quads that only share an edge do not overlap, so neighbouring cells
        // can still be grouped.
        return ax0 < b.x1 && b.x0 < ax1 && ay0 < b.y1 && b.y0 < ay1;
    };
    // How far back a quad looks for its batch; past that it starts a new one.
    constexpr int kLookBack = 8;
    std::vector<Pending> pending;
    for (int q = 0; q < static_cast<int>(quads_.size()); ++q) {
        const Built& b = quads_[static_cast<std::size_t>(q)];
        int target = -1;
        const int last = static_cast<int>(pending.size()) - 1;
        for (int i = last; i >= 0 && last - i < kLookBack; --i) {
            const Pending& p = pending[static_cast<std::size_t>(i)];
            // No overlap test is needed within a batch, because quads are appended in drawing
            // order and keep it.
            if (p.shade == b.shade) {
                target = i;
                break;
            }
            // It may not move ahead of a quad it overlaps.
            bool blocked = false;
            // The batch's box is a quick first test. It can cover gaps between its quads, so a hit
            // is checked against each of them.
            if (overlap(p.x0, p.y0, p.x1, p.y1, b)) {
                for (const int other : p.quads) {
                    const Built& o = quads_[static_cast<std::size_t>(other)];
                    if (overlap(o.x0, o.y0, o.x1, o.y1, b)) {
                        blocked = true;
                        break;
                    }
                }
            }
            // The search ends with no target, as any older batch would be drawn before the quad
            // this one must cover.
            if (blocked) {
                break;
            }
        }
        if (target < 0) {
            pending.push_back({b.shade, {q}, b.x0, b.y0, b.x1, b.y1});
            continue;
        }
        Pending& p = pending[static_cast<std::size_t>(target)];
        p.quads.push_back(q);
        p.x0 = std::min(p.x0, b.x0);
        p.y0 = std::min(p.y0, b.y0);
        p.x1 = std::max(p.x1, b.x1);
        p.y1 = std::max(p.y1, b.y1);
    }
    vertices_.reserve(built_.size());
    for (const Pending& p : pending) {
        // Six vertices per quad, as quad() writes them; the batch's start is the count copied so
        // far.
        batches_.push_back(
            {p.shade, static_cast<int>(vertices_.size()), static_cast<int>(p.quads.size()) * 6});
        for (const int q : p.quads) {
            const auto first = built_.begin() + static_cast<std::ptrdiff_t>(q) * 6;
            vertices_.insert(vertices_.end(), first, first + 6);
        }
    }
}

void UiDrawList::drawImage(const Image& image, const CanvasRect& rect, const CanvasPlacement& place,
                           float alpha) {
    Vector4 color = image.color();
    color.w *= alpha;
    if (color.w <= 0.0f || image.fillAmount() <= 0.0f || rect.width <= 0.0f ||
        rect.height <= 0.0f) {
        return;
    }
    // Whole pixels: edges stay sharp and neighbouring cells keep even gaps.
    const Vector2 lo = place.toScreen(rect.min());
    const Vector2 hi = place.toScreen(rect.max());
    const float x0 = std::round(lo.x);
    const float y0 = std::round(lo.y);
    // Only the right edge follows the fill amount. With lo.x 10.2, hi.x 110.2 and a fill of 0.5
    // the edge is at 60.2, rounded to 60.
    const float x1 = std::round(lo.x + (hi.x - lo.x) * image.fillAmount());
    const float y1 = std::round(hi.y);
    if (x1 <= x0 || y1 <= y0) {
        return;
    }
    // Radius and softness are in canvas pixels and need the same scale as the rect.
    solid(x0, y0, x1, y1, color, image.cornerRadius() * place.scale,
          image.softness() * place.scale);
}

void UiDrawList::drawBuiltInGlyph(std::uint32_t cp, float penX, float baseline, float emPixels,
                                  float advance, const Vector4& color) {
    // Screen pixels per font unit: an em of 40 gives 40 x 0.7 / 7 = 4, so capitals are 28 pixels
    // tall.
    const float unitY = emPixels * kBuiltInCapHeight / kBuiltInCapUnits;
    // Outside printable ASCII, the space excluded, an outline of four strips is drawn instead.
    if (cp < 33 || cp > 126) {
        // A box where a glyph would be.
        const float w = std::max(1.0f, advance * 0.7f);
        const float h = unitY * kBuiltInCapUnits;
        const float t = std::max(1.0f, unitY * 0.6f);
        const float x0 = penX + (advance - w) * 0.5f;
        solid(x0, baseline, x0 + w, baseline + t, color);
        solid(x0, baseline + h - t, x0 + w, baseline + h, color);
        solid(x0, baseline, x0 + t, baseline + h, color);
        solid(x0 + w - t, baseline, x0 + w, baseline + h, color);
        ++glyphQuads_;
        return;
    }
    char glyph[2] = {static_cast<char>(cp), '\0'};
    // Scratch space shared by all calls and overwritten by each. At 64 bytes per quad it holds 64
    // quads.
    static char buffer[4096];
    const int quads = stb_easy_font_print(0.0f, 0.0f, glyph, nullptr, buffer, sizeof buffer);
    // The width follows the advance, not the em, so the glyph fills the room that the layout gave
    // it.
    const float unitX = advance / kBuiltInCellUnits;
    const float left = penX + unitX * 0.5f;
    for (int q = 0; q < quads; ++q) {
        // stb_easy_font writes four vertices of 16 bytes per quad, each starting with x and y.
        // Vertices 0 and 2 are opposite corners, which is enough for an upright rect.
        const auto* v = reinterpret_cast<const float*>(buffer + q * 4 * 16);
        const float* v2 = reinterpret_cast<const float*>(buffer + (q * 4 + 2) * 16);
        // Font units have y down from the cap line; ours have y up from the baseline.
        const float x0 = left + v[0] * unitX;
        const float x1 = left + v2[0] * unitX;
        const float yTop = baseline + (kBuiltInCapUnits - v[1]) * unitY;
        const float yBottom = baseline + (kBuiltInCapUnits - v2[1]) * unitY;
        solid(std::min(x0, x1), std::min(yTop, yBottom), std::max(x0, x1), std::max(yTop, yBottom),
              color);
    }
    // Counted once per character, however many rects its strokes take.
    ++glyphQuads_;
}

void UiDrawList::drawText(const Text& text, const CanvasRect& rect, const CanvasPlacement& place,
                          float alpha) {
    Vector4 color = text.color();
    color.w *= alpha;
    if (color.w <= 0.0f || text.text().empty()) {
        return;
    }
    const TextMetrics* metrics = text.metrics();
    // Metrics alone are not enough to draw from the atlas: without a loaded face the built-in
    // glyphs are used, still spaced by the metrics' advances.
    const bool realFont = fonts_ != nullptr && fonts_->faceCount() > 0 && metrics != nullptr;
    const float size = text.fontSize();
    const float lineHeight = text.lineHeight();
    const float ascent = metrics != nullptr ? metrics->ascent(size) : size * 0.85f;
    const std::vector<ui::TextLine> lines = text.lines(rect.width);
    const float block = lineHeight * static_cast<float>(lines.size());

    float top = rect.y + rect.height;  // canvas y of the block's top
    if (text.verticalAlignment() == VerticalAlignment::Middle) {
        // Equal room is left above and below: a block of 80 in a rect at y 100 and 200 tall has
        // its top at 240 and its bottom at 160. A block taller than the rect sticks out evenly at
        // both ends.
        top = rect.y + (rect.height + block) * 0.5f;
    } else if (text.verticalAlignment() == VerticalAlignment::Bottom) {
        top = rect.y + block;
    }
    auto advance = [&](std::uint32_t cp) {
        return metrics != nullptr ? metrics->advance(cp, size) : Text::estimatedAdvance(cp, size);
    };
    // Glyphs are looked up at their size on the screen, never below one pixel.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size * place.scale)));
    const std::string& s = text.text();
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const ui::TextLine& line = lines[n];
        float x = rect.x;
        if (text.alignment() == HorizontalAlignment::Center) {
            x += (rect.width - line.width) * 0.5f;
        } else if (text.alignment() == HorizontalAlignment::Right) {
            x += rect.width - line.width;
        }
        // Canvas y points up, so each further line lies one line height lower, and the baseline
        // sits an ascent below the line's top.
        const float baselineCanvas = top - lineHeight * static_cast<float>(n) - ascent;
        const Vector2 start = place.toScreen({x, baselineCanvas});
        const float baseline = std::round(start.y);
        float pen = start.x;
        std::size_t i = line.begin;
        while (i < line.end) {
            const std::uint32_t cp = ui::nextCodePoint(std::string_view(s).substr(0, line.end), i);
            // A tab takes the advance of a space, as in breakLines; otherwise the drawn line would
            // not match the width used to align it.
            const float adv = advance(ui::isBreakingSpace(cp) ? ' ' : cp) * place.scale;
            if (!ui::isBreakingSpace(cp)) {
                if (!realFont) {
                    drawBuiltInGlyph(cp, pen, baseline, size * place.scale, adv, color);
                } else if (const GlyphAtlas::Entry* e =
                               atlas_.find(*fonts_, fonts_->glyphFor(cp), pixelSize)) {
                    if (e->width > 0 && e->height > 0) {
                        // Only the drawn position is rounded, while the pen keeps its fraction so
                        // errors do not add up. Advances of 10.4 from 0 put glyphs at 0, 10 and
                        // 21.
                        const float gx = std::round(pen) + static_cast<float>(e->left);
                        const float gy = baseline + static_cast<float>(e->top);
                        const float gw = static_cast<float>(e->width);
                        const float gh = static_cast<float>(e->height);
                        Shape box;
                        box.centreX = gx + gw * 0.5f;
                        box.centreY = gy - gh * 0.5f;
                        box.halfWidth = gw * 0.5f;
                        box.halfHeight = gh * 0.5f;
                        quad(gx, gy - gh, gx + gw, gy, e->u0, e->v0, e->u1, e->v1, color,
                             UiShade::Glyph, box);
                        ++glyphQuads_;
                    }
                } else {
                    return;  // the atlas is full: build() starts it again
                }
            }
            pen += adv;
        }
    }
}

}  // namespace tenpin

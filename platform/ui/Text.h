#pragma once
// A text label: UTF-8 text drawn in its object's rect with a colour, a font size and an
// alignment. Plain data here; the renderer shapes and draws the glyphs.
//
// Metrics: when the text's runtime has a TextMetrics service (a FontLibrary with its fonts),
// lines break at the fonts' real glyph advances and are the fonts' line height apart. Without
// one they are estimated: a narrow character takes half the font size across, an East Asian wide
// one the whole font size, and a line is the font size tall. Either way lines break at spaces
// where they can and inside a word that is wider than the line (TextLayout.h).
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Alignment.h"
#include "platform/ui/TextLayout.h"

namespace tenpin {

class TextMetrics;

// Vertical placement of a text's block of lines within its rect.
enum class VerticalAlignment { Top, Middle, Bottom };

class Text : public Component {
  public:
    // Share of the font size one character takes across, narrow and wide.
    static constexpr float kNarrowAdvance = 0.5f;
    static constexpr float kWideAdvance = 1.0f;

    const std::string& text() const { return text_; }
    void setText(std::string utf8);

    // RGBA, 0 to 1; opaque white by default. Channels are clamped into [0, 1]; a colour with a
    // non-finite channel is refused (logged).
    const Vector4& color() const { return color_; }
    void setColor(const Vector4& rgba);

    // The em size, canvas pixels; 40 by default. With the estimate it is also the height of a
    // line. Zero, negative or non-finite is refused (logged).
    float fontSize() const { return fontSize_; }
    void setFontSize(float pixels);

    HorizontalAlignment alignment() const { return alignment_; }
    void setAlignment(HorizontalAlignment a) { alignment_ = a; }
    // Middle by default.
    VerticalAlignment verticalAlignment() const { return verticalAlignment_; }
    void setVerticalAlignment(VerticalAlignment a) { verticalAlignment_ = a; }

    // Whether long lines wrap at the rect's width (off by default: lines end only at '\n').
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }

    // The metrics this text is laid out with: its runtime's TextMetrics service, or nullptr
    // for the estimate.
    const TextMetrics* metrics() const;

    // Lines the text takes when drawn `width` pixels wide: one per '\n'-separated line, each
    // split further when wrapping is on. An empty text has no line.
    int lineCount(float width) const;
    // The lines themselves, with their widths (see TextLayout.h).
    std::vector<ui::TextLine> lines(float width) const;
    // Distance between two lines' baselines: the font's line height, or the font size.
    float lineHeight() const;
    // lineHeight x lineCount at the object's rect width (or unwrapped without a RectTransform).
    float preferredHeight() const;

    // Lines of `utf8` at `fontSize` when wrapped `width` pixels wide (no wrap when width <= 0),
    // by the estimate.
    static int wrappedLineCount(std::string_view utf8, float fontSize, float width);
    // Advance of a code point by the estimate.
    static float estimatedAdvance(std::uint32_t cp, float fontSize);

  private:
    std::string text_;
    Vector4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize_ = 40.0f;
    HorizontalAlignment alignment_ = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment_ = VerticalAlignment::Middle;
    bool wrap_ = false;
};

}  // namespace tenpin

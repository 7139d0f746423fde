#pragma once
// A text label: UTF-8 text drawn in its object's rect with a colour, a font size and a
// horizontal alignment. Plain data here; the renderer shapes and draws the glyphs.
//
// Until glyph metrics come from the font, line breaking is estimated: a narrow character takes
// half the font size across and an East Asian wide one the whole font size; lines break at
// spaces where they can and inside a word that is wider than the line.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Alignment.h"

namespace tenpin {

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

    // Height of a line, canvas pixels; 40 by default. Zero, negative or non-finite is refused
    // (logged).
    float fontSize() const { return fontSize_; }
    void setFontSize(float pixels);

    HorizontalAlignment alignment() const { return alignment_; }
    void setAlignment(HorizontalAlignment a) { alignment_ = a; }

    // Whether long lines wrap at the rect's width (off by default: lines end only at '\n').
    bool wrap() const { return wrap_; }
    void setWrap(bool on) { wrap_ = on; }

    // Lines the text takes when drawn `width` pixels wide: one per '\n'-separated line, each
    // split further when wrapping is on. An empty text has no line.
    int lineCount(float width) const;
    // fontSize x lineCount at the object's rect width (or unwrapped without a RectTransform).
    float preferredHeight() const;

    // Lines of `utf8` at `fontSize` when wrapped `width` pixels wide (no wrap when width <= 0).
    static int wrappedLineCount(std::string_view utf8, float fontSize, float width);

  private:
    std::string text_;
    Vector4 color_{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize_ = 40.0f;
    HorizontalAlignment alignment_ = HorizontalAlignment::Left;
    bool wrap_ = false;
};

}  // namespace tenpin

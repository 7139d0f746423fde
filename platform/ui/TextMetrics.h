#pragma once
// Glyph widths and line heights for laying out texts. A FontLibrary answers from real fonts;
// without one, texts use the estimate (see Text.h). Texts find the metrics as a service of
// their runtime (Runtime::service<TextMetrics>()), so headless runs without fonts still lay out.
#include <cstdint>

namespace tenpin {

class TextMetrics {
  public:
    virtual ~TextMetrics() = default;
    // Horizontal advance of one code point at a font size, canvas pixels.
    virtual float advance(std::uint32_t codePoint, float fontSize) const = 0;
    // Distance between the baselines of two lines, canvas pixels.
    virtual float lineHeight(float fontSize) const = 0;
    // Height of the line box above the baseline, canvas pixels (at most lineHeight).
    virtual float ascent(float fontSize) const = 0;
};

}  // namespace tenpin

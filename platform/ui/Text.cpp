/*
 * Stores a label's text and style and works out how many lines it takes and how tall it is. The
 * line breaking itself is done by ui::breakLines; this code chooses the glyph advances it is
 * given, from the runtime's metrics or from the estimate. lineCount() and preferredHeight() both
 * go through lines(), which lays the text out anew on each call, so a loop should keep the result.
 */
#include "platform/ui/Text.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Refusal.h"
#include "platform/ui/TextMetrics.h"

namespace tenpin {

namespace {

constexpr const char* kName = "Text";

}  // namespace

void Text::setText(std::string utf8) {
    text_ = std::move(utf8);
}

void Text::setColor(const Vector4& rgba) {
    if (!ui::isFinite(rgba)) {
        ui::logRefusal(*this, kName, "a colour that is not finite");
        return;
    }
    color_ = ui::clampColor(rgba);
}

void Text::setFontSize(float pixels) {
    if (!math::isFinite(pixels) || pixels <= 0.0f) {
        ui::logRefusal(*this, kName, "a font size that is not a finite positive number");
        return;
    }
    fontSize_ = pixels;
}

float Text::estimatedAdvance(std::uint32_t cp, float fontSize) {
    return (ui::isWide(cp) ? kWideAdvance : kNarrowAdvance) * fontSize;
}

int Text::wrappedLineCount(std::string_view utf8, float fontSize, float width) {
    // Passing 0 turns wrapping off in breakLines. By the estimate, five narrow characters at size
    // 40 are 5 x 20 = 100 pixels wide.
    const bool wrapping = width > 0.0f && fontSize > 0.0f && math::isFinite(width);
    const auto lines =
        ui::breakLines(utf8, fontSize, wrapping ? width : 0.0f,
                       [fontSize](std::uint32_t cp) { return estimatedAdvance(cp, fontSize); });
    return static_cast<int>(lines.size());
}

const TextMetrics* Text::metrics() const {
    return runtime().service<TextMetrics>();
}

std::vector<ui::TextLine> Text::lines(float width) const {
    const float size = fontSize_;
    const float w = wrap_ ? width : 0.0f;
    // Metrics are looked up on every call, so a service that appears or goes away changes the next
    // layout.
    if (const TextMetrics* m = metrics()) {
        return ui::breakLines(text_, size, w,
                              [m, size](std::uint32_t cp) { return m->advance(cp, size); });
    }
    return ui::breakLines(text_, size, w,
                          [size](std::uint32_t cp) { return estimatedAdvance(cp, size); });
}

int Text::lineCount(float width) const {
    return static_cast<int>(lines(width).size());
}

float Text::lineHeight() const {
    const TextMetrics* m = metrics();
    return m != nullptr ? m->lineHeight(fontSize_) : fontSize_;
}

float Text::preferredHeight() const {
    const auto* rect = getComponent<RectTransform>();
    // Width 0 means no wrapping, even with wrap on. Three lines at size 40 are 120 pixels tall by
    // the estimate.
    const float width = rect != nullptr ? rect->size().x : 0.0f;
    return lineHeight() * static_cast<float>(lineCount(width));
}

}  // namespace tenpin

#include "platform/ui/Text.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Refusal.h"

namespace tenpin {

namespace {

constexpr const char* kName = "Text";
// Slack for line widths that are a rounding error short of a whole number of characters.
constexpr float kFitSlack = 1e-4f;

// Next code point of `s` from `i`, which moves past it; a malformed byte reads as itself.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    int extra = 0;
    std::uint32_t cp = lead;
    if ((lead & 0xE0u) == 0xC0u) {
        extra = 1;
        cp = lead & 0x1Fu;
    } else if ((lead & 0xF0u) == 0xE0u) {
        extra = 2;
        cp = lead & 0x0Fu;
    } else if ((lead & 0xF8u) == 0xF0u) {
        extra = 3;
        cp = lead & 0x07u;
    }
    if (extra > 0 && i + static_cast<std::size_t>(extra) >= s.size()) {
        ++i;
        return lead;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
        if ((b & 0xC0u) != 0x80u) {
            ++i;
            return lead;
        }
        cp = (cp << 6) | (b & 0x3Fu);
    }
    i += 1 + static_cast<std::size_t>(extra);
    return cp;
}

// East Asian wide characters (CJK, kana, Hangul, full-width forms): one em across.
bool isWide(std::uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000;
}

// Greedy line filling of one paragraph (no '\n'), widths in ems. Spaces are break points; a
// wide character may break before or after it; a word wider than the line breaks anywhere.
class LineFiller {
  public:
    explicit LineFiller(float lineEms) : limit_(lineEms + kFitSlack) {}

    void space() {
        endWord();
        if (cur_ > 0.0f) {
            pendingSpace_ += Text::kNarrowAdvance;
        }
    }
    void wordChar(float advance) { word_.push_back(advance); }
    void wideChar() {
        endWord();
        placeWord({Text::kWideAdvance}, pendingSpace_);
        pendingSpace_ = 0.0f;
    }
    int lines() {
        endWord();
        return lines_;
    }

  private:
    void endWord() {
        if (!word_.empty()) {
            placeWord(word_, pendingSpace_);
            pendingSpace_ = 0.0f;
            word_.clear();
        }
    }
    void placeWord(const std::vector<float>& chars, float gap) {
        float width = 0.0f;
        for (float a : chars) {
            width += a;
        }
        if (cur_ > 0.0f && cur_ + gap + width <= limit_) {
            cur_ += gap + width;
            return;
        }
        if (cur_ > 0.0f) {
            newLine();
        }
        for (float a : chars) {
            if (cur_ > 0.0f && cur_ + a > limit_) {
                newLine();
            }
            cur_ += a;
        }
    }
    void newLine() {
        ++lines_;
        cur_ = 0.0f;
    }

    float limit_;
    float cur_ = 0.0f;
    float pendingSpace_ = 0.0f;
    int lines_ = 1;
    std::vector<float> word_;
};

int paragraphLines(std::string_view paragraph, float lineEms) {
    LineFiller filler(lineEms);
    std::size_t i = 0;
    while (i < paragraph.size()) {
        const std::uint32_t cp = nextCodePoint(paragraph, i);
        if (cp == ' ' || cp == '\t') {
            filler.space();
        } else if (isWide(cp)) {
            filler.wideChar();
        } else {
            filler.wordChar(Text::kNarrowAdvance);
        }
    }
    return filler.lines();
}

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

int Text::wrappedLineCount(std::string_view utf8, float fontSize, float width) {
    if (utf8.empty()) {
        return 0;
    }
    const bool wrapping = width > 0.0f && fontSize > 0.0f && math::isFinite(width);
    int lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = utf8.find('\n', start);
        const std::string_view paragraph = utf8.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        lines += wrapping ? paragraphLines(paragraph, width / fontSize) : 1;
        if (end == std::string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

int Text::lineCount(float width) const {
    return wrappedLineCount(text_, fontSize_, wrap_ ? width : 0.0f);
}

float Text::preferredHeight() const {
    const auto* rect = getComponent<RectTransform>();
    const float width = rect != nullptr ? rect->size().x : 0.0f;
    return fontSize_ * static_cast<float>(lineCount(width));
}

}  // namespace tenpin

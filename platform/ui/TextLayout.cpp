/*
 * Splits UTF-8 text into lines of byte ranges and widths, filling each line with as many words as
 * fit. breakLines() cuts the text at '\n' and hands each paragraph to breakParagraph(), which
 * decodes it and feeds a LineFiller one character at a time. The filler gathers a word, then
 * places it whole or breaks it by glyph, and finish() must be called last to emit the line still
 * open.
 */
#include "platform/ui/TextLayout.h"

#include <cmath>

namespace tenpin::ui {

namespace {

// Slack, in ems, for line widths that are a rounding error short of the glyphs they hold.
constexpr float kFitSlack = 1e-4f;

struct Glyph {
    std::size_t begin;
    std::size_t end;
    float advance;
};

// Greedy filling of one paragraph (no '\n').
class LineFiller {
  public:
    LineFiller(float limit, std::vector<TextLine>& out) : limit_(limit), out_(out) {}

    // The word before the space is placed first, so the gap counts towards the next word only. A
    // gap with no word after it is never added, which keeps trailing spaces out of the width.
    void space(float advance) {
        endWord();
        if (started_) {
            pendingSpace_ += advance;
        }
    }
    void wordChar(const Glyph& g) { word_.push_back(g); }
    // Ending the word on both sides makes the character a word of its own, so a line may break
    // before or after it.
    void wideChar(const Glyph& g) {
        endWord();
        word_.push_back(g);
        endWord();
    }
    void finish(std::size_t paragraphBegin) {
        endWord();
        // A paragraph that is empty or holds only spaces still yields one line, of zero width at
        // its start.
        if (!started_) {
            cur_.begin = cur_.end = paragraphBegin;
        }
        out_.push_back(cur_);
    }

  private:
    void endWord() {
        if (!word_.empty()) {
            placeWord(pendingSpace_);
            pendingSpace_ = 0.0f;
            word_.clear();
        }
    }
    void placeWord(float gap) {
        float width = 0.0f;
        for (const Glyph& g : word_) {
            width += g.advance;
        }
        // With a limit of 100, a line of 60, a gap of 20 and a word of 60 make 140, so the word
        // moves to a new line and the gap is dropped.
        if (started_ && cur_.width + gap + width <= limit_) {
            cur_.width += gap + width;
            cur_.end = word_.back().end;
            return;
        }
        if (started_) {
            newLine();
        }
        for (const Glyph& g : word_) {
            // Testing started_ gives each line at least one glyph, even one wider than the limit.
            // Five glyphs of 20 at a limit of 50 fall into lines of 2, 2 and 1.
            if (started_ && cur_.width + g.advance > limit_) {
                newLine();
            }
            add(g);
        }
    }
    void add(const Glyph& g) {
        if (!started_) {
            cur_.begin = g.begin;
            started_ = true;
        }
        cur_.width += g.advance;
        cur_.end = g.end;
    }
    void newLine() {
        out_.push_back(cur_);
        cur_ = TextLine{};
        started_ = false;
    }

    float limit_;
    std::vector<TextLine>& out_;
    TextLine cur_;
    bool started_ = false;  // the current line holds a glyph
    float pendingSpace_ = 0.0f;
    std::vector<Glyph> word_;
};

void breakParagraph(std::string_view text, std::size_t begin, std::size_t end, float limit,
                    const AdvanceFunction& advance, std::vector<TextLine>& out) {
    LineFiller filler(limit, out);
    const float spaceAdvance = advance(' ');
    std::size_t i = begin;
    while (i < end) {
        const std::size_t at = i;
        // Cutting only the tail keeps `i` an offset into the whole text and stops a broken
        // sequence from reading past the paragraph.
        const std::uint32_t cp = nextCodePoint(text.substr(0, end), i);
        if (isBreakingSpace(cp)) {
            filler.space(spaceAdvance);
        } else if (isWide(cp)) {
            filler.wideChar({at, i, advance(cp)});
        } else {
            filler.wordChar({at, i, advance(cp)});
        }
    }
    filler.finish(begin);
}

}  // namespace

// Needs i < s.size(). The lead byte tells how many continuation bytes follow, each adding six
// bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9. A cut-off or broken sequence advances by one byte
// only, so the bytes after it are read again on their own.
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

bool isWide(std::uint32_t cp) {
    return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) ||
           (cp >= 0xAC00 && cp <= 0xD7A3) || (cp >= 0xF900 && cp <= 0xFAFF) ||
           (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
           (cp >= 0xFFE0 && cp <= 0xFFE6) || cp >= 0x20000;
}

std::vector<TextLine> breakLines(std::string_view utf8, float fontSize, float width,
                                 const AdvanceFunction& advance) {
    std::vector<TextLine> out;
    if (utf8.empty()) {
        return out;
    }
    const bool wrapping = width > 0.0f && std::isfinite(width);
    const float slack = std::isfinite(fontSize) && fontSize > 0.0f ? kFitSlack * fontSize : 0.0f;
    // An infinite limit lets every word fit, so lines then end only at '\n'.
    const float limit = wrapping ? width + slack : INFINITY;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = utf8.find('\n', start);
        const std::size_t stop = end == std::string_view::npos ? utf8.size() : end;
        breakParagraph(utf8, start, stop, limit, advance, out);
        if (end == std::string_view::npos) {
            return out;
        }
        // A text ending in '\n' runs the loop once more on an empty paragraph: "a\n" has two
        // lines.
        start = end + 1;
    }
}

}  // namespace tenpin::ui

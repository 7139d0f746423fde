#pragma once
// Line breaking of a text label for any glyph widths: the estimate of Text and the real metrics
// of a FontLibrary break lines by the same rules. Lines end at '\n'; when a width is given they
// also break at spaces where they can, before and after an East Asian wide character, and
// inside a word that is wider than the line. Spaces at a break and at the start of a paragraph
// take no room.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace tenpin::ui {

// One laid-out line: the bytes [begin, end) of the text to draw (leading and trailing spaces
// excluded) and their width in canvas pixels.
struct TextLine {
    std::size_t begin = 0;
    std::size_t end = 0;
    float width = 0.0f;
};

// Advance of one code point, canvas pixels.
using AdvanceFunction = std::function<float(std::uint32_t)>;

// The next code point of `s` from byte `i`, moving `i` past it; a malformed byte reads as
// itself.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i);
// East Asian wide characters (CJK, kana, Hangul, full-width forms).
bool isWide(std::uint32_t cp);
// Spaces that separate words: ' ' and '\t'.
inline bool isBreakingSpace(std::uint32_t cp) {
    return cp == ' ' || cp == '\t';
}

// The lines of `utf8` when wrapped `width` pixels wide (no wrapping when width <= 0 or not
// finite). `fontSize` only sets the rounding slack. An empty text has no line; an empty
// paragraph is one empty line. A space or a tab advances by advance(' ').
std::vector<TextLine> breakLines(std::string_view utf8, float fontSize, float width,
                                 const AdvanceFunction& advance);

}  // namespace tenpin::ui

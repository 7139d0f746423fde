#pragma once
// The game's fonts, opened with FreeType: an ordered list of faces searched per glyph, so a text
// mixing Latin and Chinese takes each character from the first face that has it (DejaVu Sans,
// then WenQuanYi Micro Hei). Layout metrics come from the first face. Without any face it
// answers with the estimate of Text and draws nothing itself (the renderer's built-in fallback
// takes over). Owned by a Runtime as its TextMetrics service (install()).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/TextMetrics.h"

namespace tenpin {

class Runtime;

class FontLibrary : public TextMetrics {
  public:
    // The fonts the game looks for, resource names under the assets folder (Resources.h).
    static constexpr const char* kLatinFont = "Fonts/DejaVuSans";
    static constexpr const char* kCjkFont = "Fonts/wqy-microhei";

    FontLibrary();
    ~FontLibrary() override;
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // A library with the game's two fonts from the assets folder. A font that cannot be found or
    // opened is logged with its path; the others still load.
    static std::unique_ptr<FontLibrary> loadGameFonts();
    // The runtime's library: the existing one, or the game's fonts loaded now and owned by the
    // runtime, which also serves them as its TextMetrics.
    static FontLibrary& install(Runtime& runtime);

    // Appends the face in the file at `path` (face `index` of a collection). False, logged with
    // the path, when the file is missing or not a font.
    bool addFace(const std::string& path, int index = 0);
    int faceCount() const;
    const std::string& facePath(int face) const;

    // Where a code point's glyph comes from: the first face that has it, else the first face's
    // missing-glyph box (glyph 0); face -1 when there is no face.
    struct GlyphId {
        int face = -1;
        std::uint32_t glyph = 0;
        bool operator==(const GlyphId&) const = default;
    };
    GlyphId glyphFor(std::uint32_t codePoint) const;

    // TextMetrics: unhinted advances scaled from the face's units, the first face's line
    // height and ascent; the estimate without a face.
    float advance(std::uint32_t codePoint, float fontSize) const override;
    float lineHeight(float fontSize) const override;
    float ascent(float fontSize) const override;

    // A glyph's coverage at `pixelSize` (the em in pixels): 8-bit rows top to bottom, and the
    // offset of its top-left corner from the pen on the baseline (left to the right, top up).
    struct Bitmap {
        int width = 0, height = 0;
        int left = 0, top = 0;
        std::vector<std::uint8_t> pixels;
    };
    // Empty for a glyph without an outline (a space) or when the glyph cannot be rendered.
    Bitmap rasterize(GlyphId id, int pixelSize) const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tenpin

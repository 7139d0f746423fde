/*
 * Opens font files as FreeType faces kept in search order, and answers measuring and drawing
 * requests from them. glyphFor() picks the face and glyph for a code point; advance() measures
 * that glyph in font units, and rasterize() turns such an id into coverage pixels at one size.
 * Without a face the metrics fall back to estimates and rasterize() returns an empty bitmap.
 */
#include "platform/ui/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <unordered_map>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/Resources.h"
#include "platform/ui/Text.h"

namespace tenpin {

struct FontLibrary::Impl {
    FT_Library library = nullptr;
    std::vector<FT_Face> faces;
    std::vector<std::string> paths;
    // Advances in ems, by code point: FT_Load_Glyph is not free and texts are laid out often.
    mutable std::unordered_map<std::uint32_t, float> emAdvance;

    // Faces go first: FT_Done_FreeType also destroys the library's remaining faces, so releasing
    // them afterwards would touch freed memory.
    ~Impl() {
        for (FT_Face f : faces) {
            FT_Done_Face(f);
        }
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
    }
};

FontLibrary::FontLibrary() : impl_(std::make_unique<Impl>()) {
    if (FT_Init_FreeType(&impl_->library) != 0) {
        // A null library is the mark of a failed start: addFace() then refuses every font and the
        // destructor skips the shutdown.
        impl_->library = nullptr;
        Log::error("FontLibrary: FreeType could not start; texts use the built-in fallback");
    }
}

FontLibrary::~FontLibrary() = default;

std::unique_ptr<FontLibrary> FontLibrary::loadGameFonts() {
    auto fonts = std::make_unique<FontLibrary>();
    // Order matters: the first font wins for characters both have, and the first face loaded
    // supplies line height and ascent.
    const std::pair<const char*, const char*> wanted[] = {{kLatinFont, ".ttf"}, {kCjkFont, ".ttc"}};
    for (const auto& [name, extension] : wanted) {
        const std::string expected = Resources::assetsFolder() + "/" + name + extension;
        const std::optional<std::string> path = Resources::resolve(name, {extension});
        if (!path) {
            Log::error(std::string("FontLibrary: font missing: ") + expected +
                       "; its glyphs use the next font or the built-in fallback");
            continue;
        }
        fonts->addFace(*path);
    }
    return fonts;
}

FontLibrary& FontLibrary::install(Runtime& runtime) {
    // A second call returns the library already there and reads no font files.
    if (FontLibrary* existing = runtime.service<FontLibrary>()) {
        return *existing;
    }
    FontLibrary* fonts = runtime.ownService<FontLibrary>(loadGameFonts());
    runtime.setService<TextMetrics>(fonts);
    return *fonts;
}

bool FontLibrary::addFace(const std::string& path, int index) {
    if (impl_->library == nullptr) {
        return false;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(impl_->library, path.c_str(), index, &face) != 0) {
        Log::error("FontLibrary: cannot open font " + path);
        return false;
    }
    // Metrics are divided by units_per_EM, which FreeType defines only for scalable faces, so
    // bitmap-only fonts are turned away.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        Log::error("FontLibrary: not an outline font: " + path);
        return false;
    }
    // faces and paths grow together, after the last check that can fail, so one index serves both.
    impl_->faces.push_back(face);
    impl_->paths.push_back(path);
    // A code point cached with the missing-glyph width may be found in the new face, so the old
    // advances are dropped.
    impl_->emAdvance.clear();
    return true;
}

int FontLibrary::faceCount() const {
    return static_cast<int>(impl_->faces.size());
}

const std::string& FontLibrary::facePath(int face) const {
    // at() throws std::out_of_range for a number outside 0 to faceCount() - 1.
    return impl_->paths.at(static_cast<std::size_t>(face));
}

FontLibrary::GlyphId FontLibrary::glyphFor(std::uint32_t codePoint) const {
    for (std::size_t i = 0; i < impl_->faces.size(); ++i) {
        const FT_UInt g = FT_Get_Char_Index(impl_->faces[i], codePoint);
        // FreeType returns glyph 0 when a face has no glyph for the character, so the search moves
        // on to the next face.
        if (g != 0) {
            return {static_cast<int>(i), g};
        }
    }
    return impl_->faces.empty() ? GlyphId{} : GlyphId{0, 0};
}

float FontLibrary::advance(std::uint32_t codePoint, float fontSize) const {
    if (impl_->faces.empty()) {
        return Text::estimatedAdvance(codePoint, fontSize);
    }
    // A tab takes the width of one space, and shares its cache entry.
    if (codePoint == '\t') {
        codePoint = ' ';
    }
    auto it = impl_->emAdvance.find(codePoint);
    if (it == impl_->emAdvance.end()) {
        const GlyphId id = glyphFor(codePoint);
        FT_Face face = impl_->faces[static_cast<std::size_t>(id.face)];
        float em = 0.0f;
        // FT_LOAD_NO_SCALE gives the advance in font units, independent of any pixel size set by
        // rasterize(). With 2048 units per em, an advance of 1024 is stored as 0.5 and yields 20
        // at font size 40. A glyph that fails to load is cached with width 0.
        if (FT_Load_Glyph(face, id.glyph, FT_LOAD_NO_SCALE) == 0) {
            em =
                static_cast<float>(face->glyph->advance.x) / static_cast<float>(face->units_per_EM);
        }
        it = impl_->emAdvance.emplace(codePoint, em).first;
    }
    return it->second * fontSize;
}

float FontLibrary::lineHeight(float fontSize) const {
    if (impl_->faces.empty()) {
        return fontSize;
    }
    const FT_Face f = impl_->faces.front();
    return static_cast<float>(f->height) / static_cast<float>(f->units_per_EM) * fontSize;
}

float FontLibrary::ascent(float fontSize) const {
    if (impl_->faces.empty()) {
        return fontSize * 0.8f;
    }
    const FT_Face f = impl_->faces.front();
    // The line's extra gap is shared above and below the ascender and descender.
    const float gap = static_cast<float>(f->height - (f->ascender - f->descender));
    // The descender is negative, so subtracting it adds its depth. With ascender 1900, descender
    // -500, height 2600 and 2000 units per em, the gap is 200 and the ascent (1900 + 100) / 2000 =
    // 1.0 times the font size.
    return (static_cast<float>(f->ascender) + gap * 0.5f) / static_cast<float>(f->units_per_EM) *
           fontSize;
}

FontLibrary::Bitmap FontLibrary::rasterize(GlyphId id, int pixelSize) const {
    Bitmap out;
    if (id.face < 0 || id.face >= faceCount() || pixelSize <= 0) {
        return out;
    }
    FT_Face face = impl_->faces[static_cast<std::size_t>(id.face)];
    // This changes the size held by the shared face, so it is set anew for each glyph.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0 ||
        FT_Load_Glyph(face, id.glyph, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0) {
        return out;
    }
    // A glyph far larger than its size asks for (a broken or crafted font) would make the
    // rasteriser allocate its whole box: it is left blank instead.
    const long limit = 64L * (8L * pixelSize + 64L);  // 26.6 units
    // The outline's box is measured before rendering, because rendering is what allocates the
    // pixels. At pixelSize 32 the limit is 8 * 32 + 64 = 320 pixels a side, or 20480 units.
    if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
        FT_BBox box;
        FT_Outline_Get_CBox(&face->glyph->outline, &box);
        if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit) {
            return out;
        }
    }
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return out;
    }
    const FT_Bitmap& bm = face->glyph->bitmap;
    // Glyphs that are not outlines skipped the first check, so the finished bitmap is measured
    // too.
    if (static_cast<long>(bm.width) * 64 > limit || static_cast<long>(bm.rows) * 64 > limit) {
        return out;
    }
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // pitch is the byte distance between rows and can exceed the width; copying row by row
        // leaves the output tightly packed.
        const unsigned char* row = bm.buffer + static_cast<long>(y) * bm.pitch;
        for (int x = 0; x < out.width; ++x) {
            out.pixels[static_cast<std::size_t>(y * out.width + x)] = row[x];
        }
    }
    return out;
}

}  // namespace tenpin

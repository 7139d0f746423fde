#pragma once
// A single-channel texture image that collects rasterised glyphs, packed on shelves, plus a
// small solid block that plain rectangles sample. The renderer uploads the rows that changed.
// When it fills up, find() reports it and the owner clears it and lays out again; a frame never
// draws from a cleared atlas.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/ui/FontLibrary.h"

namespace tenpin {

class GlyphAtlas {
  public:
    // Side of the square image, pixels. Refused below 64 (logged, 64 used).
    explicit GlyphAtlas(int side = 2048);

    // A glyph's place in the image (texture coordinates, 0 to 1, v down the rows) and its
    // bitmap's size and offset from the pen (as FontLibrary::Bitmap).
    struct Entry {
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        int width = 0, height = 0;
        int left = 0, top = 0;
    };
    // The glyph at `pixelSize`, rasterised and packed on first use; nullptr when it no longer
    // fits (the atlas is then full()).
    const Entry* find(const FontLibrary& fonts, FontLibrary::GlyphId id, int pixelSize);
    bool full() const { return full_; }
    // Forgets every glyph (the solid block stays).
    void clear();

    int side() const { return side_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // The rows changed since the last call, [firstRow, endRow); false when none did.
    bool takeDirtyRows(int& firstRow, int& endRow);
    // The centre of the solid block, for untextured quads.
    Vector2 solidUv() const;
    int glyphCount() const { return static_cast<int>(entries_.size()); }

  private:
    struct Key {
        int face;
        std::uint32_t glyph;
        int size;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return (static_cast<std::size_t>(k.glyph) * 1000003u) ^
                   (static_cast<std::size_t>(k.size) << 8) ^ static_cast<std::size_t>(k.face);
        }
    };
    bool place(int width, int height, int& x, int& y);
    void markDirty(int y0, int y1);

    int side_;
    std::vector<std::uint8_t> pixels_;
    std::unordered_map<Key, Entry, KeyHash> entries_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    int dirtyFirst_ = 0, dirtyEnd_ = 0;
    bool full_ = false;
};

}  // namespace tenpin

/*
 * Packs glyph bitmaps into one square image, left to right on shelves stacked down the rows.
 * find() looks in the cache first, then rasterises, asks place() for a spot, copies the pixels and
 * widens the dirty range that takeDirtyRows() hands over and resets. Once a glyph does not fit,
 * new ones are refused until clear().
 */
#include "platform/ui/GlyphAtlas.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace tenpin {

namespace {
constexpr int kSolid = 4;    // side of the solid block at the image's corner
constexpr int kPadding = 1;  // empty pixels around each glyph, so filtering never bleeds
}  // namespace

GlyphAtlas::GlyphAtlas(int side) : side_(side) {
    if (side_ < 64) {
        Log::error("GlyphAtlas: refused a side below 64 pixels; using 64");
        side_ = 64;
    }
    pixels_.assign(static_cast<std::size_t>(side_) * static_cast<std::size_t>(side_), 0);
    clear();
}

void GlyphAtlas::clear() {
    std::fill(pixels_.begin(), pixels_.end(), 0);
    for (int y = 0; y < kSolid; ++y) {
        for (int x = 0; x < kSolid; ++x) {
            pixels_[static_cast<std::size_t>(y * side_ + x)] = 255;
        }
    }
    entries_.clear();
    // The first shelf starts at x = 5, right of the solid block, whose height it takes as its
    // minimum.
    shelfX_ = kSolid + kPadding;
    shelfY_ = 0;
    shelfHeight_ = kSolid;
    full_ = false;
    // The whole image was wiped, so every row has to be uploaded again.
    markDirty(0, side_);
}

Vector2 GlyphAtlas::solidUv() const {
    // Sampling the block's middle keeps filtering away from its edges; for a side of 2048 this is
    // 2 / 2048.
    const float c = static_cast<float>(kSolid) * 0.5f / static_cast<float>(side_);
    return {c, c};
}

void GlyphAtlas::markDirty(int y0, int y1) {
    if (dirtyEnd_ <= dirtyFirst_) {
        dirtyFirst_ = y0;
        dirtyEnd_ = y1;
        return;
    }
    // One range covers all changes: rows 0 to 10 and 50 to 60 become 0 to 60.
    dirtyFirst_ = std::min(dirtyFirst_, y0);
    dirtyEnd_ = std::max(dirtyEnd_, y1);
}

bool GlyphAtlas::takeDirtyRows(int& firstRow, int& endRow) {
    if (dirtyEnd_ <= dirtyFirst_) {
        return false;
    }
    firstRow = dirtyFirst_;
    endRow = dirtyEnd_;
    dirtyFirst_ = dirtyEnd_ = 0;
    return true;
}

bool GlyphAtlas::place(int width, int height, int& x, int& y) {
    if (width + kPadding > side_ || height + kPadding > side_) {
        return false;
    }
    // The next shelf starts below the tallest glyph of this one; the space left on the right is
    // not used again.
    if (shelfX_ + width + kPadding > side_) {
        shelfY_ += shelfHeight_ + kPadding;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + height + kPadding > side_) {
        return false;
    }
    x = shelfX_;
    y = shelfY_;
    shelfX_ += width + kPadding;
    shelfHeight_ = std::max(shelfHeight_, height);
    return true;
}

const GlyphAtlas::Entry* GlyphAtlas::find(const FontLibrary& fonts, FontLibrary::GlyphId id,
                                          int pixelSize) {
    const Key key{id.face, id.glyph, pixelSize};
    if (auto it = entries_.find(key); it != entries_.end()) {
        return &it->second;
    }
    // Glyphs already packed are still found above; only new ones are refused, even small ones that
    // might fit.
    if (full_) {
        return nullptr;
    }
    const FontLibrary::Bitmap bm = fonts.rasterize(id, pixelSize);
    Entry e;
    e.width = bm.width;
    e.height = bm.height;
    e.left = bm.left;
    e.top = bm.top;
    // A glyph without pixels takes no space but is still cached, so a space character is
    // rasterised once per size.
    if (bm.width > 0 && bm.height > 0) {
        int x = 0;
        int y = 0;
        if (!place(bm.width, bm.height, x, y)) {
            full_ = true;
            return nullptr;
        }
        for (int row = 0; row < bm.height; ++row) {
            std::copy_n(bm.pixels.begin() + row * bm.width, bm.width,
                        pixels_.begin() + (y + row) * side_ + x);
        }
        markDirty(y, y + bm.height);
        const float s = static_cast<float>(side_);
        e.u0 = static_cast<float>(x) / s;
        e.v0 = static_cast<float>(y) / s;
        e.u1 = static_cast<float>(x + bm.width) / s;
        e.v1 = static_cast<float>(y + bm.height) / s;
    }
    // Pointers to unordered_map elements survive later insertions, so the entry stays valid until
    // clear().
    return &entries_.emplace(key, e).first->second;
}

}  // namespace tenpin

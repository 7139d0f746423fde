// Generates the game's textures as PNG files at build time: the bowling balls, the lane's and
// the approach's wood, the masking unit's panel and the slides of the screen above the pins
// (lettered with a TrueType font). Deterministic: the same files every run.
//
//   gen-textures OUTPUT_FOLDER FONT     writes OUTPUT_FOLDER/Textures/...
#include <stb_image_write.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

// Components run from 0 to 1. Calculations may overshoot, as Picture::set clamps them on storing.
struct Rgb {
    float r, g, b;
};

// Gives `a` at t = 0 and `b` at t = 1. `t` is not clamped here, so callers keep it within 0 to 1.
Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(const Rgb& a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}

// An RGBA image of 8 bits per channel, rows from the top. get and set do not check their
// coordinates. A colour is rounded on each set, so drawing in several layers works on values
// already rounded to steps of 1/255.
class Picture {
  public:
    // The 255 also fills the alpha bytes. set leaves those alone, so pictures stay opaque.
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 255) {}
    Rgb get(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        return {pixels[i] / 255.0f, pixels[i + 1] / 255.0f, pixels[i + 2] / 255.0f};
    }
    void set(int x, int y, const Rgb& c) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        pixels[i] = to8(c.r);
        pixels[i + 1] = to8(c.g);
        pixels[i + 2] = to8(c.b);
    }
    bool save(const std::filesystem::path& path) const {
        // Creates the target's folder on demand, so the drawing functions can name any path below
        // the output folder.
        std::filesystem::create_directories(path.parent_path());
        return stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4) !=
               0;
    }
    // Half the size each way, each pixel the mean of four: drawn large, stored small and smooth.
    Picture halved() const {
        // The integer division drops the last row or column of an odd size.
        Picture out(width / 2, height / 2);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                Rgb sum{0.0f, 0.0f, 0.0f};
                for (const auto& [dx, dy] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
                    const Rgb c = get(2 * x + dx, 2 * y + dy);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
                }
                out.set(x, y, scale(sum, 0.25f));
            }
        }
        return out;
    }
    int width, height;

  private:
    static std::uint8_t to8(float v) {
        // Clamping comes first because a value above 1 would not fit the byte. Rounding sends 0.5
        // to 128, where plain truncation would give 127.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    std::vector<std::uint8_t> pixels;
};

// --- noise ---

std::uint32_t hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    // Unsigned arithmetic wraps on overflow by definition, so the same point and seed give the
    // same value on each run. The reproducible output rests on this.
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 11) | (h >> 21);
    h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
    // These last shifts bring high bits down into the low 24, the part that lattice keeps.
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

// A fixed pseudo-random value in [0, 1] for a grid point. 24 bits fit a float's mantissa exactly,
// so the largest hash gives exactly 1.
float lattice(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    return static_cast<float>(hash(x, y, z, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

// Eases between grid points: 0, 0.5 and 1 stay where they are, 0.25 becomes about 0.16, and the
// slope is zero at both ends. Straight blending would show creases along the grid.
float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Value noise in [0, 1].
float noise(float x, float y, float z, std::uint32_t seed) {
    // floor and not a plain cast, because the ball's coordinates go negative: -0.3 must fall in
    // cell -1 with fraction 0.7, while a cast would give cell 0 and a negative fraction.
    const auto fx = static_cast<std::int32_t>(std::floor(x));
    const auto fy = static_cast<std::int32_t>(std::floor(y));
    const auto fz = static_cast<std::int32_t>(std::floor(z));
    const float tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
    // The cell's eight corners are blended along x into these four values, then along y into two,
    // then along z. Blending never leaves the range of the corners, so the result stays in [0, 1].
    float c[2][2];
    for (int j = 0; j < 2; ++j) {
        for (int k = 0; k < 2; ++k) {
            const float a = lattice(fx, fy + j, fz + k, seed);
            const float b = lattice(fx + 1, fy + j, fz + k, seed);
            c[j][k] = a + (b - a) * tx;
        }
    }
    const float y0 = c[0][0] + (c[1][0] - c[0][0]) * ty;
    const float y1 = c[0][1] + (c[1][1] - c[0][1]) * ty;
    return y0 + (y1 - y0) * tz;
}

// Adds up layers of noise, each half as strong and about twice as fine as the one before. Dividing
// by the sum of the weights (0.96875 for five octaves) brings the result back to [0, 1].
float fbm(float x, float y, float z, std::uint32_t seed, int octaves = 5) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        // A seed of its own gives each octave a different pattern instead of a smaller copy of the
        // first.
        sum += amp * noise(x, y, z, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        amp *= 0.5f;
        // At a factor of exactly 2 the grid points of the octaves would coincide; 2.03 moves them
        // apart.
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm;
}

// --- balls ---

struct BallStyle {
    // The noise blends from `dark` to `mid`, and `light` draws the veins on top.
    Rgb dark, mid, light;
    float swirl;  // how strongly the marbling is warped
    std::uint32_t seed;
};

// The texture wraps the sphere: u once round (from +x toward +z), v from the bottom pole to the
// top one; rows of the file run from the top.
bool ball(const std::filesystem::path& path, const BallStyle& style) {
    // Twice as wide as high, because u covers a full turn and v half a turn. At the equator a
    // pixel then spans the same angle both ways.
    Picture pic(512, 256);
    // Thumb hole and two finger holes, as directions on the sphere.
    const std::array<std::array<float, 4>, 3> holes = {{
        {0.0f, 0.25f, 0.97f, 0.115f},
        {0.22f, 0.62f, 0.75f, 0.095f},
        {-0.22f, 0.62f, 0.75f, 0.095f},
    }};
    for (int y = 0; y < pic.height; ++y) {
        // Row 0 gives v = 0.998, close to the top pole. The 0.5 samples the middle of the pixel.
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(pic.height);
        const float polar = kPi * v;
        for (int x = 0; x < pic.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(pic.width);
            const float a = 2.0f * kPi * u;
            // A unit vector for the pixel: polar 0 gives dy = -1, the bottom pole, and polar kPi
            // gives +1.
            const float dx = std::sin(polar) * std::cos(a), dy = -std::cos(polar),
                        dz = std::sin(polar) * std::sin(a);
            // Marbling: noise warped by noise, on the sphere itself, so there is no seam.
            const float s = 2.2f;
            const float w1 = fbm(dx * s, dy * s, dz * s, style.seed);
            // The shifted position and the other seed make this noise unrelated to w1, so the two
            // push the marbling in different directions.
            const float w2 = fbm(dx * s + 5.2f, dy * s + 1.3f, dz * s, style.seed + 7);
            const float m = fbm(dx * s + style.swirl * w1, dy * s + style.swirl * w2,
                                dz * s - style.swirl * w1, style.seed + 13);
            const float veins = 0.5f + 0.5f * std::sin(14.0f * m + 6.0f * w2);
            // The factor and offset stretch the contrast: noise below about 0.19 is fully dark and
            // above about 0.81 fully mid.
            Rgb c = mix(style.dark, style.mid, std::clamp(m * 1.6f - 0.3f, 0.0f, 1.0f));
            // The sixth power narrows the sine's crests to thin veins: a value of 0.5 drops to
            // about 0.016.
            c = mix(c, style.light, std::pow(veins, 6.0f) * 0.8f);
            for (const auto& h : holes) {
                // The hole directions are not exactly unit length, so the dot product is divided
                // by it. The clamp keeps a rounding error just above 1 from turning acos into NaN.
                const float len = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
                const float cosAngle = (dx * h[0] + dy * h[1] + dz * h[2]) / len;
                const float angle = std::acos(std::clamp(cosAngle, -1.0f, 1.0f));
                // h[3] is the hole's radius as an angle in radians: 0.115 is about 6.6 degrees, or
                // some nine rows of the picture.
                if (angle < h[3]) {
                    c = scale(c, 0.06f);  // the hole
                } else if (angle < h[3] + 0.02f) {
                    c = mix(c, Rgb{0.85f, 0.85f, 0.82f}, 0.6f);  // its bevelled rim
                }
            }
            pic.set(x, y, c);
        }
    }
    return pic.save(path);
}

// --- wood ---

// Boards across the picture (u), grain along it (v); `boards` boards over the width.
bool wood(const std::filesystem::path& path, int width, int height, int boards, Rgb base,
          std::uint32_t seed) {
    Picture pic(width, height);
    // Usually not a whole number: 512 pixels over 39 boards give about 13.13, so board edges fall
    // between pixels.
    const float boardWidth = static_cast<float>(width) / static_cast<float>(boards);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The min keeps a rounding error in the last columns from producing a board past the
            // end.
            const int board =
                std::min(static_cast<int>(static_cast<float>(x) / boardWidth), boards - 1);
            const float inBoard = static_cast<float>(x) - static_cast<float>(board) * boardWidth;
            // One brightness per board, from 0.9 to 1.06, since it depends on the board number and
            // seed alone.
            const float tone = 0.9f + 0.16f * lattice(board, 0, 0, seed);
            const float fx = static_cast<float>(x) / boardWidth;
            // Grain: long streaks along the board, wavering a little.
            const float along = static_cast<float>(y) / static_cast<float>(height);
            // The board number as the third coordinate gives neighbouring boards different
            // patterns, so the grain does not run on across a seam.
            const float waver =
                fbm(fx * 0.8f, along * 6.0f, static_cast<float>(board), seed + 3, 3);
            // The position counts nine times per board across but twice over the whole length,
            // which draws the noise out into streaks along the board.
            const float grain = fbm(fx * 9.0f + waver * 3.0f, along * 2.0f,
                                    static_cast<float>(board) * 3.1f, seed + 5, 4);
            // Over the full range of the grain the sine would pass more than six cycles, which
            // turns the smooth noise into fine lines.
            const float streak = 0.5f + 0.5f * std::sin(grain * 40.0f);
            float shade = tone * (0.93f + 0.09f * streak);
            // The reverse proportion, 40 along the length, adds short faint ripples across the
            // grain.
            shade *= 0.96f + 0.06f * fbm(fx * 2.0f, along * 40.0f, 1.0f, seed + 9, 3);
            // The seam between two boards.
            if (inBoard < 0.9f || inBoard > boardWidth - 0.6f) {
                // The two limits span 1.5 pixels together, so a seam between boards is one or two
                // columns wide wherever the edge falls.
                shade *= 0.72f;
            }
            // The shade can reach about 1.1, so a bright base may pass 1; set clamps it.
            pic.set(x, y, scale(base, shade));
        }
    }
    return pic.save(path);
}

// --- masking unit ---

bool masking(const std::filesystem::path& path) {
    Picture pic(1024, 256);
    const Rgb navy{0.03f, 0.05f, 0.16f}, cyan{0.1f, 0.75f, 0.95f}, magenta{0.95f, 0.2f, 0.6f},
        gold{1.0f, 0.78f, 0.25f};
    for (int y = 0; y < pic.height; ++y) {
        const float fy = static_cast<float>(y) / static_cast<float>(pic.height);
        for (int x = 0; x < pic.width; ++x) {
            const float fx = static_cast<float>(x) / static_cast<float>(pic.width);
            Rgb c = mix(navy, Rgb{0.06f, 0.02f, 0.2f}, fy);
            // Two sweeping bands, like a ball's track.
            const float wave1 = 0.45f + 0.22f * std::sin(fx * 2.0f * kPi * 1.0f + 0.6f);
            const float wave2 = 0.62f + 0.18f * std::sin(fx * 2.0f * kPi * 1.0f + 2.1f);
            const float d1 = std::abs(fy - wave1), d2 = std::abs(fy - wave2);
            // Full colour on the curve, fading to nothing 0.035 of the height away, about 9
            // pixels. The magenta band is drawn second and lies over the cyan one where they
            // cross.
            c = mix(c, cyan, std::clamp(1.0f - d1 / 0.035f, 0.0f, 1.0f));
            c = mix(c, magenta, std::clamp(1.0f - d2 / 0.025f, 0.0f, 1.0f));
            // Stars.
            const int cx = x / 16, cy = y / 16;
            const float sx = static_cast<float>(cx * 16 + 8), sy = static_cast<float>(cy * 16 + 8);
            const float star = lattice(cx, cy, 0, 77);
            if (star > 0.93f) {
                const float r = std::hypot(static_cast<float>(x) - sx, static_cast<float>(y) - sy);
                // Solid gold up to about 1 pixel from the centre and gone at 2.56, well inside the
                // cell, so a star is not cut off at its edge.
                c = mix(c, gold, std::clamp(1.6f - r / 1.6f, 0.0f, 1.0f));
            }
            // A border.
            if (y < 6 || y >= pic.height - 6) {
                // Set last and without blending, so bands and stars end at the border.
                c = gold;
            }
            pic.set(x, y, c);
        }
    }
    return pic.save(path);
}

// --- the screen's slides ---

// Coverage (0 to 1) over a picture's pixels, for lettering and shapes.
struct Mask {
    // Starts with no coverage. Shapes are mostly added with max, so overlapping ones join without
    // passing 1.
    Mask(int w, int h) : width(w), height(h), value(static_cast<size_t>(w) * h, 0.0f) {}
    float& at(int x, int y) { return value[static_cast<size_t>(y) * width + x]; }
    float at(int x, int y) const { return value[static_cast<size_t>(y) * width + x]; }
    int width, height;
    std::vector<float> value;
};

// Keeps the font file's bytes together with the parsed `info`, which points into them. A copy
// would still point into the original's bytes, so the font is passed by reference. load has to
// succeed before draw is used.
class Font {
  public:
    bool load(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A file that cannot be opened leaves `data` empty. That is tested first, since
        // stbtt_InitFont reads the bytes without knowing their number.
        return !data.empty() && stbtt_InitFont(&info, data.data(), 0) != 0;
    }
    // `text` (ASCII) `pixels` tall (cap to descender), centred on (cx, cy) (rows from the top).
    void draw(Mask& mask, const std::string& text, float pixels, float cx, float cy) const {
        const float scale = stbtt_ScaleForPixelHeight(&info, pixels);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
        // A first pass measures the line so that it can be centred. It must add up the same
        // advances and kerning as the drawing pass below, or the text would sit off centre.
        float width = 0.0f;
        for (size_t i = 0; i < text.size(); ++i) {
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, text[i], &advance, &bearing);
            width += static_cast<float>(advance) * scale;
            if (i + 1 < text.size()) {
                width +=
                    static_cast<float>(stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1])) *
                    scale;
            }
        }
        // Centre the capitals: the cap height is about 0.73 of the ascent.
        const float baseline = cy + 0.5f * 0.73f * static_cast<float>(ascent) * scale;
        float pen = cx - 0.5f * width;
        for (size_t i = 0; i < text.size(); ++i) {
            int w = 0, h = 0, xoff = 0, yoff = 0;
            unsigned char* glyph =
                stbtt_GetCodepointBitmap(&info, scale, scale, text[i], &w, &h, &xoff, &yoff);
            // The offsets lead from the pen on the baseline to the bitmap's top left corner. The
            // pen itself stays unrounded, so rounding errors do not add up along the line.
            const int gx = static_cast<int>(std::lround(pen)) + xoff;
            const int gy = static_cast<int>(std::lround(baseline)) + yoff;
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int px = gx + x, py = gy + y;
                    // Parts of a glyph outside the mask are cut off, as Mask::at does not check
                    // its coordinates.
                    if (px >= 0 && py >= 0 && px < mask.width && py < mask.height) {
                        // Kerning can make the boxes of two glyphs overlap. The max keeps an empty
                        // corner of one from erasing the other.
                        mask.at(px, py) = std::max(mask.at(px, py), glyph[y * w + x] / 255.0f);
                    }
                }
            }
            // stb_truetype allocates a bitmap for each glyph, so it is released within the loop. A
            // space has no outline and zero size, and the loops above skip it.
            stbtt_FreeBitmap(glyph, nullptr);
            int advance = 0, bearing = 0;
            stbtt_GetCodepointHMetrics(&info, text[i], &advance, &bearing);
            pen += static_cast<float>(advance) * scale;
            if (i + 1 < text.size()) {
                pen +=
                    static_cast<float>(stbtt_GetCodepointKernAdvance(&info, text[i], text[i + 1])) *
                    scale;
            }
        }
    }

  private:
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

// A soft copy of `mask`: three box blurs of `radius` pixels, which approach a Gaussian.
Mask blurred(const Mask& mask, int radius) {
    // Each pass blurs the rows from `a` into `b` and the columns from `b` back into `a`. For
    // radius 7 that reads 15 + 15 values per pixel instead of 15 * 15, and three passes reach 21
    // pixels out.
    Mask a = mask, b(mask.width, mask.height);
    const float n = static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    // Beyond the border the edge pixel is repeated, so the divisor stays the same
                    // and the blur does not darken there.
                    sum += a.at(std::clamp(x + k, 0, a.width - 1), y);
                }
                b.at(x, y) = sum / n;
            }
        }
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                float sum = 0.0f;
                for (int k = -radius; k <= radius; ++k) {
                    sum += b.at(x, std::clamp(y + k, 0, a.height - 1));
                }
                a.at(x, y) = sum / n;
            }
        }
    }
    return a;
}

// Neon: the shape in `core` with a halo of `glow` around it.
void neon(Picture& pic, const Mask& shape, const Rgb& core, const Rgb& glow) {
    // The shape must have the picture's size, as both are read at the same coordinates.
    const Mask halo = blurred(shape, 7);
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            Rgb c = pic.get(x, y);
            // The blur thins the halo out, so it is strengthened by 1.6. The cap at 0.85 lets a
            // little of the backdrop through.
            c = mix(c, glow, std::clamp(halo.at(x, y) * 1.6f, 0.0f, 0.85f));
            // The core goes on after the halo, which also covers the shape itself.
            c = mix(c, core, shape.at(x, y));
            pic.set(x, y, c);
        }
    }
}

// A dark backdrop with a faint grid and a gold frame, as on the centre's screens.
Picture backdrop(int w, int h, const Rgb& top, const Rgb& bottom) {
    Picture pic(w, h);
    const Rgb gold{1.0f, 0.78f, 0.25f};
    for (int y = 0; y < h; ++y) {
        const float fy = static_cast<float>(y) / static_cast<float>(h);
        for (int x = 0; x < w; ++x) {
            Rgb c = mix(top, bottom, fy);
            // One-pixel lines, 32 apart. Halving averages them with a neighbour, so they end up 16
            // apart and about half as strong.
            if (x % 32 == 0 || y % 32 == 0) {
                c = mix(c, Rgb{0.3f, 0.4f, 0.8f}, 0.12f);
            }
            // Replaces gradient and grid alike; 8 pixels here are 4 in the stored slide.
            if (x < 8 || y < 8 || x >= w - 8 || y >= h - 8) {
                c = gold;
            }
            pic.set(x, y, c);
        }
    }
    return pic;
}

// Coverage of a thick segment from a to b, with a one-pixel soft edge.
void segment(Mask& mask, float ax, float ay, float bx, float by, float halfWidth) {
    const float dx = bx - ax, dy = by - ay;
    // The ends must differ, since this length is a divisor below.
    const float len2 = dx * dx + dy * dy;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            const float px = static_cast<float>(x) - ax, py = static_cast<float>(y) - ay;
            // The nearest point along the segment. Clamping it to the ends gives rounded caps.
            const float t = std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f);
            const float d = std::hypot(px - t * dx, py - t * dy);
            // With a half width of 5, coverage is 1 at distance 4.5, 0.5 at 5 and 0 at 5.5. The
            // max lets several segments share one mask.
            mask.at(x, y) = std::max(mask.at(x, y), std::clamp(halfWidth - d + 0.5f, 0.0f, 1.0f));
        }
    }
}

// Drawn at twice the stored size (512 x 216: plenty for a screen a few hundred pixels across at
// most, and cheap to sample).
constexpr int kSlideWidth = 1024;
// Both sizes are even, so halved() loses nothing. The slides place their contents with plain
// numbers for this size, whose centre is (512, 216), so changing it means moving those too.
constexpr int kSlideHeight = 432;
const Rgb kSlideTop{0.02f, 0.03f, 0.12f}, kSlideBottom{0.08f, 0.02f, 0.18f};

// Builds the slide from the back to the front: the backdrop, then a neon call for each mask. The
// parts have separate masks because one neon call applies a single pair of colours to a whole
// mask.
bool slideTitle(const std::filesystem::path& path, const Font& font) {
    Picture pic = backdrop(kSlideWidth, kSlideHeight, kSlideTop, kSlideBottom);
    Mask title(pic.width, pic.height), rule(pic.width, pic.height);
    font.draw(title, "TENPIN", 230.0f, 512.0f, 180.0f);
    segment(rule, 250.0f, 330.0f, 774.0f, 330.0f, 5.0f);
    neon(pic, title, Rgb{1.0f, 0.93f, 0.6f}, Rgb{1.0f, 0.6f, 0.1f});
    neon(pic, rule, Rgb{0.7f, 0.95f, 1.0f}, Rgb{0.1f, 0.7f, 1.0f});
    Mask sub(pic.width, pic.height);
    font.draw(sub, "BOWLING", 64.0f, 512.0f, 380.0f);
    neon(pic, sub, Rgb{0.75f, 0.95f, 1.0f}, Rgb{0.1f, 0.6f, 1.0f});
    return pic.halved().save(path);
}

bool slideRack(const std::filesystem::path& path, const Font& font) {
    Picture pic = backdrop(kSlideWidth, kSlideHeight, Rgb{0.12f, 0.01f, 0.04f}, kSlideTop);
    // The ten pins' spots as seen from above, head pin nearest, beside the game's name: an idle
    // slide, as the screen tells nothing of the throws.
    Mask rack(pic.width, pic.height), word(pic.width, pic.height), sub(pic.width, pic.height);
    const float spacing = 64.0f, headX = 200.0f, headY = 330.0f;
    // Row 0 holds the head pin and row 3 four pins, ten in all. Rows go up the picture from y =
    // 330 to 138.
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i <= row; ++i) {
            // Centres each row on headX. Pins stand 73.6 apart in a row and rows 64 apart, a ratio
            // of 0.87, which is close to equilateral triangles.
            const float cx =
                headX + (static_cast<float>(i) - 0.5f * static_cast<float>(row)) * spacing * 1.15f;
            const float cy = headY - static_cast<float>(row) * spacing;
            for (int y = 0; y < pic.height; ++y) {
                for (int x = 0; x < pic.width; ++x) {
                    const float d =
                        std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
                    // A disc that is solid up to 23 pixels from its centre and fades out at 24.
                    rack.at(x, y) = std::max(rack.at(x, y), std::clamp(24.0f - d, 0.0f, 1.0f));
                }
            }
        }
    }
    font.draw(word, "TEN-PIN", 140.0f, 670.0f, 170.0f);
    font.draw(sub, "BOWLING", 84.0f, 670.0f, 300.0f);
    neon(pic, rack, Rgb{1.0f, 1.0f, 0.95f}, Rgb{0.9f, 0.2f, 0.3f});
    neon(pic, word, Rgb{1.0f, 0.95f, 0.65f}, Rgb{1.0f, 0.55f, 0.1f});
    neon(pic, sub, Rgb{0.75f, 0.95f, 1.0f}, Rgb{0.1f, 0.6f, 1.0f});
    return pic.halved().save(path);
}

// A celebration's mark for the screen: the word in neon over the backdrop, at a size that
// fits the screen's width.
bool slideMark(const std::filesystem::path& path, const Font& font, const std::string& word,
               const Rgb& core, const Rgb& glow) {
    Picture pic = backdrop(kSlideWidth, kSlideHeight, Rgb{0.03f, 0.02f, 0.14f}, kSlideTop);
    Mask text(pic.width, pic.height);
    // "STRIKE!" has 7 characters and takes the large size; "4-BAGGER" with 8 and "10-BAGGER" with
    // 9 need the smaller one.
    const float size = word.size() <= 7 ? 190.0f : 150.0f;
    font.draw(text, word, size, 512.0f, 216.0f);
    neon(pic, text, core, glow);
    return pic.halved().save(path);
}

bool markSlides(const std::filesystem::path& dir, const Font& font) {
    const Rgb gold{1.0f, 0.95f, 0.65f}, orange{1.0f, 0.55f, 0.1f};
    bool ok = slideMark(dir / "mark_strike.png", font, "STRIKE!", gold, orange);
    // The call stands to the left of &&, so it runs even after an earlier failure, and one bad
    // file does not stop the others.
    ok = slideMark(dir / "mark_double.png", font, "DOUBLE!", gold, orange) && ok;
    ok = slideMark(dir / "mark_turkey.png", font, "TURKEY!", gold, orange) && ok;
    for (int run = 4; run <= 12; ++run) {
        ok = slideMark(dir / ("mark_bagger_" + std::to_string(run) + ".png"), font,
                       std::to_string(run) + "-BAGGER", gold, orange) &&
             ok;
    }
    ok = slideMark(dir / "mark_spare.png", font, "SPARE!", Rgb{0.8f, 0.97f, 1.0f},
                   Rgb{0.1f, 0.6f, 1.0f}) &&
         ok;
    ok = slideMark(dir / "mark_split.png", font, "SPLIT", Rgb{1.0f, 0.85f, 0.7f},
                   Rgb{1.0f, 0.35f, 0.1f}) &&
         ok;
    ok = slideMark(dir / "mark_gutter.png", font, "GUTTER", Rgb{0.9f, 0.9f, 1.0f},
                   Rgb{0.5f, 0.45f, 0.9f}) &&
         ok;
    return ok;
}

bool slideBall(const std::filesystem::path& path, const Font& font) {
    Picture pic = backdrop(kSlideWidth, kSlideHeight, kSlideTop, Rgb{0.0f, 0.08f, 0.14f});
    // A glossy ball rolling to the right, with speed lines behind it.
    const float cx = 640.0f, cy = 216.0f, r = 150.0f;
    Mask lines(pic.width, pic.height);
    for (int i = 0; i < 4; ++i) {
        // Four lines at y = 126, 186, 246 and 306, spread evenly about the ball's middle.
        const float y = cy - 90.0f + 60.0f * static_cast<float>(i);
        // The starts alternate between x = 120 and 160, and the lines stop at 460, 30 pixels short
        // of the ball.
        segment(lines, 120.0f + 40.0f * static_cast<float>(i % 2), y, cx - r - 30.0f, y, 6.0f);
    }
    neon(pic, lines, Rgb{0.7f, 0.95f, 1.0f}, Rgb{0.1f, 0.6f, 1.0f});
    // Centre and radius in pixels of the picture, given relative to the ball's centre so that they
    // move with it.
    const std::array<std::array<float, 3>, 3> holes = {{{cx + 10.0f, cy - 70.0f, 20.0f},
                                                        {cx + 60.0f, cy - 40.0f, 17.0f},
                                                        {cx + 25.0f, cy - 10.0f, 17.0f}}};
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            // Measured in ball radii, so the ball is a unit sphere for the shading below.
            const float dx = (static_cast<float>(x) - cx) / r,
                        dy = (static_cast<float>(y) - cy) / r;
            const float d2 = dx * dx + dy * dy;
            // Outside the ball the backdrop and the lines' glow stay as they are. It also keeps
            // the square root below from a negative argument.
            if (d2 > 1.0f) {
                continue;
            }
            // Lit from the top left.
            const float nz = std::sqrt(1.0f - d2);
            // The dot product of the surface normal with a light direction of nearly unit length.
            // y grows downward, so the negative factor means light from above.
            const float light = std::clamp(-0.5f * dx - 0.6f * dy + 0.62f * nz, 0.0f, 1.0f);
            // Sampled at the point on the sphere rather than on the flat disc, so the marbling is
            // squeezed together toward the rim.
            const float marble = fbm(dx * 2.0f, dy * 2.0f, nz * 2.0f, 5, 4);
            Rgb c = mix(Rgb{0.08f, 0.02f, 0.3f}, Rgb{0.55f, 0.15f, 0.95f}, marble);
            // The 0.35 keeps the shadow side from going black.
            c = scale(c, 0.35f + 0.75f * light);
            // The high power leaves a small highlight: light of 0.9 contributes under 0.08.
            c = mix(c, Rgb{1.0f, 1.0f, 1.0f}, std::pow(light, 24.0f) * 0.9f);
            for (const auto& h : holes) {
                if (std::hypot(static_cast<float>(x) - h[0], static_cast<float>(y) - h[1]) < h[2]) {
                    c = Rgb{0.02f, 0.01f, 0.04f};
                }
            }
            // The distance to the rim in pixels, so the last pixel blends into what lies behind
            // instead of leaving a jagged edge.
            const float edge = std::clamp((1.0f - std::sqrt(d2)) * r, 0.0f, 1.0f);
            pic.set(x, y, mix(pic.get(x, y), c, edge));
        }
    }
    Mask word(pic.width, pic.height);
    font.draw(word, "ROLL IT!", 64.0f, 250.0f, 380.0f);
    neon(pic, word, Rgb{1.0f, 0.95f, 0.65f}, Rgb{1.0f, 0.55f, 0.1f});
    return pic.halved().save(path);
}

bool slideLane(const std::filesystem::path& path, const Font& font) {
    Picture pic = backdrop(kSlideWidth, kSlideHeight, kSlideTop, kSlideBottom);
    Mask word(pic.width, pic.height), number(pic.width, pic.height), ring(pic.width, pic.height);
    font.draw(word, "LANE", 180.0f, 360.0f, 216.0f);
    // The number in a circle.
    const float cx = 812.0f, cy = 216.0f;
    for (int y = 0; y < pic.height; ++y) {
        for (int x = 0; x < pic.width; ++x) {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy);
            // A ring around radius 140, solid from 131.5 to 148.5 and gone a pixel further on
            // either side. No max is needed, as nothing else is drawn in this mask.
            ring.at(x, y) = std::clamp(9.0f - std::abs(d - 140.0f) + 0.5f, 0.0f, 1.0f);
        }
    }
    font.draw(number, "7", 230.0f, cx, cy);
    neon(pic, word, Rgb{0.8f, 1.0f, 0.95f}, Rgb{0.0f, 0.85f, 0.7f});
    neon(pic, ring, Rgb{1.0f, 0.8f, 0.9f}, Rgb{0.95f, 0.15f, 0.6f});
    neon(pic, number, Rgb{1.0f, 0.93f, 0.6f}, Rgb{1.0f, 0.6f, 0.1f});
    return pic.halved().save(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gen-textures OUTPUT_FOLDER FONT\n");
        return 2;
    }
    Font font;
    // Loaded before anything is written, so a bad font path leaves no partial output.
    if (!font.load(argv[2])) {
        std::fprintf(stderr, "gen-textures: cannot read the font %s\n", argv[2]);
        return 1;
    }
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "Textures";
    bool ok = true;
    const BallStyle balls[] = {
        {{0.02f, 0.05f, 0.25f}, {0.1f, 0.35f, 0.85f}, {0.7f, 0.9f, 1.0f}, 2.5f, 11},
        {{0.25f, 0.01f, 0.02f}, {0.85f, 0.12f, 0.08f}, {1.0f, 0.75f, 0.3f}, 3.0f, 23},
        {{0.12f, 0.02f, 0.22f}, {0.6f, 0.15f, 0.75f}, {1.0f, 0.6f, 0.9f}, 2.0f, 37},
        {{0.01f, 0.12f, 0.06f}, {0.1f, 0.6f, 0.3f}, {0.85f, 1.0f, 0.6f}, 3.5f, 41},
    };
    // The bound must match the table above. The file names count from 1, the table from 0.
    for (int i = 0; i < 4; ++i) {
        ok = ball(out / "Ball" / ("ball_" + std::to_string(i + 1) + ".png"), balls[i]) && ok;
    }
    // Both wood pictures have 39 boards over 512 pixels, so their seams lie at the same u. The
    // seeds differ, and so does the grain.
    ok = wood(out / "Lane" / "lane_wood.png", 512, 2048, 39, {0.93f, 0.86f, 0.74f}, 5) && ok;
    ok = wood(out / "Lane" / "approach_wood.png", 512, 1024, 39, {0.95f, 0.9f, 0.8f}, 9) && ok;
    ok = masking(out / "Masking" / "masking_panel.png") && ok;
    ok = slideTitle(out / "Screen" / "slide_tenpin.png", font) && ok;
    ok = slideRack(out / "Screen" / "slide_rack.png", font) && ok;
    ok = slideBall(out / "Screen" / "slide_ball.png", font) && ok;
    ok = slideLane(out / "Screen" / "slide_lane7.png", font) && ok;
    ok = markSlides(out / "Screen", font) && ok;
    // Reached after all the textures were tried, so one failure still leaves the others on disk,
    // but the exit code tells the build.
    if (!ok) {
        std::fprintf(stderr, "gen-textures: could not write every texture under %s\n",
                     out.string().c_str());
        return 1;
    }
    return 0;
}

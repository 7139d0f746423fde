// Generates the game's textures as PNG files at build time: the bowling balls, the lane's and
// the approach's wood and the masking unit's panel. Deterministic: the same files every run.
//
//   gen-textures OUTPUT_FOLDER     writes OUTPUT_FOLDER/Textures/...
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

struct Rgb {
    float r, g, b;
};

Rgb mix(const Rgb& a, const Rgb& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb scale(const Rgb& a, float s) {
    return {a.r * s, a.g * s, a.b * s};
}

class Picture {
  public:
    Picture(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 4, 255) {}
    void set(int x, int y, const Rgb& c) {
        const size_t i = (static_cast<size_t>(y) * width + x) * 4;
        pixels[i] = to8(c.r);
        pixels[i + 1] = to8(c.g);
        pixels[i + 2] = to8(c.b);
    }
    bool save(const std::filesystem::path& path) const {
        std::filesystem::create_directories(path.parent_path());
        return stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4) !=
               0;
    }
    int width, height;

  private:
    static std::uint8_t to8(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }
    std::vector<std::uint8_t> pixels;
};

// --- noise ---

std::uint32_t hash(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    std::uint32_t h = seed * 0x9E3779B1u;
    h ^= static_cast<std::uint32_t>(x) * 0x85EBCA77u;
    h = (h << 13) | (h >> 19);
    h ^= static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h = (h << 11) | (h >> 21);
    h ^= static_cast<std::uint32_t>(z) * 0x27D4EB2Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

float lattice(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t seed) {
    return static_cast<float>(hash(x, y, z, seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float smooth(float t) {
    return t * t * (3.0f - 2.0f * t);
}

// Value noise in [0, 1].
float noise(float x, float y, float z, std::uint32_t seed) {
    const auto fx = static_cast<std::int32_t>(std::floor(x));
    const auto fy = static_cast<std::int32_t>(std::floor(y));
    const auto fz = static_cast<std::int32_t>(std::floor(z));
    const float tx = smooth(x - fx), ty = smooth(y - fy), tz = smooth(z - fz);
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

float fbm(float x, float y, float z, std::uint32_t seed, int octaves = 5) {
    float sum = 0.0f, amp = 0.5f, norm = 0.0f;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * noise(x, y, z, seed + static_cast<std::uint32_t>(i) * 101u);
        norm += amp;
        amp *= 0.5f;
        x *= 2.03f;
        y *= 2.03f;
        z *= 2.03f;
    }
    return sum / norm;
}

// --- balls ---

struct BallStyle {
    Rgb dark, mid, light;
    float swirl;  // how strongly the marbling is warped
    std::uint32_t seed;
};

// The texture wraps the sphere: u once round (from +x toward +z), v from the bottom pole to the
// top one; rows of the file run from the top.
bool ball(const std::filesystem::path& path, const BallStyle& style) {
    Picture pic(512, 256);
    // Thumb hole and two finger holes, as directions on the sphere.
    const std::array<std::array<float, 4>, 3> holes = {{
        {0.0f, 0.25f, 0.97f, 0.115f},
        {0.22f, 0.62f, 0.75f, 0.095f},
        {-0.22f, 0.62f, 0.75f, 0.095f},
    }};
    for (int y = 0; y < pic.height; ++y) {
        const float v = 1.0f - (static_cast<float>(y) + 0.5f) / static_cast<float>(pic.height);
        const float polar = kPi * v;
        for (int x = 0; x < pic.width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(pic.width);
            const float a = 2.0f * kPi * u;
            const float dx = std::sin(polar) * std::cos(a), dy = -std::cos(polar),
                        dz = std::sin(polar) * std::sin(a);
            // Marbling: noise warped by noise, on the sphere itself, so there is no seam.
            const float s = 2.2f;
            const float w1 = fbm(dx * s, dy * s, dz * s, style.seed);
            const float w2 = fbm(dx * s + 5.2f, dy * s + 1.3f, dz * s, style.seed + 7);
            const float m = fbm(dx * s + style.swirl * w1, dy * s + style.swirl * w2,
                                dz * s - style.swirl * w1, style.seed + 13);
            const float veins = 0.5f + 0.5f * std::sin(14.0f * m + 6.0f * w2);
            Rgb c = mix(style.dark, style.mid, std::clamp(m * 1.6f - 0.3f, 0.0f, 1.0f));
            c = mix(c, style.light, std::pow(veins, 6.0f) * 0.8f);
            for (const auto& h : holes) {
                const float len = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
                const float cosAngle = (dx * h[0] + dy * h[1] + dz * h[2]) / len;
                const float angle = std::acos(std::clamp(cosAngle, -1.0f, 1.0f));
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
    const float boardWidth = static_cast<float>(width) / static_cast<float>(boards);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int board =
                std::min(static_cast<int>(static_cast<float>(x) / boardWidth), boards - 1);
            const float inBoard = static_cast<float>(x) - static_cast<float>(board) * boardWidth;
            const float tone = 0.9f + 0.16f * lattice(board, 0, 0, seed);
            const float fx = static_cast<float>(x) / boardWidth;
            // Grain: long streaks along the board, wavering a little.
            const float along = static_cast<float>(y) / static_cast<float>(height);
            const float waver =
                fbm(fx * 0.8f, along * 6.0f, static_cast<float>(board), seed + 3, 3);
            const float grain = fbm(fx * 9.0f + waver * 3.0f, along * 2.0f,
                                    static_cast<float>(board) * 3.1f, seed + 5, 4);
            const float streak = 0.5f + 0.5f * std::sin(grain * 40.0f);
            float shade = tone * (0.93f + 0.09f * streak);
            shade *= 0.96f + 0.06f * fbm(fx * 2.0f, along * 40.0f, 1.0f, seed + 9, 3);
            // The seam between two boards.
            if (inBoard < 0.9f || inBoard > boardWidth - 0.6f) {
                shade *= 0.72f;
            }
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
            c = mix(c, cyan, std::clamp(1.0f - d1 / 0.035f, 0.0f, 1.0f));
            c = mix(c, magenta, std::clamp(1.0f - d2 / 0.025f, 0.0f, 1.0f));
            // Stars.
            const int cx = x / 16, cy = y / 16;
            const float sx = static_cast<float>(cx * 16 + 8), sy = static_cast<float>(cy * 16 + 8);
            const float star = lattice(cx, cy, 0, 77);
            if (star > 0.93f) {
                const float r = std::hypot(static_cast<float>(x) - sx, static_cast<float>(y) - sy);
                c = mix(c, gold, std::clamp(1.6f - r / 1.6f, 0.0f, 1.0f));
            }
            // A border.
            if (y < 6 || y >= pic.height - 6) {
                c = gold;
            }
            pic.set(x, y, c);
        }
    }
    return pic.save(path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen-textures OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path out = std::filesystem::path(argv[1]) / "Textures";
    bool ok = true;
    const BallStyle balls[] = {
        {{0.02f, 0.05f, 0.25f}, {0.1f, 0.35f, 0.85f}, {0.7f, 0.9f, 1.0f}, 2.5f, 11},
        {{0.25f, 0.01f, 0.02f}, {0.85f, 0.12f, 0.08f}, {1.0f, 0.75f, 0.3f}, 3.0f, 23},
        {{0.12f, 0.02f, 0.22f}, {0.6f, 0.15f, 0.75f}, {1.0f, 0.6f, 0.9f}, 2.0f, 37},
        {{0.01f, 0.12f, 0.06f}, {0.1f, 0.6f, 0.3f}, {0.85f, 1.0f, 0.6f}, 3.5f, 41},
    };
    for (int i = 0; i < 4; ++i) {
        ok = ball(out / "Ball" / ("ball_" + std::to_string(i + 1) + ".png"), balls[i]) && ok;
    }
    ok = wood(out / "Lane" / "lane_wood.png", 512, 2048, 39, {0.93f, 0.86f, 0.74f}, 5) && ok;
    ok = wood(out / "Lane" / "approach_wood.png", 512, 1024, 39, {0.95f, 0.9f, 0.8f}, 9) && ok;
    ok = masking(out / "Masking" / "masking_panel.png") && ok;
    if (!ok) {
        std::fprintf(stderr, "gen-textures: could not write every texture under %s\n",
                     out.string().c_str());
        return 1;
    }
    return 0;
}

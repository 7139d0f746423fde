// Writes the web app's icons (a white pin with red neck stripes before a ball on the dark lane
// colour) as PNGs: Icons/icon-192.png, Icons/icon-512.png and the maskable
// Icons/icon-maskable-512.png (its drawing inside the middle 80%, the background to the edges).
//   gen-icons ASSETS_DIR
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct Rgb {
    float r, g, b;
};

// Coverage of the pin's outline at (x, y) in units of the drawing (0..1 each way, y down): the
// pin is a lathe of radius r(y), sampled 4 x 4 per pixel by the caller.
float pinRadius(float y) {
    // Head, neck and belly as a smooth profile from top (0.12) to bottom (0.9).
    if (y < 0.12f || y > 0.9f) {
        return 0.0f;
    }
    const float head =
        0.075f * std::sqrt(std::max(0.0f, 1.0f - std::pow((y - 0.22f) / 0.1f, 2.0f)));
    const float neck = y > 0.25f && y < 0.42f ? 0.045f : 0.0f;
    const float belly =
        0.15f * std::sqrt(std::max(0.0f, 1.0f - std::pow((y - 0.64f) / 0.27f, 2.0f)));
    return std::max({head, neck, belly});
}

bool writeIcon(const std::filesystem::path& file, int size, float inset) {
    const Rgb background{0.063f, 0.094f, 0.125f};
    const Rgb ball{0.16f, 0.36f, 0.72f};
    const Rgb pin{0.97f, 0.97f, 0.95f};
    const Rgb stripe{0.85f, 0.12f, 0.12f};
    std::vector<unsigned char> pixels(static_cast<size_t>(size) * size * 4);
    constexpr int kSamples = 4;
    for (int py = 0; py < size; ++py) {
        for (int px = 0; px < size; ++px) {
            Rgb sum{0, 0, 0};
            for (int sy = 0; sy < kSamples; ++sy) {
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = (px + (sx + 0.5f) / kSamples) / size;
                    const float v = (py + (sy + 0.5f) / kSamples) / size;
                    const float x = (u - inset) / (1.0f - 2.0f * inset);
                    const float y = (v - inset) / (1.0f - 2.0f * inset);
                    Rgb c = background;
                    const float bx = x - 0.68f, by = y - 0.72f;
                    if (bx * bx + by * by < 0.2f * 0.2f) {
                        c = ball;
                    }
                    const float r = pinRadius(y);
                    if (std::fabs(x - 0.42f) < r) {
                        const bool band = (y > 0.29f && y < 0.315f) || (y > 0.34f && y < 0.365f);
                        c = band ? stripe : pin;
                    }
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                }
            }
            const float n = kSamples * kSamples;
            unsigned char* out = &pixels[(static_cast<size_t>(py) * size + px) * 4];
            out[0] = static_cast<unsigned char>(std::lround(255.0f * sum.r / n));
            out[1] = static_cast<unsigned char>(std::lround(255.0f * sum.g / n));
            out[2] = static_cast<unsigned char>(std::lround(255.0f * sum.b / n));
            out[3] = 255;
        }
    }
    return stbi_write_png(file.c_str(), size, size, 4, pixels.data(), size * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gen-icons ASSETS_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / "Icons";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const bool ok = writeIcon(dir / "icon-192.png", 192, 0.04f) &&
                    writeIcon(dir / "icon-512.png", 512, 0.04f) &&
                    writeIcon(dir / "icon-maskable-512.png", 512, 0.12f);
    if (!ok) {
        std::fprintf(stderr, "gen-icons: cannot write the icons into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}

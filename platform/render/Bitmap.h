#pragma once
// Pixels in memory: 8-bit RGBA rows from the top of the picture down, as image files store them.
// Loading a texture's file, the stand-in for one that cannot be loaded, and writing PNG files
// (screenshots, generated assets).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tenpin {

class Texture;

struct Bitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at column x, row y from the top; the caller keeps both inside the picture.
    const std::uint8_t* pixel(int x, int y) const {
        return rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
    }
};

// Decodes a PNG, JPEG, BMP or TGA file. On failure: nothing, and `error` (when given) says why.
std::optional<Bitmap> loadBitmapFile(const std::string& path, std::string* error = nullptr);
// Writes the image as a PNG; false (logged with the path) when it cannot.
bool writePng(const std::string& path, const Bitmap& image);

// The picture drawn where a texture's file is missing or broken: opaque magenta, so that the
// gap shows at a glance.
Bitmap missingTextureBitmap();

// A texture's pixels: the file its name resolves to under the assets folder (".png", then
// ".jpg"). A missing or unreadable file is logged with the texture's name and the path looked
// at, and gives missingTextureBitmap(); `failed` (when given) is then set.
Bitmap loadTextureBitmap(const Texture& texture, bool* failed = nullptr);

}  // namespace tenpin

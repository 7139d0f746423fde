#include "platform/render/Bitmap.h"

#include <filesystem>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/services/Resources.h"

namespace tenpin {

std::optional<Bitmap> loadBitmapFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        if (error != nullptr) {
            const char* reason = stbi_failure_reason();
            *error = reason != nullptr ? reason : "unknown error";
        }
        return std::nullopt;
    }
    Bitmap image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

bool writePng(const std::string& path, const Bitmap& image) {
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::error("writePng: refused an empty or inconsistent image for " + path);
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0) {
        Log::error("writePng: could not write " + path);
        return false;
    }
    return true;
}

Bitmap missingTextureBitmap() {
    constexpr int kSize = 4;
    Bitmap image;
    image.width = kSize;
    image.height = kSize;
    for (int i = 0; i < kSize * kSize; ++i) {
        image.rgba.insert(image.rgba.end(), {255, 0, 255, 255});
    }
    return image;
}

Bitmap loadTextureBitmap(const Texture& texture, bool* failed) {
    if (failed != nullptr) {
        *failed = true;
    }
    const std::string looked =
        (std::filesystem::path(Resources::assetsFolder()) / (texture.name() + ".png")).string();
    const std::optional<std::string> path = Resources::resolve(texture.name(), {".png", ".jpg"});
    if (!path) {
        Log::error("Texture \"" + texture.name() + "\": no file at " + looked + "; drawn magenta");
        return missingTextureBitmap();
    }
    std::string why;
    std::optional<Bitmap> image = loadBitmapFile(*path, &why);
    if (!image) {
        Log::error("Texture \"" + texture.name() + "\": cannot read " + *path + " (" + why +
                   "); drawn magenta");
        return missingTextureBitmap();
    }
    if (failed != nullptr) {
        *failed = false;
    }
    return std::move(*image);
}

}  // namespace tenpin

/*
 * Turns image files into RGBA pixels in memory and writes such pixels back as PNG. A texture's
 * name is resolved to a path, the file is checked and decoded, and a failure on the way is logged
 * and answered with a magenta picture, so the caller gets something to draw either way.
 * loadBitmapFile() itself logs nothing and hands its reason back, leaving the log line to the
 * caller, who knows the texture's name.
 */
#include "platform/render/Bitmap.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/core/Log.h"
#include "platform/render/Texture.h"
#include "platform/services/Resources.h"

namespace tenpin {

namespace {

// Texture files are PNG or JPEG; the decoder knows more formats, whose headers we do not need to
// trust. Larger pictures than this are refused before they are decoded.
constexpr int kMaxImageSide = 16384;

// Goes by the leading bytes, not the extension. A file shorter than 8 bytes cannot match PNG, and
// one shorter than 3 matches neither; a file that cannot be opened also gives false.
bool isPngOrJpeg(const std::string& path) {
    unsigned char head[8] = {};
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return false;
    }
    const size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return (n == 8 && std::memcmp(head, kPng, 8) == 0) ||
           (n >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF);
}

bool refuse(std::string* error, const std::string& why) {
    if (error != nullptr) {
        *error = why;
    }
    return false;
}

}  // namespace

// Signature, then size from the header, then the decode, so the costly step comes last. `error` is
// written only on failure.
std::optional<Bitmap> loadBitmapFile(const std::string& path, std::string* error) {
    int w = 0, h = 0, channels = 0;
    if (!isPngOrJpeg(path)) {
        refuse(error, "not a PNG or JPEG file");
        return std::nullopt;
    }
    // stbi_info reads the header without decoding the pixels. 16384 a side passes and 16385 is
    // refused. If the header cannot be read, the file goes on to stbi_load, whose failure supplies
    // the reason.
    if (stbi_info(path.c_str(), &w, &h, &channels) != 0 &&
        (w <= 0 || h <= 0 || w > kMaxImageSide || h > kMaxImageSide)) {
        refuse(error, "a picture of " + std::to_string(w) + " x " + std::to_string(h) +
                          " pixels is refused (at most " + std::to_string(kMaxImageSide) +
                          " a side)");
        return std::nullopt;
    }
    // The 4 asks for RGBA whatever the file holds, so an opaque JPEG gains an alpha of 255;
    // `channels` still receives the file's own count and is not used.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        if (error != nullptr) {
            const char* reason = stbi_failure_reason();
            *error = reason != nullptr ? reason : "unknown error";
        }
        return std::nullopt;
    }
    if (w <= 0 || h <= 0) {
        stbi_image_free(data);
        refuse(error, "the picture has no pixels");
        return std::nullopt;
    }
    Bitmap image;
    image.width = w;
    image.height = h;
    // Copies the pixels, so the decoder's buffer can be freed next. At 16384 by 16384 each buffer
    // takes 1073741824 bytes, and both exist until then.
    image.rgba.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

bool writePng(const std::string& path, const Bitmap& image) {
    // The PNG writer gets a bare pointer and trusts the dimensions; a vector shorter than width *
    // height * 4 would be read past its end.
    if (image.empty() || image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) {
        Log::error("writePng: refused an empty or inconsistent image for " + path);
        return false;
    }
    // The last argument is the bytes from one row to the next; rows are packed without padding, so
    // it is width * 4.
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

// `failed` is set first and cleared only after a successful decode, so each early return leaves it
// true.
Bitmap loadTextureBitmap(const Texture& texture, bool* failed) {
    if (failed != nullptr) {
        *failed = true;
    }
    // Used only in the message for a missing file. It names the ".png" path, although ".jpg" is
    // tried as well.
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
    // Moves the pixels out of the optional; returning *image plainly would copy them.
    return std::move(*image);
}

}  // namespace tenpin

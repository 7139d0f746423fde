/*
 * Sets up an image handle's name and size, clamping each negative side to 0 on its own: -4 x 32
 * becomes 0 x 32.
 */
#include "platform/render/Texture.h"

#include <utility>

#include "platform/core/Log.h"

namespace tenpin {

Texture::Texture(std::string name, int widthPixels, int heightPixels)
    : name_(std::move(name)), width_(widthPixels), height_(heightPixels) {
    if (widthPixels < 0 || heightPixels < 0) {
        Log::error("Texture \"" + name_ + "\": refused a negative size");
        width_ = widthPixels < 0 ? 0 : widthPixels;
        height_ = heightPixels < 0 ? 0 : heightPixels;
    }
}

}  // namespace tenpin

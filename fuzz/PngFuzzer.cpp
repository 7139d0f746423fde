// The image loader behind every texture: the input is a ".png" file, decoded to RGBA. A picture
// it gives holds exactly width x height pixels.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzFiles.h"
#include "platform/render/Bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = tenpin::fuzz::ScratchFolder::get().write("texture.png", data, size);
    std::string error;
    const auto image = tenpin::loadBitmapFile(file.string(), &error);
    if (image && (image->empty() || image->rgba.size() != static_cast<std::size_t>(image->width) *
                                                              image->height * 4)) {
        std::abort();
    }
    return 0;
}

// The font loader: the input is a font file, added as a face, then shaped and rasterised as
// the interface's texts are (Latin, Chinese and a code point no font has).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "platform/ui/FontLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = tenpin::fuzz::ScratchFolder::get().write("font.ttf", data, size);
    tenpin::FontLibrary fonts;
    if (!fonts.addFace(file.string())) {
        return 0;
    }
    for (std::uint32_t codePoint : {0x41u, 0x67u, 0x20u, 0x4E2Du, 0x10FFFFu}) {
        (void)fonts.advance(codePoint, 48.0f);
        (void)fonts.rasterize(fonts.glyphFor(codePoint), 24);
    }
    (void)fonts.lineHeight(48.0f);
    (void)fonts.ascent(48.0f);
    return 0;
}

// The Ogg Vorbis reader: the input is an ".ogg" file, probed for its format and length as the
// music's clips are loaded.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzFiles.h"
#include "platform/audio/AudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = tenpin::fuzz::ScratchFolder::get().write("music.ogg", data, size);
    std::string error;
    (void)tenpin::AudioFile::probe(file.string(), error);
    return 0;
}

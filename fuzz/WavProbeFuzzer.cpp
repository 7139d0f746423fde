// The WAV reader: the input is a ".wav" file, probed for its format and length as a clip is
// loaded, then decoded whole when the probe takes it. A probe's length never exceeds what the
// file holds, and a decode gives exactly the samples the probe counted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/FuzzFiles.h"
#include "platform/audio/AudioFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = tenpin::fuzz::ScratchFolder::get().write("clip.wav", data, size);
    std::string error;
    const auto info = tenpin::AudioFile::probe(file.string(), error);
    if (!info) {
        return 0;
    }
    // At least one byte per sample of every channel.
    if (info->frames < 0 || info->frames * info->channels > static_cast<long long>(size)) {
        std::abort();
    }
    const auto decoded = tenpin::AudioFile::decode(file.string(), error);
    if (!decoded ||
        decoded->samples.size() != static_cast<std::size_t>(info->frames * info->channels)) {
        std::abort();
    }
    return 0;
}

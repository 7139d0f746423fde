#pragma once
// Sound files as the game ships them: PCM WAV (the effects) and Ogg Vorbis (the music). Reads a
// file's format and length without decoding it (clips need their length before anything plays)
// and decodes whole files for tools and tests. Failures are values: the reason names the path.
#include <optional>
#include <string>
#include <vector>

namespace tenpin {

struct AudioFileInfo {
    int sampleRate = 0;
    int channels = 0;
    long long frames = 0;  // samples per channel
    double seconds() const {
        return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0;
    }
};

struct DecodedAudio {
    AudioFileInfo info;
    std::vector<float> samples;  // interleaved, in [-1, 1]
};

class AudioFile {
  public:
    // Format and length of a ".wav" or ".ogg" file; nothing, with `error` saying why (with the
    // path), when it is missing, of another kind or malformed.
    static std::optional<AudioFileInfo> probe(const std::string& path, std::string& error);
    static std::optional<DecodedAudio> decode(const std::string& path, std::string& error);
};

}  // namespace tenpin

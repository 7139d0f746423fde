#pragma once
// The generator's file formats: 16-bit PCM WAV for the short effects, Ogg Vorbis for the music.
// Both write a temporary file and rename it, so an interrupted build never leaves a broken
// asset behind. Samples are interleaved floats in [-1, 1].
#include <string>
#include <vector>

namespace gen {

// false, with `error` set, when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<float>& samples, int channels,
              std::string& error);
// `quality` is Vorbis's VBR quality, -0.1 to 1.
bool writeOgg(const std::string& path, const std::vector<float>& samples, int channels,
              float quality, const std::string& title, std::string& error);

}  // namespace gen

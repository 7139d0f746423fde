#pragma once
// Small sound files written by tests: a 16-bit PCM WAV of a sine tone, and a scratch folder
// that is removed again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TestFolder.h"

namespace tenpin::test {

inline void putLe(std::ofstream& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
}

// `seconds` of a 440 Hz tone at half scale; mono unless `channels` says otherwise.
inline void writeToneWav(const std::filesystem::path& path, double seconds, int rate = 44100,
                         int channels = 1) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    const auto frames = static_cast<std::uint32_t>(std::lround(seconds * rate));
    const std::uint32_t data = frames * static_cast<std::uint32_t>(channels) * 2;
    out.write("RIFF", 4);
    putLe(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, static_cast<std::uint32_t>(channels), 2);
    putLe(out, static_cast<std::uint32_t>(rate), 4);
    putLe(out, static_cast<std::uint32_t>(rate * channels * 2), 4);
    putLe(out, static_cast<std::uint32_t>(channels * 2), 2);
    putLe(out, 16, 2);
    out.write("data", 4);
    putLe(out, data, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(
            std::lround(16000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate)));
        for (int c = 0; c < channels; ++c) {
            putLe(out, static_cast<std::uint16_t>(s), 2);
        }
    }
}

// A scratch folder of the running test's own.
using ScratchFolder = TestFolder;

}  // namespace tenpin::test

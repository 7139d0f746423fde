/*
 * Recognises WAV and Ogg by their leading bytes, not by the file extension, then reads either the
 * format and length or all samples as interleaved floats. Both probe and decode branch on kindOf,
 * and both rely on readWavLayout or openVorbis for the format, so the two report the same info for
 * a file. kindOf closes its own stream, and the chosen branch opens the path again. A failing
 * helper fills the caller's error string and returns an empty result, which is passed up
 * unchanged.
 */
#include "platform/audio/AudioFile.h"

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>

namespace tenpin {
namespace {

enum class Kind { Wav, Ogg, Other };

// Sets error whenever it returns Kind::Other, so probe and decode add no reason of their own for
// that case.
Kind kindOf(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return Kind::Other;
    }
    char head[12] = {};
    in.read(head, sizeof head);
    // The form type sits at offset 8, after the RIFF tag and a four-byte size. Checking gcount
    // keeps a very short file from matching.
    if (in.gcount() >= 12 && std::memcmp(head, "RIFF", 4) == 0 &&
        std::memcmp(head + 8, "WAVE", 4) == 0) {
        return Kind::Wav;
    }
    if (in.gcount() >= 4 && std::memcmp(head, "OggS", 4) == 0) {
        return Kind::Ogg;
    }
    error = path + " is neither a WAV nor an Ogg file";
    return Kind::Other;
}

// Built byte by byte, so the host's byte order does not matter: 44 AC 00 00 (hex) gives 44100. The
// top byte is made unsigned before its shift to stay clear of the int sign bit.
std::uint32_t le32(const unsigned char* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t le16(const unsigned char* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// The parts of a WAV file that matter here: its format and where its samples lie.
struct WavLayout {
    AudioFileInfo info;
    int bits = 0;
    bool isFloat = false;
    std::streamoff dataOffset = 0;
};

std::optional<WavLayout> readWavLayout(std::ifstream& in, const std::string& path,
                                       std::string& error) {
    // Every chunk must lie inside the file: a header may claim anything.
    in.seekg(0, std::ios::end);
    const std::streamoff fileSize = in.tellg();
    // Chunks begin after the 12 bytes that kindOf matched.
    in.seekg(12);
    WavLayout w;
    bool haveFormat = false;
    unsigned char chunk[8];
    // Each chunk starts with a four-byte id and a four-byte size; fewer than 8 bytes left ends the
    // walk.
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::uint32_t size = le32(chunk + 4);
        const std::streamoff body = in.tellg();
        // With the body at offset 44 of a 1000-byte file, a size of 956 passes and 957 is refused.
        if (static_cast<std::streamoff>(size) > fileSize - body) {
            const std::string claimed = std::to_string(size) + " bytes claimed, " +
                                        std::to_string(fileSize - body) + " in the file";
            if (std::memcmp(chunk, "data", 4) == 0) {
                error = path + ": the WAV data is shorter than its header says (" + claimed + ")";
            } else {
                error = path + ": a WAV chunk runs past the end of the file (" + claimed + ")";
            }
            return std::nullopt;
        }
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[40] = {};
            // Capped at the buffer's size, so a longer chunk cannot overrun it; a shorter one
            // leaves zeros behind.
            in.read(reinterpret_cast<char*>(fmt), size < sizeof fmt ? size : sizeof fmt);
            std::uint16_t tag = le16(fmt);
            if (tag == 0xFFFE && size >= 26) {
                tag = le16(fmt + 24);  // the sub-format of an extensible header
            }
            w.info.channels = le16(fmt + 2);
            w.info.sampleRate = static_cast<int>(le32(fmt + 4));
            w.bits = le16(fmt + 14);
            w.isFloat = tag == 3;
            const bool pcm = tag == 1 && (w.bits == 8 || w.bits == 16 || w.bits == 24);
            // These are the sample layouts decodeWav can convert, so accepting another width here
            // needs a matching branch there. The checks also keep the divisor in the frame count
            // above zero.
            if (!(pcm || (w.isFloat && w.bits == 32)) || w.info.channels < 1 ||
                w.info.sampleRate < 1) {
                error = path + ": an unsupported WAV format (tag " + std::to_string(tag) + ", " +
                        std::to_string(w.bits) + " bits)";
                return std::nullopt;
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // Without a format the data size cannot be turned into frames, so this ends in the
            // error after the loop.
            if (!haveFormat) {
                break;
            }
            w.dataOffset = body;
            // Whole frames only: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2.
            w.info.frames = size / (static_cast<std::uint32_t>(w.info.channels) * (w.bits / 8));
            return w;
        }
        in.clear();
        // Seeks from the chunk's body, since a format chunk may have been read only in part. RIFF
        // pads odd sizes, so a 5-byte chunk is followed at body + 6.
        in.seekg(body + static_cast<std::streamoff>(size + (size & 1)));
    }
    error = path + ": a WAV file without a format and a data chunk";
    return std::nullopt;
}

std::optional<DecodedAudio> decodeWav(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    auto layout = readWavLayout(in, path, error);
    if (!layout) {
        return std::nullopt;
    }
    const int bytes = layout->bits / 8;
    // Counts single samples over all channels, not frames.
    const auto count = static_cast<size_t>(layout->info.frames * layout->info.channels);
    std::vector<unsigned char> raw(count * static_cast<size_t>(bytes));
    in.seekg(layout->dataOffset);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    if (static_cast<size_t>(in.gcount()) != raw.size()) {
        error = path + ": the WAV data is shorter than its header says";
        return std::nullopt;
    }
    DecodedAudio out{layout->info, std::vector<float>(count)};
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = raw.data() + i * static_cast<size_t>(bytes);
        float v = 0.0f;
        if (layout->isFloat) {
            // The bits already are a float, so they are copied across without scaling or clamping.
            const std::uint32_t u = le32(p);
            std::memcpy(&v, &u, sizeof v);
        } else if (bytes == 1) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1 and 192 gives 0.5.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bytes == 2) {
            // The cast restores the sign: 0xC000 becomes -16384, which gives -0.5.
            v = static_cast<std::int16_t>(le16(p)) / 32768.0f;
        } else {
            // 24 bits: put the top byte in the sign bit, then shift back.
            const std::uint32_t u = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
            // For example 0xC00000 becomes 0xC0000000, shifts back to -4194304 and gives -0.5.
            v = static_cast<float>(static_cast<std::int32_t>(u << 8) >> 8) / 8388608.0f;
        }
        out.samples[i] = v;
    }
    return out;
}

// ov_clear frees the decoder's state and closes the file; the struct itself was allocated by
// openVorbis and is deleted separately.
struct VorbisCloser {
    void operator()(OggVorbis_File* f) const {
        ov_clear(f);
        delete f;
    }
};
using VorbisFile = std::unique_ptr<OggVorbis_File, VorbisCloser>;

VorbisFile openVorbis(const std::string& path, AudioFileInfo& info, std::string& error) {
    auto* raw = new OggVorbis_File;
    // Until the open succeeds the struct stays a raw pointer, because VorbisFile's deleter would
    // call ov_clear on it.
    if (ov_fopen(path.c_str(), raw) != 0) {
        delete raw;
        error = path + ": not a readable Ogg Vorbis stream";
        return nullptr;
    }
    VorbisFile f(raw);
    // With -1, ov_info describes the current logical stream and ov_pcm_total counts the whole
    // file; a negative total means that the length cannot be told.
    const vorbis_info* vi = ov_info(f.get(), -1);
    const ogg_int64_t total = ov_pcm_total(f.get(), -1);
    if (vi == nullptr || total < 0) {
        error = path + ": an Ogg Vorbis stream without a length";
        return nullptr;
    }
    info.sampleRate = static_cast<int>(vi->rate);
    info.channels = vi->channels;
    info.frames = total;
    return f;
}

std::optional<DecodedAudio> decodeOgg(const std::string& path, std::string& error) {
    DecodedAudio out;
    VorbisFile f = openVorbis(path, out.info, error);
    if (!f) {
        return std::nullopt;
    }
    out.samples.reserve(static_cast<size_t>(out.info.frames * out.info.channels));
    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Returns frames per channel, often fewer than the 4096 asked for; 0 is the end and a
        // negative value an error. The pcm arrays belong to the decoder, so they are copied before
        // the next call.
        const long n = ov_read_float(f.get(), &pcm, 4096, &section);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            error = path + ": a damaged Ogg Vorbis stream";
            return std::nullopt;
        }
        for (long i = 0; i < n; ++i) {
            // Vorbis gives one array per channel; this order interleaves them, so stereo comes out
            // as left 0, right 0, left 1, right 1.
            for (int c = 0; c < out.info.channels; ++c) {
                out.samples.push_back(pcm[c][i]);
            }
        }
    }
    return out;
}

}  // namespace

std::optional<AudioFileInfo> AudioFile::probe(const std::string& path, std::string& error) {
    switch (kindOf(path, error)) {
        case Kind::Wav: {
            std::ifstream in(path, std::ios::binary);
            auto layout = readWavLayout(in, path, error);
            if (!layout) {
                return std::nullopt;
            }
            return layout->info;
        }
        case Kind::Ogg: {
            AudioFileInfo info;
            // The returned handle is a temporary, so the file is closed again as soon as info has
            // been filled.
            if (!openVorbis(path, info, error)) {
                return std::nullopt;
            }
            return info;
        }
        case Kind::Other:
            break;
    }
    return std::nullopt;
}

std::optional<DecodedAudio> AudioFile::decode(const std::string& path, std::string& error) {
    switch (kindOf(path, error)) {
        case Kind::Wav:
            return decodeWav(path, error);
        case Kind::Ogg:
            return decodeOgg(path, error);
        case Kind::Other:
            break;
    }
    return std::nullopt;
}

}  // namespace tenpin

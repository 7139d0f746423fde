/*
 * Writes float samples as 16-bit WAV or Ogg Vorbis, both at the rate kRate. The data goes to a
 * ".part" file inside an inner block, whose end closes the handle before the file is renamed to
 * its final name. In writeOgg the samples pass from the analysis state to blocks, from blocks to
 * packets, and from packets through the Ogg stream to pages in the file. Failures come back as
 * false with a text in `error`.
 */
#include "Writers.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "Dsp.h"

namespace gen {
namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen does not reach fclose.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// WAV numbers are little-endian. Writing the low byte first by hand gives that on any host: 0x1234
// becomes 34 12.
void put16(std::FILE* f, std::uint16_t v) {
    const unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
    std::fwrite(b, 1, 2, f);
}

void put32(std::FILE* f, std::uint32_t v) {
    put16(f, static_cast<std::uint16_t>(v));
    put16(f, static_cast<std::uint16_t>(v >> 16));
}

// Renames the finished temporary file over the target.
bool publish(const std::string& temp, const std::string& path, std::string& error) {
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message has to be built before the remove below, which reuses `ec`.
        error = "cannot rename " + temp + " to " + path + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// Without `flush`, pages come out as they fill up; with it, a partly filled page is forced out
// too.
bool writePages(std::FILE* f, ogg_stream_state& os, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&os, &page) : ogg_stream_pageout(&os, &page)) {
        if (std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) !=
                static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) !=
                static_cast<size_t>(page.body_len)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int channels,
              std::string& error) {
    const std::string temp = path + ".part";
    {
        File f(std::fopen(temp.c_str(), "wb"));
        if (!f) {
            error = "cannot open " + temp;
            return false;
        }
        // Two bytes per sample. The samples are interleaved, so their count already includes the
        // channels.
        const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
        std::fwrite("RIFF", 1, 4, f.get());
        // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, hence 36
        // plus the data.
        put32(f.get(), 36 + dataBytes);
        std::fwrite("WAVEfmt ", 1, 8, f.get());
        put32(f.get(), 16);
        put16(f.get(), 1);  // PCM
        put16(f.get(), static_cast<std::uint16_t>(channels));
        put32(f.get(), kRate);
        // Bytes per second, then bytes per frame: a stereo frame takes 4.
        put32(f.get(), static_cast<std::uint32_t>(kRate * channels * 2));
        put16(f.get(), static_cast<std::uint16_t>(channels * 2));
        put16(f.get(), 16);
        std::fwrite("data", 1, 4, f.get());
        put32(f.get(), dataBytes);
        for (float s : samples) {
            // Clamping first keeps a peak above 1 from wrapping round to the opposite sign in 16
            // bits. The result stays within -32767 to 32767.
            const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
            put16(f.get(), static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
        }
        // The writes above ignore their results, but the stream's error flag stays set once one
        // has failed.
        if (std::ferror(f.get())) {
            error = "cannot write " + temp;
            return false;
        }
    }
    return publish(temp, path, error);
}

bool writeOgg(const std::string& path, const std::vector<float>& samples, int channels,
              float quality, const std::string& title, std::string& error) {
    const std::string temp = path + ".part";
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, kRate, quality) != 0) {
        vorbis_info_clear(&vi);
        error = "the Vorbis encoder refused the format";
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_comment_add_tag(&vc, "ARTIST", "Tenpin");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x54656e70);  // any serial number; one stream per file

    bool ok = true;
    {
        File f(std::fopen(temp.c_str(), "wb"));
        ok = f != nullptr;
        if (ok) {
            ogg_packet header, comments, codebooks;
            vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
            ogg_stream_packetin(&os, &header);
            ogg_stream_packetin(&os, &comments);
            ogg_stream_packetin(&os, &codebooks);
            // Vorbis needs its three header packets first and the audio on a fresh page, so the
            // headers are flushed here.
            ok = writePages(f.get(), os, true);
        }
        const size_t frames = samples.size() / static_cast<size_t>(channels);
        constexpr size_t kChunk = 4096;
        size_t done = 0;
        bool ended = false;
        while (ok && !ended) {
            const size_t n = std::min(kChunk, frames - done);
            // Reached once all frames are handed over, or at once for empty input. A count of 0
            // tells the encoder to finish.
            if (n == 0) {
                vorbis_analysis_wrote(&vd, 0);  // end of stream
            } else {
                // The encoder wants one array per channel, so the interleaved samples are taken
                // apart here.
                float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
                for (size_t i = 0; i < n; ++i) {
                    for (int c = 0; c < channels; ++c) {
                        buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) +
                                               static_cast<size_t>(c)];
                    }
                }
                vorbis_analysis_wrote(&vd, static_cast<int>(n));
                done += n;
            }
            // A chunk may complete several blocks or none, so blocks are drained until the encoder
            // asks for more input.
            while (ok && vorbis_analysis_blockout(&vd, &vb) == 1) {
                vorbis_analysis(&vb, nullptr);
                vorbis_bitrate_addblock(&vb);
                ogg_packet packet;
                while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                    ogg_stream_packetin(&os, &packet);
                    ok = writePages(f.get(), os, false);
                    ended = ended || packet.e_o_s != 0;
                }
            }
            // Ends the loop even if no packet carried the end-of-stream mark.
            if (n == 0) {
                ended = true;
            }
        }
        if (ok) {
            ok = writePages(f.get(), os, true) && !std::ferror(f.get());
        }
    }
    // Torn down in reverse: the block depends on the analysis state, and that state on `vi`, which
    // goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    if (!ok) {
        error = "cannot write " + temp;
        std::error_code ec;
        std::filesystem::remove(temp, ec);
        return false;
    }
    return publish(temp, path, error);
}

}  // namespace gen

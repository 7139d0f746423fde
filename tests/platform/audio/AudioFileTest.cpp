// Sound files: format and length read from the header, whole-file decoding, and clips loaded by
// resource name with their files' lengths.
#include "platform/audio/AudioFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"
#include "platform/services/Resources.h"
#include "tests/platform/audio/TestWav.h"

namespace tenpin {
namespace {

using test::ScratchFolder;
using test::writeToneWav;

// The frame count is the length times the rate, whatever the number of channels: 0.25 s at 44100
// is 11025 frames, and 1.5 s of stereo at 22050 is 33075. A file with no samples is still valid
// and has a length of zero.
TEST(AudioFileTest, AWavHeaderGivesTheFormatAndTheLength) {
    struct Case {
        double seconds;
        int rate;
        int channels;
    };
    const Case cases[] = {{0.25, 44100, 1}, {1.5, 22050, 2}, {0.0, 48000, 1}};
    ScratchFolder dir;
    for (const Case& c : cases) {
        const auto path = dir.path() / "tone.wav";
        writeToneWav(path, c.seconds, c.rate, c.channels);
        std::string error;
        const auto info = AudioFile::probe(path.string(), error);
        ASSERT_TRUE(info.has_value()) << error;
        EXPECT_EQ(info->sampleRate, c.rate);
        EXPECT_EQ(info->channels, c.channels);
        EXPECT_EQ(info->frames, std::lround(c.seconds * c.rate));
        EXPECT_NEAR(info->seconds(), c.seconds, 1e-9);
    }
}

TEST(AudioFileTest, DecodingAWavGivesEverySampleInRange) {
    ScratchFolder dir;
    const auto path = dir.path() / "tone.wav";
    writeToneWav(path, 0.1, 44100, 2);
    std::string error;
    const auto audio = AudioFile::decode(path.string(), error);
    ASSERT_TRUE(audio.has_value()) << error;
    // 0.1 s at 44100 is 4410 frames, and the samples of both channels are stored interleaved,
    // giving 8820. Samples 0 and 1 are therefore the two channels of the first frame.
    ASSERT_EQ(audio->samples.size(), 4410u * 2);
    float peak = 0.0f;
    for (float s : audio->samples) {
        peak = std::max(peak, std::fabs(s));
    }
    // Samples are scaled to the range -1 to 1 by dividing by 32768, so a peak of 16000 comes out
    // near 0.488.
    EXPECT_NEAR(peak, 16000.0f / 32768.0f, 1e-3f);
    EXPECT_FLOAT_EQ(audio->samples[0], audio->samples[1]) << "both channels carry the tone";
}

TEST(AudioFileTest, BrokenFilesAreRefusedWithTheirPath) {
    ScratchFolder dir;
    const auto text = dir.path() / "notes.wav";
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // probed.
    std::ofstream(text) << "these are not samples";
    const auto truncated = dir.path() / "short.wav";
    writeToneWav(truncated, 0.5);
    // Cuts the sample data short but leaves the header whole, so the header still promises half a
    // second.
    std::filesystem::resize_file(truncated, 2000);
    const auto missing = dir.path() / "missing.wav";

    for (const auto& path : {text, missing}) {
        std::string error;
        EXPECT_FALSE(AudioFile::probe(path.string(), error).has_value()) << path;
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    }
    std::string error;
    EXPECT_FALSE(AudioFile::decode(truncated.string(), error).has_value());
    EXPECT_NE(error.find("shorter than its header"), std::string::npos) << error;
}

// A header is only a claim: a data chunk said to be longer than the file (a crafted header, a
// clip cut short by a full disk) is refused, rather than taken as hours of sound or allocated.
TEST(AudioFileTest, AWavWhoseDataRunsPastTheFilesEndIsRefused) {
    ScratchFolder dir;
    // A bare 44-byte header whose data chunk claims 4 GB.
    const auto crafted = dir.path() / "crafted.wav";
    writeToneWav(crafted, 0.0);
    {
        // Opening for both reading and writing keeps the existing bytes; writing alone would empty
        // the file. The scope closes it, so the change is on disk before the size is checked.
        std::fstream f(crafted, std::ios::binary | std::ios::in | std::ios::out);
        // The data chunk's length sits at byte 40 of this header, low byte first, so these four
        // bytes read as 0xFFFFFFF0, or 4294967280.
        f.seekp(40);
        f.write("\xF0\xFF\xFF\xFF", 4);
    }
    ASSERT_EQ(std::filesystem::file_size(crafted), 44u);
    // Half a second of stereo tone cut off after 2000 bytes.
    const auto truncated = dir.path() / "truncated.wav";
    writeToneWav(truncated, 0.5, 44100, 2);
    std::filesystem::resize_file(truncated, 2000);

    // Both files are refused by the probe alone, so a false length is caught before any samples
    // are decoded.
    for (const auto& path : {crafted, truncated}) {
        std::string error;
        const auto info = AudioFile::probe(path.string(), error);
        // The streamed message is evaluated only when the expectation fails, that is, when there
        // is an info to read the seconds from.
        EXPECT_FALSE(info.has_value()) << path << " probed as " << info->seconds() << " s";
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        EXPECT_NE(error.find("shorter than its header"), std::string::npos) << error;
    }
}

class AudioClipLoadTest : public ::testing::Test {
  protected:
    // Members are built before the constructor's body runs, so the folder exists by now. In the
    // same way the destructor lets go of the assets folder before the scratch folder is destroyed.
    AudioClipLoadTest() { Resources::setAssetsFolder(dir.path().string()); }
    ~AudioClipLoadTest() override { Resources::clearAssetsFolder(); }
    ScratchFolder dir;
};

TEST_F(AudioClipLoadTest, AClipTakesItsFilesLengthAndPath) {
    writeToneWav(dir.path() / "Audio" / "Sound" / "beep.wav", 0.3);
    // The resource name carries no extension; the loader finds the .wav itself. The clip keeps the
    // short name, while its path is the full one.
    const auto clip = AudioClip::load("Audio/Sound/beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "Audio/Sound/beep");
    EXPECT_NEAR(clip->length(), 0.3f, 1e-6f);
    EXPECT_EQ(clip->path(), (dir.path() / "Audio" / "Sound" / "beep.wav").string());
}

TEST_F(AudioClipLoadTest, AMissingOrUnreadableFileGivesNoClipAndIsLogged) {
    std::filesystem::create_directories(dir.path() / "Audio");
    // Begins with the marker of an Ogg file but has no stream behind it, so the file is found and
    // then fails to decode.
    std::ofstream(dir.path() / "Audio" / "broken.ogg") << "OggS but nothing more";
    struct Case {
        const char* name;
        std::string logged;
    };
    const Case cases[] = {
        {"Audio/none", "missing \"Audio/none\""},
        {"Audio/broken", (dir.path() / "Audio" / "broken.ogg").string()},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the first case's error from satisfying the second. A
        // missing file is logged by its resource name, a broken one by its path.
        LogCapture log;
        EXPECT_EQ(AudioClip::load(c.name), nullptr) << c.name;
        EXPECT_TRUE(log.containsError(c.logged)) << c.name;
    }
}

}  // namespace
}  // namespace tenpin

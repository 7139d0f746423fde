// The sounds and music the build generates (tools/gen-audio): every clip the game names is in
// the assets folder, lasts what it should, is not silent and never reaches full scale; the
// looping ones join their end to their start without a jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioFile.h"

namespace tenpin {
namespace {

// Loads each generated clip by name, decodes its file and checks length, format and loudness
// against a table. The table's rows feed one parameterised test, which makes one pass over the
// decoded samples for the overall levels and more over the first channel for silence and jumps.
// The limits are wide ranges, so a sound may be retuned without touching the test as long as it
// stays within them.
struct Asset {
    const char* name;
    double minSeconds, maxSeconds;
    int channels;
    bool loops;
};

// What measure finds in one decoded file; amplitudes are fractions of full scale.
struct Levels {
    float peak = 0.0f;
    long long nearFullScale = 0;  // samples at 0.999 or more
    // Taken over the samples of all channels together.
    double rms = 0.0;
    int quietSeconds = 0;  // whole seconds (of the first channel) below -40 dBFS
    float seam = 0.0f;     // jump from the last frame to the first (first channel)
    // Largest jump between neighbouring frames of the first channel, the yardstick for the seam.
    float largestStep = 0.0f;
};

// Needs at least one frame: it divides by the number of samples and reads the first and last
// frame.
Levels measure(const DecodedAudio& audio) {
    Levels l;
    double sum = 0.0;
    for (float s : audio.samples) {
        const float a = std::fabs(s);
        l.peak = std::max(l.peak, a);
        l.nearFullScale += a >= 0.999f ? 1 : 0;
        sum += static_cast<double>(s) * s;
    }
    l.rms = std::sqrt(sum / static_cast<double>(audio.samples.size()));
    const int ch = audio.info.channels;
    const auto frames = static_cast<long long>(audio.samples.size()) / ch;
    // Samples are interleaved, so frame i of the first channel is at i * ch; in stereo, frame 3 is
    // sample 6.
    auto at = [&](long long i) { return audio.samples[static_cast<size_t>(i * ch)]; };
    const long long second = audio.info.sampleRate;
    // Only whole seconds are judged, and a remainder at the end is left out: a clip of 2.5 s has
    // two windows.
    for (long long start = 0; start + second <= frames; start += second) {
        double s2 = 0.0;
        for (long long i = start; i < start + second; ++i) {
            s2 += static_cast<double>(at(i)) * at(i);
        }
        // An rms of 0.01 is -40 dBFS, as 20 * log10(0.01) = -40.
        l.quietSeconds += std::sqrt(s2 / static_cast<double>(second)) < 0.01 ? 1 : 0;
    }
    for (long long i = 1; i < frames; ++i) {
        l.largestStep = std::max(l.largestStep, std::fabs(at(i) - at(i - 1)));
    }
    l.seam = std::fabs(at(0) - at(frames - 1));
    return l;
}

class GeneratedAudioTest : public ::testing::TestWithParam<Asset> {};

TEST_P(GeneratedAudioTest, IsThereWithASaneLengthAndLevel) {
    const Asset& a = GetParam();
    const auto clip = AudioClip::load(a.name);
    // Fatal, since the clip is used from here on.
    ASSERT_NE(clip, nullptr) << a.name << " is missing: the build generates it (tools/gen-audio)";
    EXPECT_GE(clip->length(), a.minSeconds) << a.name;
    EXPECT_LE(clip->length(), a.maxSeconds) << a.name;

    std::string error;
    const auto audio = AudioFile::decode(clip->path(), error);
    ASSERT_TRUE(audio.has_value()) << error;
    EXPECT_EQ(audio->info.sampleRate, 44100);
    EXPECT_EQ(audio->info.channels, a.channels);
    // Samples are divided by channels first, as a frame holds one sample for each: 88200 stereo
    // samples are 44100 frames, or one second.
    EXPECT_NEAR(static_cast<double>(audio->samples.size()) / a.channels / 44100.0, clip->length(),
                0.01)
        << "the header's length is the decoded length";

    const Levels l = measure(*audio);
    EXPECT_LT(l.peak, 0.99f) << a.name << " is mixed too hot";
    EXPECT_EQ(l.nearFullScale, 0) << a.name << " clips";
    EXPECT_GT(l.rms, 0.02) << a.name << " is nearly silent";
    // Short sounds may fade out; a longer track may have no more than four quiet seconds in total,
    // wherever they fall.
    if (clip->length() > 10.0f) {
        EXPECT_LE(l.quietSeconds, 4) << a.name << " has long silent stretches";
    }
    if (a.loops) {
        // A loop passes from the last frame straight to the first. That jump is unobtrusive if the
        // sound makes one at least as large elsewhere, so the limit adapts to each clip.
        EXPECT_LE(l.seam, l.largestStep) << a.name << " jumps where its end meets its start";
    }
}

// A row is name, shortest and longest length in seconds, channels, and whether the clip must loop
// cleanly.
constexpr Asset kAssets[] = {
    {"Audio/Music/Main", 60.0, 120.0, 2, true},
    {"Audio/Music/Game1", 60.0, 120.0, 2, false},
    {"Audio/Music/Game2", 60.0, 120.0, 2, false},
    {"Audio/Music/Game3", 60.0, 120.0, 2, false},
    {"Audio/Sound/roll_1", 1.0, 4.0, 1, true},
    {"Audio/Sound/roll_2", 1.0, 4.0, 1, true},
    {"Audio/Sound/shoot_1", 0.3, 1.5, 1, false},
    {"Audio/Sound/shoot_2", 0.3, 1.5, 1, false},
    {"Audio/Sound/hit_strike_1", 1.0, 3.0, 1, false},
    {"Audio/Sound/hit_strike_2", 1.0, 3.0, 1, false},
    {"Audio/Sound/hit_half_1", 0.8, 3.0, 1, false},
    {"Audio/Sound/hit_half_2", 0.8, 3.0, 1, false},
    {"Audio/Sound/hit_low_1", 0.5, 2.0, 1, false},
    {"Audio/Sound/hit_low_2", 0.5, 2.0, 1, false},
    {"Audio/Sound/click", 0.03, 0.3, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Assets, GeneratedAudioTest, ::testing::ValuesIn(kAssets),
                         [](const ::testing::TestParamInfo<Asset>& p) {
                             std::string n = p.param.name;
                             // Keeps what follows the last slash; without a slash, rfind gives
                             // npos, which wraps to 0 when 1 is added, and the whole name stays.
                             n = n.substr(n.rfind('/') + 1);
                             // GoogleTest advises against underscores in test names, so
                             // hit_strike_1 becomes hitstrike1.
                             n.erase(std::remove(n.begin(), n.end(), '_'), n.end());
                             return n;
                         });

}  // namespace
}  // namespace tenpin

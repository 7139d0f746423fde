// The SDL_mixer device on the dummy driver, which plays into nothing in real time: voices end
// after their clip, loop until stopped, finish the pass under way when looping is turned off,
// long clips stream, and a clip without a readable file plays as silence and is logged.
#include "platform/audio/SdlAudioDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/services/Resources.h"
#include "tests/platform/audio/TestWav.h"
#include "tests/support/ExpectedErrors.h"

namespace tenpin {
namespace {

using namespace std::chrono_literals;
using Kind = SdlAudioDevice::VoiceKind;

// Plays short generated tones on a real mixer device whose output goes nowhere, and watches how
// its voices begin and end. The clock here is real time, so the tests sleep a little to see that a
// voice is still sounding and poll with a generous limit to see that it ends. The fixture opens a
// fresh device for each test over a scratch assets folder, and the voice's kind shows which way
// the device chose: mixed from a decoded file, streamed, or silent. Exact end times are not
// checked, as a busy machine may run late.
void sleepFor(std::chrono::milliseconds ms) {
    std::this_thread::sleep_for(ms);
}

// Polls until `done` holds or `limit` has passed.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    // The steady clock does not jump when the system time is changed.
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) {
            return true;
        }
        sleepFor(5ms);
    }
    // One last look after the deadline, in case the condition came true during the final sleep.
    return done();
}

class SdlAudioDeviceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Never a real sound card in tests, whatever the shell says.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Clips are loaded by name from the assets folder, so it has to point at the scratch
        // folder before a test calls tone.
        Resources::setAssetsFolder(dir.path().string());
        SdlAudioOptions options;
        options.streamFromSeconds = 1.0f;  // so that a short test file counts as a long track
        device = SdlAudioDevice::open(options);
        ASSERT_NE(device, nullptr) << "the dummy audio driver should always open";
    }
    // The device goes first, while the files it may be streaming from still exist, and so that the
    // next test can open its own: only one may be open at a time.
    void TearDown() override {
        device.reset();
        Resources::clearAssetsFolder();
    }
    // Writes the file first and then loads it by name, as the game does, so the clip has a real
    // path and length.
    std::shared_ptr<AudioClip> tone(const std::string& name, double seconds) {
        writeTone(name, seconds);
        auto clip = AudioClip::load("Audio/" + name);
        EXPECT_NE(clip, nullptr);
        return clip;
    }
    void writeTone(const std::string& name, double seconds) {
        // The Audio subfolder matches the prefix that tone puts in front of the name when loading.
        test::writeToneWav(dir.path() / "Audio" / (name + ".wav"), seconds);
    }

    // Declared before the device, so it is removed after the device is gone.
    test::ScratchFolder dir;
    std::unique_ptr<SdlAudioDevice> device;
};

TEST_F(SdlAudioDeviceTest, AVoicePlaysItsClipOnceAndThenEnds) {
    const auto clip = tone("once", 0.6);
    const VoiceId v = device->play(clip, false, 1.0f);
    ASSERT_NE(v, 0u);
    EXPECT_EQ(device->kind(v), Kind::Mixed);
    EXPECT_TRUE(device->isPlaying(v));
    // A quarter of the clip's 0.6 s, which leaves room for a late wake-up.
    sleepFor(150ms);
    EXPECT_TRUE(device->isPlaying(v)) << "ended long before the clip's length";
    EXPECT_TRUE(eventually([&] { return !device->isPlaying(v); }));
}

TEST_F(SdlAudioDeviceTest, ALoopingVoiceGoesRoundUntilStopped) {
    const auto clip = tone("loop", 0.15);
    const VoiceId v = device->play(clip, true, 1.0f);
    // The clip lasts 0.15 s, so an unlooped voice would have ended long ago.
    sleepFor(700ms);  // several passes
    EXPECT_TRUE(device->isPlaying(v));
    device->stop(v);
    EXPECT_FALSE(device->isPlaying(v));
    EXPECT_EQ(device->kind(v), Kind::None) << "a stopped voice is forgotten";
}

TEST_F(SdlAudioDeviceTest, LoopingOffLetsThePassUnderWayFinish) {
    const auto clip = tone("pass", 0.5);
    const VoiceId v = device->play(clip, true, 1.0f);
    // The second pass runs from 0.5 to 1.0 s, so about 0.35 s of it is left when looping is turned
    // off.
    sleepFor(650ms);  // into the second pass
    device->setLoop(v, false);
    EXPECT_TRUE(device->isPlaying(v)) << "cut off instead of finishing its pass";
    EXPECT_TRUE(eventually([&] { return !device->isPlaying(v); }));
}

TEST_F(SdlAudioDeviceTest, LoopingOnKeepsAVoiceThatIsStillSoundingGoing) {
    const auto clip = tone("more", 0.2);
    const VoiceId v = device->play(clip, false, 1.0f);
    // Set while the only pass is still under way; once a voice has ended there is nothing left to
    // extend.
    device->setLoop(v, true);
    sleepFor(700ms);
    EXPECT_TRUE(device->isPlaying(v));
    device->setLoop(v, false);
    EXPECT_TRUE(eventually([&] { return !device->isPlaying(v); }));
}

TEST_F(SdlAudioDeviceTest, VolumeReachesTheMixer) {
    const auto clip = tone("soft", 0.5);
    const VoiceId v = device->play(clip, true, 0.5f);
    // Read back from the mixer itself, with a little tolerance for the rounding of its volume
    // scale.
    EXPECT_NEAR(device->mixerVolume(v), 0.5f, 0.01f);
    device->setVolume(v, 0.25f);
    EXPECT_NEAR(device->mixerVolume(v), 0.25f, 0.01f);
    // Values above 1 are held at full volume.
    device->setVolume(v, 3.0f);
    EXPECT_NEAR(device->mixerVolume(v), 1.0f, 0.01f);
}

TEST_F(SdlAudioDeviceTest, LongClipsStreamOneAtATimeAndShortOnesAreDecodedOnce) {
    const auto track = tone("track", 1.5);
    const auto other = tone("other", 1.5);
    const auto click = tone("click", 0.1);
    // With streaming from 1 s on, both 1.5 s tracks count as long. The first takes the one stream,
    // so the second must be decoded to sound at the same time.
    const VoiceId a = device->play(track, true, 1.0f);
    const VoiceId b = device->play(other, true, 1.0f);
    device->play(click, false, 1.0f);
    device->play(click, false, 1.0f);
    EXPECT_EQ(device->kind(a), Kind::Streamed);
    EXPECT_EQ(device->kind(b), Kind::Mixed) << "the second long clip is decoded";
    // The streamed track is not counted, and the second click reuses the first one's samples.
    EXPECT_EQ(device->decodedFileCount(), 2) << "the other track and the click, once";
    EXPECT_TRUE(device->isPlaying(a));
    EXPECT_TRUE(device->isPlaying(b));
    // Stopping the stream must leave the decoded voice alone and free the stream for the next long
    // clip.
    device->stop(a);
    EXPECT_FALSE(device->isPlaying(a));
    EXPECT_TRUE(device->isPlaying(b));
    const VoiceId c = device->play(track, false, 1.0f);
    EXPECT_EQ(device->kind(c), Kind::Streamed) << "the stream is free again";
    EXPECT_TRUE(eventually([&] { return !device->isPlaying(c); }));
}

// A short clip readied while the game loads is decoded then, once: its first play decodes
// nothing. A long one is left to stream; a clip whose file is gone is logged, as its play is.
TEST_F(SdlAudioDeviceTest, APreparedShortClipIsDecodedOnceBeforeItsFirstPlay) {
    const auto click = tone("click", 0.1);
    const auto track = tone("track", 1.5);
    // Preparing twice must cost one decode, as the count below shows.
    device->prepare(*click);
    device->prepare(*click);
    device->prepare(*track);
    {
        // Covers the one call that should fail; its block ends before the checks that follow.
        const test::ExpectedErrors gone({"cannot decode"});
        device->prepare(AudioClip("Audio/none", 0.2f, (dir.path() / "none.wav").string()));
    }
    EXPECT_EQ(device->decodedFileCount(), 1) << "the click only";
    const VoiceId a = device->play(click, false, 1.0f);
    const VoiceId b = device->play(track, false, 1.0f);
    EXPECT_EQ(device->kind(a), Kind::Mixed);
    EXPECT_EQ(device->kind(b), Kind::Streamed);
    // Still 1: the click plays from the samples made ready earlier, and the long track streams.
    EXPECT_EQ(device->decodedFileCount(), 1) << "nothing more decoded at play";
}

TEST_F(SdlAudioDeviceTest, AClipWithoutAReadableFilePlaysAsSilenceForItsLength) {
    std::ofstream(dir.path() / "Audio" / "broken.wav") << "RIFF....WAVE but no samples";
    struct Case {
        std::shared_ptr<AudioClip> clip;
        // A piece of the error expected: the clip's name where it has no path, the file's path
        // where the file cannot be read.
        std::string logged;
    };
    const Case cases[] = {
        {std::make_shared<AudioClip>("Audio/absent", 0.4f), "missing \"Audio/absent\""},
        {std::make_shared<AudioClip>("Audio/broken", 0.4f,
                                     (dir.path() / "Audio" / "broken.wav").string()),
         (dir.path() / "Audio" / "broken.wav").string()},
    };
    for (const Case& c : cases) {
        LogCapture log;
        const VoiceId v = device->play(c.clip, false, 1.0f);
        // Even without samples the voice gets an id and a length, so game code waiting for the end
        // of a sound still sees one.
        EXPECT_EQ(device->kind(v), Kind::Silent) << c.clip->name();
        EXPECT_TRUE(log.containsError(c.logged)) << c.clip->name();
        EXPECT_TRUE(device->isPlaying(v)) << "silence lasts the clip's length";
        // Emptied so that the next check sees only the errors of the second play.
        log.clear();
        const VoiceId again = device->play(c.clip, false, 1.0f);
        EXPECT_TRUE(log.errors().empty()) << "the failure is logged once";
        EXPECT_TRUE(
            eventually([&] { return !device->isPlaying(v) && !device->isPlaying(again); }, 3000ms));
    }
}

TEST_F(SdlAudioDeviceTest, ASourcePlaysOnTheDeviceAndStopsWithItsObject) {
    const auto clip = tone("source", 1.0);
    Runtime rt;
    // The fixture still owns the device. The runtime is local to the test and is gone before
    // TearDown closes the device.
    rt.setService<AudioDevice>(device.get());
    GameObject& obj = rt.createScene("t").createObject("Camera");
    auto* source = obj.addComponent<AudioSource>();
    source->setClip(clip);
    source->setLoop(true);
    source->play();
    rt.runFrames(1);
    EXPECT_TRUE(source->isPlaying());
    obj.setActive(false);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(SdlAudioDeviceTest, OnlyOneDeviceIsOpenAtATime) {
    LogCapture log;
    // The device opened in SetUp is still there, so this one is refused with a null pointer and a
    // logged error.
    EXPECT_EQ(SdlAudioDevice::open(), nullptr);
    EXPECT_TRUE(log.containsError("refused a second device"));
    device.reset();
    EXPECT_NE(SdlAudioDevice::open(), nullptr) << "closing the first frees the output";
}

}  // namespace
}  // namespace tenpin

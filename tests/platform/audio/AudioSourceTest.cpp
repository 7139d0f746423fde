// Sources on the silent device: how long a clip plays in game time, looping, restarting,
// one-shots, volume, and what stops a source.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

// Checks a sound source against a device that keeps time without playing anything, so the end of a
// sound is a matter of counted frames, not of waiting. The fixture puts one source on an object
// and hands the runtime its own device; a test then changes the source, runs frames and compares
// what the source reports with the voices the device lists. Two derived fixtures repeat one check
// over a table, for volumes and for ways to stop. The last two tests do without the fixture, to
// look at a runtime that was given no device and at the device's own clock.
std::shared_ptr<AudioClip> clipOf(const char* name, float seconds) {
    return std::make_shared<AudioClip>(name, seconds);
}

class AudioFixture : public ::testing::Test {
  protected:
    // The initialisers follow the order of the members: the runtime must exist before the object,
    // and the object before its source. Both references point at things the runtime's scene holds,
    // so they are valid only while the runtime is.
    AudioFixture()
        : object(rt.createScene("t").createObject("BowlingBall")),
          source(*object.addComponent<AudioSource>()) {
        // The runtime gets a plain pointer and the fixture keeps the device. This has to come
        // before the first play, because a runtime without a device gets another one then, and the
        // tests would look at the wrong voices.
        rt.setService<AudioDevice>(&device);
    }
    // The time scale is static and would carry over into the next test; resetting it here also
    // covers a test that leaves early.
    ~AudioFixture() override { Time::setTimeScale(1.0f); }
    void frames(int n) { rt.runFrames(n); }  // 1/60 s each

    NullAudioDevice device;  // outlives the runtime's sources
    Runtime rt;
    GameObject& object;
    AudioSource& source;
    std::shared_ptr<AudioClip> half = clipOf("half", 0.5f);
};

TEST_F(AudioFixture, StartsSilentAtFullVolumeWithoutAClip) {
    EXPECT_EQ(source.clip(), nullptr);
    EXPECT_FALSE(source.loop());
    EXPECT_FLOAT_EQ(source.volume(), 1.0f);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, AClipPlaysForItsLengthOfGameTime) {
    source.setClip(half);
    source.play();
    EXPECT_TRUE(source.isPlaying());
    frames(29);  // 0.483 s
    EXPECT_TRUE(source.isPlaying());
    frames(2);  // 0.517 s
    EXPECT_FALSE(source.isPlaying());
    // The device is asked as well as the source, so a voice left sounding behind a source that
    // reports silence would be noticed.
    EXPECT_TRUE(device.soundingVoices().empty());
    EXPECT_EQ(source.clip(), half) << "the clip stays on the source";
}

TEST_F(AudioFixture, APlaylistStartsTheNextClipOnTheFirstStepAfterOneEnds) {
    // Polls its source on every fixed step and starts the next track as soon as the last is over,
    // noting the step number of each start.
    struct Jukebox : Component {
        std::vector<std::shared_ptr<AudioClip>> tracks;
        std::vector<long long> startSteps;
        void fixedUpdate() override {
            auto* s = getComponent<AudioSource>();
            if (!s->isPlaying()) {
                // The number of starts so far picks the track, so the push below must come after
                // this: starts 0, 1, 2, 3 take a, b, a, b.
                s->setClip(tracks[startSteps.size() % tracks.size()]);
                s->play();
                startSteps.push_back(runtime().stepCount());
            }
        }
    };
    auto* box = object.addComponent<Jukebox>();
    box->tracks = {clipOf("a", 0.1f), clipOf("b", 0.06f)};  // 5 and 3 steps of 0.02 s
    // 17 frames are 0.283 s, enough for 14 steps of 0.02 s. Track a starts on step 1 and lasts 5
    // steps, b starts on step 6 and lasts 3, a follows on step 9 and b on step 14, with no idle
    // step between them.
    frames(17);                                             // 14 steps
    EXPECT_EQ(box->startSteps, (std::vector<long long>{1, 6, 9, 14}));
}

TEST_F(AudioFixture, ALoopingClipPlaysUntilStopped) {
    source.setClip(half);
    source.setLoop(true);
    source.play();
    // Ten seconds, twenty times the clip's length.
    frames(600);
    EXPECT_TRUE(source.isPlaying());
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_TRUE(source.isPlaying()) << "a stopped source plays again";
}

TEST_F(AudioFixture, TurningLoopingOffFinishesThePassUnderWay) {
    source.setClip(half);
    source.setLoop(true);
    source.play();
    frames(72);  // 1.2 s: in the third pass, which ends at 1.5 s
    source.setLoop(false);
    // 87 frames in all, so 0.05 s before the third pass ends; a clip cut off when looping was
    // turned off would already be silent.
    frames(15);  // 1.45 s
    EXPECT_TRUE(source.isPlaying());
    frames(6);  // 1.55 s
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, TurningLoopingOnKeepsAPlayingClipGoing) {
    source.setClip(half);
    source.play();
    frames(12);
    source.setLoop(true);
    // 132 frames in all, or 2.2 s, where a single pass would have ended at 0.5 s.
    frames(120);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioFixture, PlayRestartsAPlayingClipFromItsStart) {
    source.setClip(half);
    source.play();
    frames(24);  // 0.4 s
    source.play();
    // The first start would have ended at 0.5 s, so only the second can still be sounding here.
    frames(26);  // 0.833 s: 0.433 s into the second start
    EXPECT_TRUE(source.isPlaying());
    ASSERT_EQ(device.soundingVoices().size(), 1u) << "the first start was stopped";
    // 33 frames after the second start, or 0.55 s, which is past the clip's half second.
    frames(7);  // 0.95 s
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, ADifferentClipStopsThePlayingOneAndTheSameClipDoesNot) {
    source.setClip(half);
    source.play();
    // Setting the clip it already has must leave the voice alone, so code may assign a clip
    // repeatedly without cutting the sound.
    source.setClip(half);
    EXPECT_TRUE(source.isPlaying());
    auto other = clipOf("other", 2.0f);
    source.setClip(other);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.clip(), other);
    source.play();
    // 1.5 s is past the old clip's 0.5 s and within the new one's 2 s, so a length kept from the
    // old clip would show here.
    frames(90);
    EXPECT_TRUE(source.isPlaying()) << "the new clip plays for its own length";
}

TEST_F(AudioFixture, WithoutAClipNothingPlays) {
    LogCapture log;
    source.play();
    EXPECT_FALSE(source.isPlaying());
    source.setClip(half);
    source.play();
    // Taking the clip away counts as a change of clip and stops the voice.
    source.setClip(nullptr);
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(log.errors().empty()) << "an empty clip is an ordinary case";
}

TEST_F(AudioFixture, AClipOfNoLengthIsOverAtOnce) {
    LogCapture log;
    // A negative length is logged once, when the clip is made, and becomes zero; playing it is
    // then allowed but has nothing left to last.
    source.setClip(std::make_shared<AudioClip>("broken", -3.0f));
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_FLOAT_EQ(source.clip()->length(), 0.0f);
    source.play();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioFixture, APausedGameHoldsItsSounds) {
    source.setClip(half);
    source.play();
    Time::setTimeScale(0.0f);
    // Two seconds' worth of frames at scale zero add no game time, so the voice does not age.
    frames(120);
    EXPECT_TRUE(source.isPlaying());
    Time::setTimeScale(1.0f);
    // The clip still needs its full half second after the pause: 31 frames give 0.517 s.
    frames(31);
    EXPECT_FALSE(source.isPlaying());
}

// ---- volume ---------------------------------------------------------------------------------

struct VolumeCase {
    // What is passed to setVolume.
    float in;
    // What both the source and its sounding voice must report afterwards, within 0 to 1.
    float out;
};

class AudioVolume : public AudioFixture, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioVolume, IsClampedAndReachesThePlayingClip) {
    source.setClip(half);
    source.play();
    // Set after play on purpose, so the value has to reach a voice that is already sounding.
    source.setVolume(GetParam().in);
    EXPECT_FLOAT_EQ(source.volume(), GetParam().out);
    // A fatal check, because the next line indexes the list.
    ASSERT_EQ(device.soundingVoices().size(), 1u);
    EXPECT_FLOAT_EQ(device.soundingVoices()[0].volume, GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Audio, AudioVolume,
                         ::testing::Values(VolumeCase{0.25f, 0.25f}, VolumeCase{0.0f, 0.0f},
                                           VolumeCase{1.0f, 1.0f}, VolumeCase{-0.5f, 0.0f},
                                           VolumeCase{3.0f, 1.0f}),
                         [](const ::testing::TestParamInfo<VolumeCase>& c) {
                             const VolumeCase& v = c.param;
                             // The test name carries the input and, where it differs, the result,
                             // since names within a suite must be unique. Comparing floats exactly
                             // is fine here: a kept value is the same literal on both sides.
                             return test::nameOf(v.in) +
                                    (v.in == v.out ? "Kept" : "ClampedTo" + test::nameOf(v.out));
                         });

TEST_F(AudioFixture, AVolumeThatIsNotFiniteIsRefused) {
    // A value other than the default 1.0, so that a refused change can be told from a reset.
    source.setVolume(0.4f);
    LogCapture log;
    source.setVolume(std::numeric_limits<float>::quiet_NaN());
    source.setVolume(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(source.volume(), 0.4f);
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(AudioFixture, ANewStartUsesTheSourcesLoopAndVolume) {
    // Everything is set before play, so the values can reach the voice only through the start
    // itself.
    source.setVolume(0.3f);
    source.setLoop(true);
    source.setClip(half);
    source.play();
    const auto voices = device.soundingVoices();
    ASSERT_EQ(voices.size(), 1u);
    EXPECT_EQ(voices[0].clip, half.get());
    EXPECT_TRUE(voices[0].loop);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.3f);
}

// ---- one-shots ------------------------------------------------------------------------------

TEST_F(AudioFixture, AOneShotPlaysOverTheClipWithoutReplacingIt) {
    source.setClip(half);
    source.setLoop(true);
    source.setVolume(0.8f);
    source.play();
    auto knock = clipOf("knock", 0.2f);
    // The 0.5 is a scale on the source's volume, not a volume of its own: 0.8 * 0.5 gives the 0.4
    // expected below.
    source.playOneShot(knock, 0.5f);
    const auto voices = device.soundingVoices();
    ASSERT_EQ(voices.size(), 2u);
    // The voices are listed in the order they started, so the clip is at 0 and the one-shot at 1.
    EXPECT_EQ(voices[1].clip, knock.get());
    // A one-shot does not take over the source's loop flag.
    EXPECT_FALSE(voices[1].loop);
    EXPECT_FLOAT_EQ(voices[1].volume, 0.4f);
    EXPECT_EQ(source.clip(), half);
    EXPECT_TRUE(source.loop());
    source.setVolume(0.5f);
    // The one-shot keeps its scale while it sounds and follows the source: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(device.soundingVoices()[1].volume, 0.25f);
    frames(15);
    EXPECT_EQ(device.soundingVoices().size(), 1u) << "the one-shot is over after 0.2 s";
}

TEST_F(AudioFixture, APlayingOneShotCountsAsPlayingUntilItEndsOrIsStopped) {
    // No clip is set on the source, so isPlaying must also count one-shots.
    source.playOneShot(half);
    EXPECT_TRUE(source.isPlaying());
    frames(31);
    EXPECT_FALSE(source.isPlaying());
    // Two one-shots of the same clip may overlap, and one stop has to end both.
    source.playOneShot(half);
    source.playOneShot(half);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(device.soundingVoices().empty());
}

TEST_F(AudioFixture, AOneShotWithoutAClipOrWithABadScaleIsRefused) {
    LogCapture log;
    // Unlike play on a source with no clip, which is silent and logs nothing, a one-shot without a
    // clip is logged as an error.
    source.playOneShot(nullptr);
    source.playOneShot(half, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log.errors().size(), 2u);
}

// ---- what stops a source --------------------------------------------------------------------

struct StopCase {
    const char* name;
    // Gets both the object and the source; each case uses the one it acts on.
    std::function<void(GameObject&, AudioSource&)> action;
};

class AudioStop : public AudioFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(AudioStop, EndsTheClipAndTheOneShots) {
    source.setClip(half);
    source.setLoop(true);
    source.play();
    source.playOneShot(half);
    ASSERT_EQ(device.soundingVoices().size(), 2u);
    // No frame runs after the action, so the voices must end within the call itself. Only the
    // device is asked afterwards, because one of the actions destroys the object along with its
    // source.
    GetParam().action(object, source);
    EXPECT_TRUE(device.soundingVoices().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Audio, AudioStop,
    ::testing::Values(
        StopCase{"Stop", [](GameObject&, AudioSource& s) { s.stop(); }},
        StopCase{"DisablingTheSource", [](GameObject&, AudioSource& s) { s.setEnabled(false); }},
        StopCase{"DeactivatingTheObject", [](GameObject& o, AudioSource&) { o.setActive(false); }},
        StopCase{"DestroyingTheObject",
                 [](GameObject& o, AudioSource&) { GameObject::destroy(&o); }}),
    [](const ::testing::TestParamInfo<StopCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST_F(AudioFixture, ASourceThatIsNotActiveAndEnabledRefusesToPlay) {
    source.setClip(half);
    source.setEnabled(false);
    // Capturing begins after the source is disabled, so the two errors counted are those of the
    // two refused plays.
    LogCapture log;
    source.play();
    source.playOneShot(half);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(log.errors().size(), 2u);
    // The message names the object, so the log tells which source was refused.
    EXPECT_TRUE(log.containsError("BowlingBall"));
    source.setEnabled(true);
    source.play();
    EXPECT_TRUE(source.isPlaying());
}

TEST(AudioDevice, ARuntimeWithoutOneGetsTheSilentDevice) {
    Runtime rt;
    auto* source = rt.createScene("t").createObject("Camera").addComponent<AudioSource>();
    // Adding a source does not bring a device with it; the first play does.
    EXPECT_EQ(rt.service<AudioDevice>(), nullptr);
    source->setClip(std::make_shared<AudioClip>("theme", 1.0f));
    source->play();
    EXPECT_NE(rt.service<AudioDevice>(), nullptr);
    EXPECT_TRUE(source->isPlaying());
    rt.runFrames(61);
    EXPECT_FALSE(source->isPlaying());
}

TEST(AudioDevice, TheNullDeviceKeepsTimeOnTheClockItIsGiven) {
    double now = 10.0;
    // The device reads the time through this function whenever it needs it, so the test moves time
    // by assigning to the captured variable.
    NullAudioDevice device([&now] { return now; });
    auto clip = std::make_shared<AudioClip>("c", 2.0f);
    const VoiceId once = device.play(clip, false, 1.0f);
    const VoiceId looped = device.play(clip, true, 1.0f);
    // 0 is the id that stands for no voice.
    EXPECT_EQ(device.play(nullptr, false, 1.0f), 0u);
    now = 11.9;
    EXPECT_TRUE(device.isPlaying(once));
    now = 12.0;
    // A voice is over at its exact end, not just after it: started at 10 with a length of 2, it
    // has ended at 12.
    EXPECT_FALSE(device.isPlaying(once));
    device.setLoop(looped, false);  // exactly at the end of a pass: one more pass
    now = 13.9;
    EXPECT_TRUE(device.isPlaying(looped));
    now = 14.0;
    EXPECT_FALSE(device.isPlaying(looped));
    device.setLoop(looped, true);
    EXPECT_FALSE(device.isPlaying(looped)) << "a finished voice does not come back";
    device.stop(12345);  // unknown voices are ignored
}

}  // namespace
}  // namespace tenpin

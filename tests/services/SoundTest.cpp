// The music component on the silent device: the switches from the store, the menu theme, the
// game playlist with its wrap and first track, missing files, the switches' setters and a
// requested track.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/GameStatics.h"
#include "game/PlayControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Resources.h"
#include "services/Sound.h"
#include "tests/platform/audio/TestWav.h"
#include "tests/support/CaseName.h"
#include "tests/support/ExpectedErrors.h"
#include "ui/UICore.h"

namespace tenpin {
namespace {

using test::ScratchFolder;
using test::writeToneWav;

// A headless "Camera" with its audio source and the music component, on the silent device,
// with music files written to a scratch assets folder and a preference store of its own. The
// statics the music reads and writes start as at process start.
class SoundFixture : public ::testing::Test {
  public:
    // The files, the store and the device are in place before any test adds a Sound, which reads
    // them when it starts. At 60 frames a second Game1 lasts 12 frames, Game2 18 and Game3 24; the
    // different lengths let the tests below work out which track is due at a given frame.
    SoundFixture() {
        Resources::setAssetsFolder(dir.path().string());
        writeMusic("Main", 1.0);
        writeMusic("Game1", 0.2);
        writeMusic("Game2", 0.3);
        writeMusic("Game3", 0.4);
        store = std::make_unique<PreferenceStore>(dir.path() / "prefs.json");
        Prefs::use(store.get());
        rt.setService<AudioDevice>(&device);
        resetGameStatics();
    }
    // Runs before the members are destroyed, so Prefs lets go of the store while it still exists.
    ~SoundFixture() override {
        resetGameStatics();
        Prefs::close();
        Resources::clearAssetsFolder();
    }

    // Takes the bare name: "Game1" becomes Audio/Music/Game1.wav, which is loaded as
    // "Audio/Music/Game1".
    void writeMusic(const std::string& name, double seconds) {
        writeToneWav(dir.path() / "Audio" / "Music" / (name + ".wav"), seconds, 8000);
    }
    // A "Camera" with a source and a Sound, not started yet.
    Sound& addCamera() {
        GameObject& camera = scene.createObject("Camera");
        // source follows the newest camera; after a second call the helpers below look at that one
        // and no longer at the first.
        source = camera.addComponent<AudioSource>();
        return *camera.addComponent<Sound>();
    }
    // The game's music as the camera reaches the lane: the source stopped, looping off, the
    // menu gone, a game running.
    void arriveAtLane() {
        source->stop();
        source->setLoop(false);
        UICore::isShowingUI = false;
        PlayControl::isGameStarted = true;
    }
    // The name of the track sounding on the source, "" when silent.
    std::string sounding() const {
        // Asks isPlaying first, because a stopped source can still hold its clip.
        return source->isPlaying() && source->clip() ? source->clip()->name() : "";
    }
    void frames(int n) { rt.runFrames(n); }

    ScratchFolder dir;
    // Declared before the runtime, as the device is, so that components still alive at the end of
    // a test go before the store does.
    std::unique_ptr<PreferenceStore> store;
    NullAudioDevice device;  // outlives the runtime's sources
    Runtime rt;
    // Refers into rt and must therefore stay below it.
    Scene& scene = rt.createScene("game");
    AudioSource* source = nullptr;
};

// nullopt leaves the key out of the store, which is not the same as storing 0. The last two fields
// are the switch values expected after the start.
struct SwitchCase {
    const char* label;
    std::optional<int> storedMusic;
    std::optional<int> storedAudio;
    int isMusicOn;
    int isAudioOn;
};

class SoundSwitches : public SoundFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SoundSwitches, AreReadFromTheStoreAndOnlyOneMeansOn) {
    const SwitchCase& c = GetParam();
    if (c.storedMusic) {
        store->setInt("Music", *c.storedMusic);
    }
    if (c.storedAudio) {
        store->setInt("Audio", *c.storedAudio);
    }
    // The store has to be filled before this point, because the component takes the switches from
    // it when it starts.
    addCamera();
    frames(3);
    EXPECT_EQ(Sound::isMusicOn, c.isMusicOn);
    EXPECT_EQ(Sound::isAudioOn, c.isAudioOn);
    // The stored number is kept as it is, so a stored 2 reads back as 2, but the theme sounds only
    // for exactly 1.
    EXPECT_EQ(sounding(), c.isMusicOn == 1 ? "Audio/Music/Main" : "");
}

INSTANTIATE_TEST_SUITE_P(
    Store, SoundSwitches,
    ::testing::Values(SwitchCase{"nothingStoredIsOn", std::nullopt, std::nullopt, 1, 1},
                      SwitchCase{"storedOff", 0, 0, 0, 0}, SwitchCase{"twoIsOff", 2, 2, 2, 2},
                      SwitchCase{"minusOneIsOff", -1, -1, -1, -1},
                      SwitchCase{"musicOffSoundOn", 0, 1, 0, 1}),
    [](const ::testing::TestParamInfo<SwitchCase>& param) {
        return std::string(param.param.label);
    });

TEST_F(SoundFixture, TheMenuThemeLoopsWhileTheMenuShows) {
    Sound& sound = addCamera();
    frames(3);
    ASSERT_NE(sound.mainBGMusic, nullptr);
    EXPECT_EQ(source->clip(), sound.mainBGMusic);
    EXPECT_TRUE(source->loop());
    // At 60 frames a second this is 2 s, so a theme that did not loop would have fallen silent
    // after the first.
    frames(120);  // two passes of the one-second theme
    EXPECT_EQ(sounding(), "Audio/Music/Main");
}

TEST_F(SoundFixture, AThemeSetInTheSceneIsKept) {
    Sound& sound = addCamera();
    auto theme = std::make_shared<AudioClip>("scene theme", 2.0f);
    // Set before the first frame, so the component finds a theme already there when it starts and
    // must not replace it with the one from the assets.
    sound.mainBGMusic = theme;
    frames(2);
    EXPECT_EQ(source->clip(), theme);
}

// names is the length the playlist is cut to, startIndex the value of curBgMusicIdx before the
// first step, and first the file name of the track expected to sound.
struct FirstTrackCase {
    int names;
    int startIndex;
    std::string first;
};

class SoundFirstTrack : public SoundFixture,
                        public ::testing::WithParamInterface<FirstTrackCase> {};

// The step moves the index on before it plays. With three names, 0 gives entry 1, Game2, while 2
// is the last entry and wraps to Game1. With two names a start index of 2 already lies past the
// end and must also wrap to Game1.
TEST_P(SoundFirstTrack, IsTheOneAfterTheStartIndexWrappingAfterTheLastName) {
    const FirstTrackCase& c = GetParam();
    Sound& sound = addCamera();
    // Must happen before the first frames, in which the tracks are loaded from this list.
    sound.bgMusicName.resize(static_cast<size_t>(c.names));
    frames(2);
    // Set after the component has started and before the lane is reached, so the first playlist
    // step is the one that reads it.
    Sound::curBgMusicIdx = c.startIndex;
    arriveAtLane();
    frames(2);
    EXPECT_EQ(sounding(), "Audio/Music/" + c.first);
}

INSTANTIATE_TEST_SUITE_P(Playlist, SoundFirstTrack,
                         ::testing::Values(FirstTrackCase{3, 2, "Game1"},
                                           FirstTrackCase{3, 0, "Game2"},
                                           FirstTrackCase{3, 1, "Game3"},
                                           FirstTrackCase{2, 2, "Game1"},
                                           FirstTrackCase{2, 0, "Game2"}),
                         [](const ::testing::TestParamInfo<FirstTrackCase>& c) {
                             return std::to_string(c.param.names) + "NamesStartIndex" +
                                    std::to_string(c.param.startIndex);
                         });

// The tracks that start during `seconds` of game, in order.
std::vector<std::string> tracksStarted(SoundFixture& f, const std::function<std::string()>& now,
                                       double seconds) {
    // Samples once per frame and notes a change to a new name. A silent frame resets last, so the
    // same track is counted again after a gap, but a restart with no silent frame between would go
    // unnoticed.
    std::vector<std::string> started;
    std::string last;
    for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
        f.rt.runFrames(1);
        const std::string track = now();
        if (!track.empty() && track != last) {
            started.push_back(track);
        }
        last = track;
    }
    return started;
}

TEST_F(SoundFixture, GameTracksPlayOnceEachOneAfterTheOther) {
    addCamera();
    frames(2);
    arriveAtLane();
    // Game2, Game3 and Game1 take 0.3 + 0.4 + 0.2 = 0.9 s, so the fourth start falls inside the
    // 1.1 s, and that second Game2 is still playing when the time is up.
    const auto started = tracksStarted(
        *this, [this] { return sounding(); }, 1.1);
    EXPECT_EQ(started, (std::vector<std::string>{"Audio/Music/Game2", "Audio/Music/Game3",
                                                 "Audio/Music/Game1", "Audio/Music/Game2"}));
    EXPECT_FALSE(source->loop());
}

TEST_F(SoundFixture, AMissingTrackLeavesAnEmptyEntryThatIsSkipped) {
    std::filesystem::remove(dir.path() / "Audio" / "Music" / "Game2.wav");
    addCamera();
    {
        // Limited to the block in which the tracks load, so the error is expected there and not
        // during the playlist below.
        test::ExpectedErrors missing{"Resources: missing \"Audio/Music/Game2\""};
        frames(2);
    }
    ASSERT_TRUE(Sound::bgMusicClip.has_value());
    ASSERT_EQ(Sound::bgMusicClip->size(), 3u);
    // The list keeps its length of 3 with a null in place of Game2, so the other tracks keep their
    // indices.
    EXPECT_EQ((*Sound::bgMusicClip)[1], nullptr);
    arriveAtLane();  // start index 0: the empty Game2 comes first
    // Game3 and Game1 fill 0.6 s, which leaves room within 0.7 s for Game3 to start again once the
    // empty entry has been skipped a second time.
    const auto started = tracksStarted(
        *this, [this] { return sounding(); }, 0.7);
    EXPECT_EQ(started, (std::vector<std::string>{"Audio/Music/Game3", "Audio/Music/Game1",
                                                 "Audio/Music/Game3"}));
}

TEST_F(SoundFixture, AfterTheGameEndsTheTrackFinishesAndNoneFollows) {
    addCamera();
    frames(2);
    arriveAtLane();
    frames(2);
    EXPECT_EQ(sounding(), "Audio/Music/Game2");
    PlayControl::isGameStarted = false;
    // Game2 lasts 18 frames. After 2 + 10 frames it is still sounding although the game is over;
    // the 30 frames that follow go well past its end.
    frames(10);
    EXPECT_EQ(sounding(), "Audio/Music/Game2");
    frames(30);
    EXPECT_EQ(sounding(), "");
}

TEST_F(SoundFixture, ASecondSoundReusesTheTracksButRereadsTheSwitches) {
    addCamera();
    frames(2);
    // A copy of the list, to compare with after the second start. The files are then deleted, so
    // loading them again could not give the same clips.
    const auto tracks = *Sound::bgMusicClip;
    for (const char* name : {"Game1", "Game2", "Game3"}) {
        std::filesystem::remove(dir.path() / "Audio" / "Music" / (std::string(name) + ".wav"));
    }
    store->setInt("Music", 0);
    store->setInt("Audio", 2);
    addCamera();
    frames(2);
    EXPECT_EQ(*Sound::bgMusicClip, tracks);
    EXPECT_NE(tracks[0], nullptr);
    EXPECT_EQ(Sound::isMusicOn, 0);
    EXPECT_EQ(Sound::isAudioOn, 2);
}

TEST_F(SoundFixture, MusicSwitchedOffStopsAtOnceAndResumesThroughTheStep) {
    Sound& sound = addCamera();
    frames(2);
    ASSERT_EQ(sounding(), "Audio/Music/Main");
    EXPECT_TRUE(sound.setMusicOn(false));
    EXPECT_EQ(sounding(), "");
    // The fallback of -5 is a value the switch does not write, so a key that was not stored cannot
    // pass for a 0 or a 1.
    EXPECT_EQ(store->getInt("Music", -5), 0);
    frames(5);
    EXPECT_EQ(sounding(), "") << "every step does nothing while the music is off";
    // Puts the theme on the source but must respect the switch, so the clip is set and nothing
    // sounds.
    sound.playMainMusic();
    EXPECT_EQ(sounding(), "") << "the return to the menu leaves the music off";
    EXPECT_EQ(source->clip(), sound.mainBGMusic);
    EXPECT_TRUE(sound.setMusicOn(true));
    EXPECT_EQ(sounding(), "") << "switching on starts nothing by itself";
    // The regular step finds the music on and the source silent, and starts the theme.
    frames(2);
    EXPECT_EQ(sounding(), "Audio/Music/Main");
    EXPECT_EQ(store->getInt("Music", -5), 1);
}

TEST_F(SoundFixture, TheSoundSwitchIsStored) {
    addCamera();
    frames(1);
    // Static, so it works without the component; it must update both the static and the store.
    EXPECT_TRUE(Sound::setAudioOn(false));
    EXPECT_EQ(Sound::isAudioOn, 0);
    EXPECT_EQ(store->getInt("Audio", -5), 0);
    EXPECT_TRUE(Sound::setAudioOn(true));
    EXPECT_EQ(Sound::isAudioOn, 1);
    EXPECT_EQ(store->getInt("Audio", -5), 1);
}

TEST_F(SoundFixture, PlayMainMusicPutsTheThemeBackAfterAGame) {
    Sound& sound = addCamera();
    frames(2);
    arriveAtLane();
    frames(2);
    ASSERT_EQ(sounding(), "Audio/Music/Game2");
    PlayControl::isGameStarted = false;
    // Called while the lane's track is still on the source. It has to bring back the clip and the
    // looping, which arriveAtLane switched off.
    sound.playMainMusic();
    UICore::isShowingUI = true;
    // 1.5 s, longer than one pass of the theme, so it can still be sounding only if it loops.
    frames(90);
    EXPECT_EQ(sounding(), "Audio/Music/Main");
    EXPECT_TRUE(source->loop());
}

TEST_F(SoundFixture, ARequestedTrackHoldsThePlaylistUntilItIsSeenPlaying) {
    Sound& sound = addCamera();
    frames(2);
    arriveAtLane();
    // The routine runs up to its first wait inside startRoutine, which is why the flag and the
    // clip can be checked before a frame has passed.
    sound.startRoutine(sound.loadAndPlayBgMusic("Audio/Music/Game3"));
    EXPECT_TRUE(sound.isBgMusicChanging);
    EXPECT_EQ(sounding(), "Audio/Music/Game3");
    frames(2);
    EXPECT_FALSE(sound.isBgMusicChanging);
    EXPECT_EQ(sounding(), "Audio/Music/Game3");
    // Game3 lasts 24 frames and 32 have now run, so the playlist is back and is 8 frames or fewer
    // into its next track. That is Game2, the entry after index 0: the request did not move the
    // playlist's index.
    frames(30);  // the requested track ends; the playlist goes on after it
    EXPECT_EQ(sounding(), "Audio/Music/Game2");
}

TEST_F(SoundFixture, AMissingRequestedTrackKeepsThePlaylistSilent) {
    Sound& sound = addCamera();
    frames(2);
    arriveAtLane();
    LogCapture log;
    sound.startRoutine(sound.loadAndPlayBgMusic("Audio/Music/Nowhere"));
    // A full second in which the playlist could have started a track. The flag is cleared only
    // once the requested track is seen playing, which cannot happen here, so the playlist stays
    // held.
    frames(60);
    EXPECT_TRUE(sound.isBgMusicChanging);
    EXPECT_EQ(sounding(), "");
}

TEST_F(SoundFixture, TheGeneratedMusicLoads) {
    // Must come before the component starts, or it would load the scratch files instead.
    Resources::clearAssetsFolder();  // the build's generated assets
    Sound& sound = addCamera();
    frames(1);
    EXPECT_NE(sound.mainBGMusic, nullptr);
    ASSERT_EQ(Sound::bgMusicClip->size(), 3u);
    for (const auto& clip : *Sound::bgMusicClip) {
        ASSERT_NE(clip, nullptr);
        // The scratch game tracks last at most 0.4 s, so this also shows that the clips did not
        // come from that folder.
        EXPECT_GT(clip->length(), 1.0f);
    }
}

}  // namespace
}  // namespace tenpin

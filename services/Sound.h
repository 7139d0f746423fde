#pragma once
// The music component on the "Camera" object, beside the audio source it plays on: the menu
// theme loops while the menu shows, and during a game the tracks of the playlist play one after
// the other, each once. It also owns the two sound switches, read from the preference store
// ("Music" and "Audio") when it starts; until then they are 0 (off). Exactly 1 means on.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tenpin {

class AudioClip;
class AudioSource;

class Sound : public Component {
  public:
    static int isMusicOn;
    static int isAudioOn;
    // The game tracks, built once per process by the first Sound to start, one entry per name
    // of its bgMusicName (nullptr for a track whose file is missing). Empty until then.
    static std::optional<std::vector<std::shared_ptr<AudioClip>>> bgMusicClip;
    // Index into bgMusicClip of the current game track; the game start draws it before every
    // game, and the playlist advances it before the first track plays.
    static int curBgMusicIdx;

    AudioSource* audioSource = nullptr;      // this object's source; found at start, not owned
    std::shared_ptr<AudioClip> mainBGMusic;  // the menu theme; loaded at start unless set
    // The game tracks' resource names below "Audio/Music/" (the generated tracks by default).
    std::vector<std::string> bgMusicName{"Game1", "Game2", "Game3"};
    // A track asked for with loadAndPlayBgMusic during a game has not been seen playing yet;
    // holds back the playlist's advance.
    bool isBgMusicChanging = false;

    void start() override;
    // Menu: the source loops and plays; otherwise one step of the playlist. Nothing while the
    // music is off.
    void fixedUpdate() override;

    // One step of the game playlist: when the source is idle during a game (and no requested
    // track is pending), the next track starts, wrapping after the last name.
    void bgMusicPlayEvent();
    // Plays the clip at resource `fileName` on the source, holding back the playlist until it
    // is seen playing when a game is running; resumes once at the end of the frame.
    Routine loadAndPlayBgMusic(std::string fileName);
    // Puts the menu theme on the source and plays it while the music is on (the return to the
    // main menu); with the music off the theme waits on the source until it is switched on.
    void playMainMusic();

    // The options' switches: each sets its static to 1 or 0 and stores it ("Music", "Audio").
    // Switching the music off stops this source at once; switching it on starts nothing, the
    // next physics step resumes the music. Returns false when the value did not reach the store.
    bool setMusicOn(bool on);
    static bool setAudioOn(bool on);

    static constexpr const char* kMusicFolder = "Audio/Music/";
    static constexpr const char* kMainMusic = "Audio/Music/Main";
};

}  // namespace tenpin

/*
 * Keeps one audio source supplied with music, choosing on each physics step between the looping
 * menu theme and the game playlist. The start method has to run first, as it finds the source,
 * reads the switches and loads the clips. After that an idle source is the signal for the next
 * track, found by polling. The switches, track list and index are static and shared by all Sound
 * components, while the source, theme and pending flag belong to one.
 */
#include "services/Sound.h"

#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/prefs/Prefs.h"
#include "services/GameUtils.h"
#include "ui/UICore.h"

namespace tenpin {

int Sound::isMusicOn = 0;
int Sound::isAudioOn = 0;
std::optional<std::vector<std::shared_ptr<AudioClip>>> Sound::bgMusicClip;
int Sound::curBgMusicIdx = 0;

void Sound::start() {
    audioSource = getComponent<AudioSource>();
    isMusicOn = Prefs::getInt(DataController::musicKey.name, DataController::musicKey.defaultValue);
    isAudioOn = Prefs::getInt(DataController::audioKey.name, DataController::audioKey.defaultValue);
    if (!bgMusicClip) {
        bgMusicClip.emplace();
        for (const std::string& name : bgMusicName) {
            // A missing track still takes its slot as a null entry, which keeps clip indexes in
            // step with the names.
            bgMusicClip->push_back(GameUtils::loadMusicFileToVarClip(kMusicFolder + name));
        }
    }
    if (mainBGMusic == nullptr) {
        mainBGMusic = GameUtils::loadMusicFileToVarClip(kMainMusic);
    }
    if (audioSource != nullptr) {
        audioSource->setClip(mainBGMusic);
    }
}

void Sound::fixedUpdate() {
    if (isMusicOn != 1 || audioSource == nullptr) {
        return;
    }
    if (UICore::isShowingUI) {
        audioSource->setLoop(true);
        if (!audioSource->isPlaying()) {
            audioSource->play();
        }
        return;
    }
    bgMusicPlayEvent();
}

void Sound::bgMusicPlayEvent() {
    if (audioSource == nullptr) {
        return;
    }
    const bool playing = audioSource->isPlaying();
    if (!playing && PlayControl::isGameStarted && !isBgMusicChanging) {
        // The wrap is measured against the names; the clips were built from the first Sound's.
        const int count = static_cast<int>(bgMusicName.size());
        // The index moves before playing, so with three names a drawn 0 starts track 1 first, and
        // 2 wraps to 0. An empty list gives 0 here and leaves at the next check.
        curBgMusicIdx = curBgMusicIdx < count - 1 ? curBgMusicIdx + 1 : 0;
        if (count == 0 || !bgMusicClip || curBgMusicIdx >= static_cast<int>(bgMusicClip->size())) {
            return;  // no track to start
        }
        audioSource->setClip((*bgMusicClip)[static_cast<size_t>(curBgMusicIdx)]);
        audioSource->play();
    } else if (playing) {
        // Seeing the source play ends the hold, so the playlist may advance again once it falls
        // idle.
        isBgMusicChanging = false;
    }
}

Routine Sound::loadAndPlayBgMusic(std::string fileName) {
    if (PlayControl::isGameStarted) {
        isBgMusicChanging = true;
    }
    GameUtils::playSound(audioSource, fileName);
    co_await endOfFrame();
}

void Sound::playMainMusic() {
    if (audioSource == nullptr) {
        return;
    }
    audioSource->setClip(mainBGMusic);
    if (isMusicOn == 1) {
        audioSource->play();
    }
}

bool Sound::setMusicOn(bool on) {
    isMusicOn = on ? 1 : 0;
    if (!on && audioSource != nullptr) {
        audioSource->stop();
    }
    // The static and the source have already changed by now, so a failed write loses only the
    // stored value, not the switch for this run.
    return Prefs::setInt(DataController::musicKey.name, isMusicOn);
}

bool Sound::setAudioOn(bool on) {
    isAudioOn = on ? 1 : 0;
    return Prefs::setInt(DataController::audioKey.name, isAudioOn);
}

}  // namespace tenpin

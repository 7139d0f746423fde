#include "game/GameStatics.h"

#include "ads/googleAdManager.h"
#include "game/PlayControl.h"
#include "lane/CleanerAnimation.h"
#include "platform/services/Settings.h"
#include "services/GameUtils.h"
#include "services/Sound.h"
#include "ui/UICore.h"

namespace tenpin {

void resetGameStatics() {
    PlayControl::isGameStarted = false;
    PlayControl::isOverReseting = false;
    PlayControl::isGiveupGame = false;
    PlayControl::playerInfo.clear();
    PlayControl::shootParam = {};
    CleanerAnimation::cleanColum.clear();
    // The menu is up until the camera has glided to the lane: a game started on a fresh scene
    // waits for that glide.
    UICore::isShowScorePanel = false;
    UICore::isShowingUI = true;
    UICore::UICanvas = nullptr;
    Sound::isMusicOn = 0;
    Sound::isAudioOn = 0;
    Sound::curBgMusicIdx = 0;
    Sound::bgMusicClip.reset();
    // A probe still in flight never writes its result; the state goes back to no result.
    GameUtils::abandonNetProbe();
    GameUtils::probeTimeoutSeconds = GameUtils::kProbeTimeoutSeconds;
    GameUtils::testURL = Settings::get(Settings::kProbeUrl);
    googleAdManager::resetClassState();
}

}  // namespace tenpin

/*
 * Switches the game's screens by turning objects under one root on and off, addressed by path, and
 * carries a game from the menu through play to the result and back. The path helpers depend on the
 * root that start stores, so start has to run first. Button handlers change flags, and fixedUpdate
 * acts on them step by step, sliding the score panel and advancing the match search. The running
 * state is shared through static fields of PlayControl, GameUtils and DataController, while a
 * pause is kept here as a saved time scale.
 */
#include "ui/UICore.h"

#include <cstdio>
#include <string>

#include "ads/googleAdManager.h"
#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Localization.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "presentation/TextAnimation.h"
#include "services/GameUtils.h"
#include "services/Sound.h"

namespace tenpin {

// The side the score panel should move to. showScorePanel flips it and slideScorePanel does the
// moving over later steps.
bool UICore::isShowScorePanel = false;
// False stands for the camera being at the lane. In this file it is read for that and set back to
// true by backToMain.
bool UICore::isShowingUI = true;
// Null until start runs; the lookups below test for that instead of assuming a root.
Transform* UICore::UICanvas = nullptr;

namespace {

// An object under the user-interface root by its path; a missing one is logged.
GameObject* uiObject(const std::string& path) {
    // A root that is not set yet and a wrong path both end in the same log line, so an error here
    // early on may just mean start has not run.
    Transform* t = UICore::UICanvas != nullptr ? UICore::UICanvas->find(path) : nullptr;
    if (t == nullptr) {
        Log::error("UICore: \"" + path + "\" is not found!");
        return nullptr;
    }
    return &t->gameObject();
}

void show(const std::string& path, bool visible) {
    if (GameObject* obj = uiObject(path)) {
        obj->setActive(visible);
    }
}

void write(const std::string& path, const std::string& text) {
    if (GameObject* obj = uiObject(path)) {
        // An object that exists but has no Text is left alone without a log entry; a missing
        // object is logged by uiObject.
        if (auto* label = obj->getComponent<Text>()) {
            label->setText(text);
        }
    }
}

void tint(const std::string& path, const Vector4& color) {
    if (GameObject* obj = uiObject(path)) {
        if (auto* picture = obj->getComponent<Image>()) {
            picture->setColor(color);
        }
    }
}

int valueOf(const std::map<std::string, int>& statistic, const char* key) {
    const auto it = statistic.find(key);
    // A key absent from the statistics counts as a score of 0.
    return it == statistic.end() ? 0 : it->second;
}

// May return null after logging, so callers test the result before use.
PlayControl* gameController() {
    GameObject* ball = GameObject::find("BowlingBall");
    PlayControl* pc = ball != nullptr ? ball->getComponent<PlayControl>() : nullptr;
    if (pc == nullptr) {
        Log::error("UICore: \"BowlingBall\" with its game controller is not found!");
    }
    return pc;
}

// The label does not follow the balance by itself; call this after each change made through
// DataController::setCoins.
void showCoins() {
    write("MainMenu/BottomMenu/Coins/Text", std::to_string(DataController::getCoins()));
}

// The colour pulse of the matching screen's label.
TextAnimation* infoPulse() {
    GameObject* info = uiObject("MatchUI/Info");
    return info != nullptr ? info->getComponent<TextAnimation>() : nullptr;
}

// The music component on "Camera"; a missing one is logged.
Sound* cameraSound() {
    GameObject* camera = GameObject::find("Camera");
    Sound* music = camera != nullptr ? camera->getComponent<Sound>() : nullptr;
    if (music == nullptr) {
        Log::error("UICore: \"Camera\" with its music component is not found!");
    }
    return music;
}

void stopAudioOn(GameObject* obj) {
    if (obj == nullptr) {
        return;
    }
    if (auto* source = obj->getComponent<AudioSource>()) {
        source->stop();
    }
}

}  // namespace

void UICore::start() {
    // Taken before any slide has moved the panel, because slideScorePanel and backToMain both use
    // it as the resting place.
    if (scorePanel != nullptr) {
        scorePanelStartPos = scorePanel->transform().localPosition();
    }
    // Must precede showCoins and showSaveNotice, which find their objects through this root.
    UICanvas = &transform();
    showCoins();
    DataController::loadAllData();
    showSaveNotice();
}

// Runs at start and on each return to the menu: the first call that finds a saving problem shows
// the notice, and the next call takes it down again.
void UICore::showSaveNotice() {
    if (saveNoticeShown_) {
        show("MainMenu/SaveNotice", false);  // said once; the log keeps saying it
        return;
    }
    const PreferenceStore::SaveState state = Prefs::saveState();
    if (state == PreferenceStore::SaveState::Saving) {
        // Leaves saveNoticeShown_ unset, so a problem that begins later is still reported on a
        // later return to the menu.
        return;
    }
    saveNoticeShown_ = true;
    write("MainMenu/SaveNotice/Text",
          Localization::translate(state == PreferenceStore::SaveState::InUse ? "SaveInUse"
                                                                             : "SaveFailing"));
    show("MainMenu/SaveNotice", true);
}

void UICore::fixedUpdate() {
    if (PlayControl::isGameStarted) {
        slideScorePanel();
    }
    if (multiPlayerLinking) {
        matchingStep();
    }
}

// Moves the panel a fraction of the remaining distance per step, so it starts fast and settles
// gently. With t at 0.1 and 100 units to go, the first step covers 10 and the second 9.
void UICore::slideScorePanel() {
    if (scorePanel == nullptr) {
        return;
    }
    Transform& panel = scorePanel->transform();
    curScorePos = panel.localPosition();
    const Vector3* target = nullptr;
    // Only y decides whether a move is still due, but the step below interpolates the whole
    // vector, so x and z of the target count too.
    if (isShowScorePanel && curScorePos.y > endMovePos.y) {
        target = &endMovePos;
    } else if (!isShowScorePanel && curScorePos.y < scorePanelStartPos.y) {
        target = &scorePanelStartPos;
    }
    if (target == nullptr) {
        return;
    }
    // The clamp keeps a long step from carrying the panel past its target; at 1 it lands exactly
    // on it.
    const float t = math::clamp01(UIAnimateSpeed * Time::deltaTime());
    panel.setLocalPosition(curScorePos + (*target - curScorePos) * t);
}

// Polled while multiPlayerLinking is set. It waits for the probe to report through
// GameUtils::isLinkingNet, then counts down a random delay, and finally starts the two-player
// game.
void UICore::matchingStep() {
    if (GameUtils::isLinkingNet == 2) {
        if (GameUtils::netState == 1) {
            multiPlayerEnterTime = Random::range(7.0f, 10.0f);
        } else {
            write("MatchUI/Info", Localization::translate("NetOffInfo"));
            if (auto* pulse = infoPulse()) {
                pulse->startColor = pulse->warningColor;
            }
            show("MatchUI/warningIcon", true);
            show("MatchUI/Spinner", false);  // the search has stopped
        }
        // Consumes the probe's result. Left at 2, the branch above would draw a new delay on every
        // step and the countdown would never finish.
        GameUtils::isLinkingNet = 0;
    }
    // Offline, the step stops here with multiPlayerLinking still set, so the match screen stays up
    // with its warning until backToMain abandons the search.
    if (GameUtils::netState != 1) {
        return;
    }
    if (multiPlayerEnterTime > 0.0f) {
        multiPlayerEnterTime -= Time::deltaTime();
        // The step that takes the delay to zero or below also returns; the game starts on the
        // following one.
        return;
    }
    multiPlayerEnterTime = 0.0f;
    // Cleared so that fixedUpdate stops calling this step and the game is set up, and its fee
    // charged, just once.
    multiPlayerLinking = false;
    GameUtils::netState = 0;
    show("MatchUI", false);
    hideMainMenu(true);
    initPlayerInfo(2);
    // Set after initPlayerInfo has passed the players to the controller, since this flag opens the
    // game to input.
    PlayControl::isGameStarted = true;
    DataController::recordMultiPlayerModeNum();
    show("WaitingReadyInfo", true);
}

// Toggles the panel and works out its lowered position afresh from the current screen size and
// safe area.
void UICore::showScorePanel() {
    float panelHeight = 0.0f;
    if (scorePanel == nullptr) {
        Log::error("UICore: no score panel to show");
    } else if (const auto* rect = scorePanel->getComponent<RectTransform>()) {
        panelHeight = rect->size().y;
    }
    const float screenHeight = static_cast<float>(Screen::height());
    const ScreenRect safe = Screen::safeArea();
    // The share of the screen lying beyond the safe area's y plus height, applied to the panel's
    // height. With a screen of 2000, a safe area ending at 1900 and a panel 400 high, that is 0.05
    // * 400, so y becomes -20. Without a measurable panel the height stays 0 and so does the
    // offset.
    endMovePos.y = 0.0f - ((screenHeight - (safe.y + safe.height)) / screenHeight) * panelHeight;
    isShowScorePanel = !isShowScorePanel;
}

// ---- game start ----------------------------------------------------------------------------

void UICore::startSingleGame() {
    hideMainMenu(true);
    initPlayerInfo(1);
    PlayControl::isGameStarted = true;
    show("WaitingReadyInfo", true);
}

void UICore::startMultiGame() {
    // The fee is checked here but taken in initPlayerInfo once a match is made, so leaving the
    // search early costs nothing.
    if (DataController::coins < kMatchFee) {
        showCoinsInfo();
        return;
    }
    show("MainMenu", false);
    // An earlier search may have ended offline, so the icon, spinner, text and pulse colour that
    // matchingStep changed are put back first.
    show("MatchUI/warningIcon", false);
    show("MatchUI/Spinner", true);
    write("MatchUI/Info", Localization::translate("MATCHING"));
    if (auto* pulse = infoPulse()) {
        pulse->startColor = pulse->endColor;
        // The pulse runs from the end colour at full opacity, replacing the warning colour an
        // offline result leaves in startColor.
        pulse->startColor.w = 1.0f;
    }
    show("MatchUI", true);
    // Set before the probe starts, so matchingStep is already polling when the result arrives.
    multiPlayerLinking = true;
    if (googleAdManager::THIS != nullptr) {
        googleAdManager::THIS->ShowAdByType(3);  // the banner
    }
    GameUtils::abandonNetProbe();  // nothing an earlier probe says may count for this one
    GameUtils::startNetProbe(*this);
}

void UICore::showCoinsInfo() {
    show("InfoDialog", true);
    GameObject* content = uiObject("InfoDialog/InfoContent");
    auto* rect = content != nullptr ? content->getComponent<RectTransform>() : nullptr;
    if (rect == nullptr) {
        return;
    }
    // The content's height depends on its text, so the layout is rebuilt now; otherwise the size
    // read below could be out of date.
    LayoutRebuilder::forceRebuildLayoutImmediate(*rect);
    const float h = rect->size().y;
    // Moves the buttons down as the text grows: a height of 150 gives -96, and 260 gives -96 - 60
    // = -156.
    const float y = h < 186.0f ? -96.0f : -96.0f - (h - 200.0f);
    for (const char* name : {"InfoDialog/BackToMain", "InfoDialog/RewardVideoBtn"}) {
        if (GameObject* button = uiObject(name)) {
            Vector3 p = button->transform().localPosition();
            p.y = y;
            button->transform().setLocalPosition(p);
        }
    }
}

void UICore::hideMainMenu(bool isHideTitle) {
    if (isHideTitle) {
        show("Title", false);
    }
    show("MainMenu", false);
    if (scorePanel != nullptr) {
        scorePanel->setActive(true);
    }
    show("ExitBtn", true);
}

// Builds the player list and hands it to the controller. A playMode of 2 adds the rival and
// charges the fee; the length of the list later tells showGameOver which result layout to use.
void UICore::initPlayerInfo(int playMode) {
    PlayControl::playerInfo.clear();
    PlayControl::playerInfo.push_back("You");
    write("ScorePanel/playerName/Text", "You");
    if (playMode == 2) {
        PlayControl::playerInfo.push_back("Player 2");
        // setCoins takes a change, not a new balance, so the negative amount is a charge.
        DataController::setCoins(-kMatchFee);
        showCoins();
    }
    Sound::curBgMusicIdx = Random::range(0, 3);
    if (PlayControl* pc = gameController()) {
        pc->initGame(PlayControl::playerInfo);
    }
}

// ---- game over and the ways back -----------------------------------------------------------

void UICore::showGameOver(const std::map<std::string, int>& statistic) {
    if (googleAdManager::THIS != nullptr) {
        googleAdManager::THIS->ShowAdByType(1);  // the interstitial, else the banner
    }
    show("ScorePanel", false);
    show("Title", true);
    show("GameOver", true);
    const int yours = valueOf(statistic, "yourScore");
    // More than one name means a two-player game, as set up by initPlayerInfo.
    if (PlayControl::playerInfo.size() > 1) {
        const int rival = valueOf(statistic, "rivalScore");
        if (yours > rival) {
            write("GameOver/Title", "YOU ARE WINNER");
            // Has to be settled before the reward labels are written and the payment is made
            // further down. A loss sets no bonus here.
            DataController::winnerBonus = 400;
            DataController::multiPlayerModeWinNum =
                DataController::saturatingAdd(DataController::multiPlayerModeWinNum, 1);
            DataController::saveStatisticsData();
        } else if (yours < rival) {
            write("GameOver/Title", "YOU ARE LOST");
        } else {
            write("GameOver/Title", "IT IS A TIE");
            DataController::winnerBonus = 100;
        }
        show("GameOver/HighestScoreTitle", false);
        show("GameOver/HighestScore", false);
        show("GameOver/RivalScoreTitle", true);
        show("GameOver/RivalScore", true);
        write("GameOver/RivalScore", std::to_string(rival));
    } else {
        write("GameOver/Title", "GAME OVER");
        show("GameOver/HighestScoreTitle", true);
        write("GameOver/HighestScore", std::to_string(DataController::getHighestScore()));
        show("GameOver/HighestScore", true);
        show("GameOver/RivalScoreTitle", false);
        show("GameOver/RivalScore", false);
    }
    write("GameOver/YourScore", std::to_string(yours));
    write("GameOver/RewardUI/StrikeReward", std::to_string(DataController::strikeReward));
    write("GameOver/RewardUI/WinnerBonus", std::to_string(DataController::winnerBonus));
    // Paid into the balance and stored (the balance saturates rather than wraps at the int
    // range).
    DataController::setCoins(DataController::strikeReward + DataController::winnerBonus);
    showCoins();
    // Follows the labels and the payment, which read DataController's reward values.
    DataController::resetData();
    show("WaitingReadyInfo", false);
}

// The common way back to the menu from the result, the match screen and a quit game. It does not
// clear PlayControl::isGameStarted; quitGameToMain does that before calling it.
void UICore::backToMain(bool isReloadBannerAd) {
    releaseHeldGame();  // the menu never stays frozen behind a closed quit dialog
    show("Title", true);
    show("MainMenu", true);
    for (const char* name :
         {"GameOver", "MatchUI", "OptionDialog", "InfoDialog", "StatisticsUI", "CommonInfoDialog",
          "ExitBtn", "ScorePanel", "HelpInfo", "GeneralInfoDialog", "WaitingReadyInfo"}) {
        show(name, false);
    }
    if (scorePanel != nullptr) {
        // Placed directly, because slideScorePanel runs only while a game is started.
        scorePanel->transform().setLocalPosition(scorePanelStartPos);
    }
    // The main music is restarted only when coming back from the lane, so closing a menu screen
    // does not start it over.
    if (!isShowingUI) {
        if (Sound* music = cameraSound()) {
            music->playMainMusic();
        }
        isShowingUI = true;
    }
    // A matching in progress (or left offline) is abandoned, and so is its probe: a late result
    // must not leave the next matching believing it is already online.
    if (multiPlayerLinking) {
        GameUtils::abandonNetProbe();
    }
    multiPlayerEnterTime = 0.0f;
    multiPlayerLinking = false;
    GameUtils::netState = 0;
    googleAdManager::HideBanner();
    if (isReloadBannerAd) {
        googleAdManager::RequestBanner();
    }
    showSaveNotice();
}

// Ends the running game before showing the menu. backToMain releases the hold as well, which does
// nothing the second time.
void UICore::quitGameToMain() {
    releaseHeldGame();
    PlayControl::isGameStarted = false;
    if (PlayControl* pc = gameController()) {
        pc->clearGameParam();
    }
    DataController::resetData();
    backToMain(false);
}

// Closes the dialog and undoes showQuitDialog. back also calls it for a dialog opened by
// showInfoDialog, where nothing is held and the time scale stays untouched.
void UICore::resumeGame() {
    show("CommonInfoDialog", false);
    releaseHeldGame();
    if (!isShowingUI) {
        PlayControl::isGameStarted = true;
    }
}

void UICore::showQuitDialog() {
    show("CommonInfoDialog", true);
    // A second call while held would save the time scale of 0 as the one to restore, and the game
    // would stay frozen after resuming.
    if (gameHeld_) {
        return;
    }
    // Everything that moves the game runs on the physics steps, which a time scale of 0 stops;
    // the pointer input runs only while the game is started. The flag is cleared only once the
    // camera is at the lane, the condition under which resumeGame sets it again.
    gameHeld_ = true;
    heldTimeScale_ = Time::timeScale();
    Time::setTimeScale(0.0f);
    if (!isShowingUI) {
        PlayControl::isGameStarted = false;
    }
}

void UICore::exitGame() {
    // gameHeld_ is tested too because showQuitDialog may already have cleared isGameStarted;
    // without it, a second exit would drop a paused game straight to the menu.
    if (PlayControl::isGameStarted || gameHeld_) {
        showQuitDialog();
    } else {
        backToMain(true);
    }
}

// Handles one back press by closing the topmost screen. True means the press was used; false means
// there was nothing here to close.
bool UICore::back() {
    const auto isOpen = [](const char* path) {
        // Looks up the path directly rather than through uiObject, so a screen absent from the
        // scene counts as closed without a log entry.
        Transform* t = UICanvas != nullptr ? UICanvas->find(path) : nullptr;
        return t != nullptr && t->gameObject().activeSelf();
    };
    // Topmost first, in the order the screens are drawn.
    if (isOpen("GeneralInfoDialog")) {
        show("GeneralInfoDialog", false);
    } else if (isOpen("CommonInfoDialog")) {
        resumeGame();
    } else if (isOpen("InfoDialog") || isOpen("OptionDialog") || isOpen("StatisticsUI")) {
        for (const char* name : {"InfoDialog", "OptionDialog", "StatisticsUI"}) {
            if (isOpen(name)) {
                show(name, false);
                // One press closes one dialog, even if several are open.
                break;
            }
        }
    } else if (isOpen("MatchUI")) {
        // Also cancels the search, since backToMain abandons the probe and clears the matching
        // state.
        backToMain(false);
    } else if (isOpen("GameOver")) {
        backToMain(true);
    } else if (PlayControl::isGameStarted || gameHeld_) {
        showQuitDialog();
    } else {
        return false;
    }
    return true;
}

// Does nothing unless the game is held, so callers need not check first. It restores the scale
// saved by showQuitDialog rather than assuming 1.
void UICore::releaseHeldGame() {
    if (!gameHeld_) {
        return;
    }
    gameHeld_ = false;
    Time::setTimeScale(heldTimeScale_);
}

// ---- options, statistics, dialogs, store links ---------------------------------------------

void UICore::showOptionUI() {
    // The colours are set from the current switches each time, before the dialog appears.
    tint("OptionDialog/MusicSwitchBtn", Sound::isMusicOn == 1 ? activeBtnColor : disableBtnColor);
    tint("OptionDialog/AudioSwitchBtn", Sound::isAudioOn == 1 ? activeBtnColor : disableBtnColor);
    show("OptionDialog", true);
}

void UICore::setMusic() {
    const int on = Sound::isMusicOn == 1 ? 0 : 1;
    if (Sound* music = cameraSound()) {
        music->setMusicOn(on == 1);  // stored; switched off, the music stops at once
    } else {
        // Without the music component the switch is still applied and stored here, under the same
        // key DataController uses.
        Sound::isMusicOn = on;
        Prefs::setInt(DataController::musicKey.name, on);
        if (on == 0) {
            // The camera may exist and have an AudioSource even though its Sound component was not
            // found.
            stopAudioOn(GameObject::find("Camera"));
        }
    }
    tint("OptionDialog/MusicSwitchBtn", on == 1 ? activeBtnColor : disableBtnColor);
}

// The new setting goes through a static call, so unlike setMusic it needs no component. Switching
// off also silences effects already playing.
void UICore::setAudio() {
    const int on = Sound::isAudioOn == 1 ? 0 : 1;
    Sound::setAudioOn(on == 1);
    tint("OptionDialog/AudioSwitchBtn", on == 1 ? activeBtnColor : disableBtnColor);
    if (on == 0) {
        // The root's own source (if the scene gives it one) and the ball's, which plays the
        // game's sound effects.
        stopAudioOn(&gameObject());
        stopAudioOn(GameObject::find("BowlingBall"));
    }
}

// Takes a ratio, not a percentage: 0.375 becomes "37.50%". The doubled percent sign in the format
// prints one.
std::string UICore::formatPercent(float ratio) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f%%", static_cast<double>(ratio) * 100.0);
    return buffer;
}

void UICore::showStatisticsData() {
    const auto line = [](const char* term, int value) {
        return Localization::translate(term) + ": " + std::to_string(value);
    };
    write("StatisticsUI/BestScore", line("BEST SCORE", DataController::bestScore));
    write("StatisticsUI/TotalStrike", line("TotalStrike", DataController::totalStrike));
    write("StatisticsUI/Turkey", line("BowlingTurkey", DataController::turkey));
    write("StatisticsUI/Average", line("AverageScore", DataController::averageScore));
    // Guards the division. With no two-player games recorded, the win rate label is left as it is.
    if (DataController::multiPlayerModePlayNum > 0) {
        // Both counts are converted first, because integer division would turn 3 wins in 8 games
        // into 0 instead of 0.375.
        const float rate = static_cast<float>(DataController::multiPlayerModeWinNum) /
                           static_cast<float>(DataController::multiPlayerModePlayNum);
        write("StatisticsUI/WinRate",
              Localization::translate("WinRate") + ": " + formatPercent(rate));
    }
    show("StatisticsUI", true);
}

// An empty message keeps the text already in the dialog. Unlike showQuitDialog, this does not
// pause the game.
void UICore::showInfoDialog(const std::string& msg) {
    if (!msg.empty()) {
        write("CommonInfoDialog/InfoContent", msg);
    }
    show("CommonInfoDialog", true);
}

void UICore::showHelpUI() {
    // Set before the start, so the value is in place while the game is being set up.
    DataController::needHelp = true;
    startSingleGame();
}

void UICore::showRewardVideoInfoUI() {
    // Reuses the coin dialog, which holds the reward video button.
    showCoinsInfo();
}

void UICore::showRewardVideo() {
    auto* ads = getComponent<googleAdManager>();
    // A missing ad component and a video that cannot be shown lead to the same dialog, so the
    // player gets an answer either way.
    if (ads == nullptr || !ads->ShowVideo()) {
        show("GeneralInfoDialog", true);
    }
}

void UICore::linkRateGameURL() {
    // The market scheme is handled by the store app on Android; the package id selects this game's
    // page.
    UrlOpener::open("market://details?id=" + Settings::get(Settings::kPackageId));
}

void UICore::showMoreGame() {
    // Same scheme, but the developer id opens the publisher's page instead of a single game.
    UrlOpener::open("market://dev?id=" + Settings::get(Settings::kDeveloperId));
}

}  // namespace tenpin

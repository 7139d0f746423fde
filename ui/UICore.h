#pragma once
// The menu and screen controller on the user-interface root: the main menu, the two ways into a
// game (a single game at once, a matched game after the matching wait), the result screen and
// the ways back, the options and statistics screens, the dialogs and the store links. The
// screens are scene objects found by path under the root and opened by activating them.
#include <map>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class GameObject;
class Transform;

class UICore : public Component {
  public:
    static bool isShowScorePanel;
    // The menu view is up. The camera transition clears it when the camera reaches the lane;
    // the return to the menu sets it again.
    static bool isShowingUI;
    static Transform* UICanvas;  // the user-interface root; set when the controller starts

    // The entry fee of a matched game, coins.
    static constexpr int kMatchFee = 200;

    float UIAnimateSpeed = 1.5f;       // speed factor of the score panel's slide
    GameObject* scorePanel = nullptr;  // the score sheet; the scene sets it
    Vector3 scorePanelStartPos{0.0f};  // its local position when hidden, read at start
    Vector3 endMovePos{0.0f};          // its local position when shown; y follows the safe area
    Vector3 curScorePos{0.0f};
    bool multiPlayerLinking = false;    // a matched game is being matched
    float multiPlayerEnterTime = 0.0f;  // seconds left before the matched game begins
    Vector4 activeBtnColor{0.0f};       // a switch that is on; the scene sets it
    Vector4 disableBtnColor{0.0f};      // a switch that is off; the scene sets it

    // Records the root and the panel's hidden place, shows the stored balance, loads the
    // player's numbers; tells the player when progress cannot be saved.
    void start() override;
    // During a game: slides the score panel toward its shown or hidden position. While
    // matching: takes the probe's result and counts down to the matched game.
    void fixedUpdate() override;
    // Places the shown position below the screen's top inset (a notch) and turns the slide
    // around: in when the panel is out, out when it is in.
    void showScorePanel();

    // ---- game start ------------------------------------------------------------------------
    void startSingleGame();
    // Refuses (the coins dialog) below the entry fee; otherwise opens the matching screen and
    // starts the connectivity probe. The fee is taken when the matched game begins.
    void startMultiGame();

    // ---- game over and the ways back -------------------------------------------------------
    // The result screen of a completed game: the result line, the scores, the rewards paid into
    // the coins, the reward accumulators cleared.
    static void showGameOver(const std::map<std::string, int>& statistic);
    // Back to the main menu from any screen; abandons a matching in progress (its probe too).
    // The first time progress cannot be saved, the menu says so.
    // `isReloadBannerAd` asks the ad manager for a fresh banner.
    void backToMain(bool isReloadBannerAd);
    // Gives up the running game: its strike reward is dropped, the lane cleared.
    void quitGameToMain();
    // Closes the quit dialog and, when a game is on the lane, lets it go on.
    void resumeGame();
    // Opens the quit dialog; a game on the lane holds still (no physics step, no input) until
    // resumeGame or quitGameToMain.
    void showQuitDialog();
    // Whether showQuitDialog holds a game still now.
    bool isGameHeld() const { return gameHeld_; }
    // The quit dialog when a game is running (or held); otherwise back to the main menu, as
    // from the result screen. The in-game exit button calls it.
    void exitGame();
    // The phone's back key: closes the screen on top (the quit dialog resumes the game, the
    // matching and result screens go back to the menu) or, during a game, opens the quit
    // dialog. False when only the main menu is up, so the caller may leave the app.
    bool back();

    // ---- options, statistics, dialogs, store links -----------------------------------------
    void showOptionUI();
    void setMusic();
    void setAudio();
    void showStatisticsData();
    // The quit dialog "CommonInfoDialog" with `msg` as its text; an empty `msg` keeps the text.
    void showInfoDialog(const std::string& msg);
    // A single game with the help overlay; no coins are taken.
    void showHelpUI();
    void showRewardVideoInfoUI();
    // A rewarded video when one is ready; otherwise "GeneralInfoDialog" says none is.
    void showRewardVideo();
    void linkRateGameURL();
    void showMoreGame();

    // "{0:P}": the ratio times 100 with two decimals and the percent sign ("66.67%").
    static std::string formatPercent(float ratio);

  private:
    void slideScorePanel();
    void matchingStep();
    void showCoinsInfo();
    void hideMainMenu(bool isHideTitle);
    void initPlayerInfo(int playMode);
    void releaseHeldGame();
    // Once a run, on the main menu: the notice that progress cannot be saved, when the store says
    // so (with the reason when another instance holds the data).
    void showSaveNotice();

    bool gameHeld_ = false;
    float heldTimeScale_ = 1.0f;  // restored when the held game goes on
    bool saveNoticeShown_ = false;
};

}  // namespace tenpin

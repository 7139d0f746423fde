#pragma once
// The menu shell under the interface root "UICanvas", wired to the menu controller: the title
// "Title", the main menu "MainMenu" (its coin balance "MainMenu/BottomMenu/Coins/Text", the
// inactive notice "MainMenu/SaveNotice" that progress cannot be saved), the
// matching screen "MatchUI", the options "OptionDialog", the statistics "StatisticsUI", the
// coins dialog "InfoDialog", the quit dialog "CommonInfoDialog" with the in-game "ExitBtn" that
// opens it, and the "no video" notice "GeneralInfoDialog". Laid out on the 1080 x 1920 reference
// canvas; everything but the title and the main menu starts inactive. Built after the score
// sheet and the result screen, so these screens are drawn over them.
namespace tenpin {

class Button;
class GameObject;
class Scene;
class UICore;

namespace scene {

// Borrowed: the scene owns the objects; every button calls `menu` and must not outlive it.
struct MenuButtons {
    Button* singleGame = nullptr;   // "MainMenu/SingleGameBtn": startSingleGame
    Button* multiGame = nullptr;    // "MainMenu/MultiGameBtn": startMultiGame
    Button* options = nullptr;      // "MainMenu/OptionBtn": showOptionUI
    Button* statistics = nullptr;   // "MainMenu/StatisticsBtn": showStatisticsData
    Button* help = nullptr;         // "MainMenu/HelpBtn": showHelpUI
    Button* freeCoins = nullptr;    // "MainMenu/BottomMenu/FreeCoinsBtn": showRewardVideoInfoUI
    Button* rate = nullptr;         // "MainMenu/BottomMenu/RateBtn": linkRateGameURL
    Button* moreGames = nullptr;    // "MainMenu/BottomMenu/MoreGameBtn": showMoreGame
    Button* matchBack = nullptr;    // "MatchUI/BackBtn": backToMain(false)
    Button* musicSwitch = nullptr;  // "OptionDialog/MusicSwitchBtn": setMusic
    Button* audioSwitch = nullptr;  // "OptionDialog/AudioSwitchBtn": setAudio
    Button* fastPinsetterSwitch = nullptr;  // "OptionDialog/FastPinsetterBtn"
    Button* replaySwitch = nullptr;         // "OptionDialog/StrikeReplayBtn"
    Button* celebrationsSwitch = nullptr;   // "OptionDialog/CelebrationsBtn"
    Button* readoutSwitch = nullptr;        // "OptionDialog/ShotReadoutBtn"
    Button* optionsClose = nullptr;         // "OptionDialog/CloseBtn"
    Button* statisticsClose = nullptr;      // "StatisticsUI/CloseBtn"
    Button* coinsBack = nullptr;            // "InfoDialog/BackToMain": backToMain(false)
    Button* rewardVideo = nullptr;          // "InfoDialog/RewardVideoBtn": showRewardVideo
    Button* exit = nullptr;                 // "ExitBtn": the quit dialog during a game
    Button* quit = nullptr;                 // "CommonInfoDialog/QuitBtn": quitGameToMain
    Button* resume = nullptr;               // "CommonInfoDialog/ResumeBtn": resumeGame
    Button* generalOk = nullptr;            // "GeneralInfoDialog/OkBtn"
};

// Builds the screens under `uiCanvas` (which has its layout rect already) and sets the menu
// controller's switch colours.
MenuButtons buildMenuScreens(Scene& scene, GameObject& uiCanvas, UICore& menu);

}  // namespace scene
}  // namespace tenpin

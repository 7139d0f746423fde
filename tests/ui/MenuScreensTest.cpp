// The menu shell on the game scene: the coins dialog's layout, the statistics, the switches,
// the rewarded-video and help entries, the way back to the menu, the quit dialog that holds a
// game still, and the back key.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Localization.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "services/Sound.h"
#include "tests/ui/MenuFixture.h"

namespace tenpin::test {
namespace {

// ---- the coins dialog ----------------------------------------------------------------------

struct ContentCase {
    const char* name;
    // The height the content's layout is made to reach, by way of its top padding.
    float height;
    // The local y expected of both buttons under that content.
    float buttonsY;
};

class CoinsDialogLayout : public MenuTest, public ::testing::WithParamInterface<ContentCase> {};

TEST_P(CoinsDialogLayout, TheButtonsSitUnderTheRebuiltContent) {
    // A content whose layout comes to the case's height: its message empty, its top padding
    // the height.
    GameObject* content = ui("InfoDialog/InfoContent");
    ASSERT_NE(content, nullptr);
    content->transform().find("Text")->gameObject().getComponent<Text>()->setText("");
    content->getComponent<VerticalLayoutGroup>()->setPadding({0, 0, GetParam().height, 0});
    // Only y may follow the content's height; x and z are kept here to be compared after the
    // click.
    const Vector3 backBefore = ui("InfoDialog/BackToMain")->transform().localPosition();
    click(buttons.freeCoins);  // showRewardVideoInfoUI: the same dialog
    EXPECT_TRUE(shown("InfoDialog"));
    // No frame runs between the click and this check, so the click itself must rebuild the layout.
    // The buttons are placed by the new height, and a stale one would put them wrong.
    EXPECT_FLOAT_EQ(content->getComponent<RectTransform>()->size().y, GetParam().height);
    for (const char* name : {"InfoDialog/BackToMain", "InfoDialog/RewardVideoBtn"}) {
        EXPECT_FLOAT_EQ(ui(name)->transform().localPosition().y, GetParam().buttonsY) << name;
    }
    const Vector3 back = ui("InfoDialog/BackToMain")->transform().localPosition();
    EXPECT_EQ(back.x, backBefore.x);
    EXPECT_EQ(back.z, backBefore.z);
}

// From 186 up the cases follow y = 104 - height: 186 gives -82, 200 gives -96 and 300 gives -196.
// Just below 186 the buttons stand at -96 instead, so the position jumps at the threshold, and the
// cases at 185.9 and 186 pin down which side it belongs to.
INSTANTIATE_TEST_SUITE_P(Heights, CoinsDialogLayout,
                         ::testing::Values(ContentCase{"JustBelow186", 185.9f, -96.0f},
                                           ContentCase{"Exactly186", 186.0f, -82.0f},
                                           ContentCase{"Exactly200", 200.0f, -96.0f},
                                           ContentCase{"Tall300", 300.0f, -196.0f}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MenuTest, TheCoinsDialogsBackButtonReturnsToTheMenu) {
    // Below the matching fee of 200, so the matched game's button opens the coins dialog.
    DataController::coins = 150;
    click(buttons.multiGame);
    ASSERT_TRUE(shown("InfoDialog"));
    click(buttons.coinsBack);
    EXPECT_FALSE(shown("InfoDialog"));
    EXPECT_TRUE(shown("MainMenu"));
}

// ---- statistics ----------------------------------------------------------------------------

TEST_F(MenuTest, StatisticsShowTheNumbersAndTwoWinsInThreeAsAPercentage) {
    // With no matched game played there is no ratio to show, and the label must keep whatever it
    // held before.
    const std::string untouched = text("StatisticsUI/WinRate");
    DataController::bestScore = 245;
    DataController::totalStrike = 31;
    DataController::turkey = 4;
    DataController::averageScore = 162;
    DataController::multiPlayerModePlayNum = 0;
    DataController::multiPlayerModeWinNum = 0;
    click(buttons.statistics);
    EXPECT_TRUE(shown("StatisticsUI"));
    EXPECT_EQ(text("StatisticsUI/BestScore"), Localization::translate("BEST SCORE") + ": 245");
    EXPECT_EQ(text("StatisticsUI/TotalStrike"), Localization::translate("TotalStrike") + ": 31");
    EXPECT_EQ(text("StatisticsUI/Turkey"), Localization::translate("BowlingTurkey") + ": 4");
    EXPECT_EQ(text("StatisticsUI/Average"), Localization::translate("AverageScore") + ": 162");
    EXPECT_EQ(text("StatisticsUI/WinRate"), untouched) << "no matched game played yet";

    DataController::multiPlayerModePlayNum = 3;
    DataController::multiPlayerModeWinNum = 2;
    // Called directly to refresh the screen that is already open. Two wins in three games are
    // 0.6667, shown as 66.67%.
    menu->showStatisticsData();
    EXPECT_EQ(text("StatisticsUI/WinRate"), Localization::translate("WinRate") + ": 66.67%");
}

// One more win on a full counter would overflow a signed int, so the count has to stay at INT_MAX,
// both in memory and in the store. The values go through the store and loadAllData, the way a
// saved file would bring them in.
TEST_F(MenuTest, AMatchedWinAtTheIntMaximumStaysThereAndTheWinRateStaysAHundredPercent) {
    // A player's file with every matched game won, at the int maximum.
    prefs.store().setInt("multiPlayerModeWinNum", INT_MAX);
    prefs.store().setInt("multiPlayerModePlayNum", INT_MAX);
    DataController::loadAllData();
    // Two names make this a matched result, and 150 against 120 makes it a win that is to be
    // counted.
    PlayControl::playerInfo = {"You", "Player 2"};
    UICore::showGameOver({{"yourScore", 150}, {"rivalScore", 120}});
    EXPECT_EQ(text("GameOver/Title"), "YOU ARE WINNER");
    EXPECT_EQ(DataController::multiPlayerModeWinNum, INT_MAX);
    EXPECT_EQ(prefs.store().getInt("multiPlayerModeWinNum", 0), INT_MAX);
    click(game.ui.gameOverBack);
    click(buttons.statistics);
    // Both counters stand at INT_MAX, so the ratio is 1.
    EXPECT_EQ(text("StatisticsUI/WinRate"), Localization::translate("WinRate") + ": 100.00%");
}

// The argument is a ratio from 0 to 1, not a percentage. An eighth gives 12.50%, which shows that
// trailing zeros are kept.
TEST(WinRateFormat, IsAHundredTimesTheRatioWithTwoDecimals) {
    EXPECT_EQ(UICore::formatPercent(2.0f / 3.0f), "66.67%");
    EXPECT_EQ(UICore::formatPercent(0.0f), "0.00%");
    EXPECT_EQ(UICore::formatPercent(1.0f), "100.00%");
    EXPECT_EQ(UICore::formatPercent(1.0f / 8.0f), "12.50%");
}

// ---- options -------------------------------------------------------------------------------

TEST_F(MenuTest, TheSwitchesFlipStoreAndColourAndMusicOffStopsAtOnce) {
    Sound::isMusicOn = 1;
    Sound::isAudioOn = 7;  // anything but 1 is off
    click(buttons.options);
    ASSERT_TRUE(shown("OptionDialog"));
    // Reads the colour afresh at each call, since every click may change it.
    const auto colour = [&](const char* path) { return ui(path)->getComponent<Image>()->color(); };
    EXPECT_EQ(colour("OptionDialog/MusicSwitchBtn"), menu->activeBtnColor);
    EXPECT_EQ(colour("OptionDialog/AudioSwitchBtn"), menu->disableBtnColor);

    auto* music = GameObject::find("Camera")->getComponent<AudioSource>();
    ASSERT_NE(music, nullptr);
    // Something has to be playing before the click, or the check that switching off stops the
    // music would pass for nothing.
    music->setClip(std::make_shared<AudioClip>("tone", 30.0f));
    music->play();
    click(buttons.musicSwitch);
    EXPECT_EQ(Sound::isMusicOn, 0);
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Prefs::getInt("Music", -1), 0);
    EXPECT_EQ(colour("OptionDialog/MusicSwitchBtn"), menu->disableBtnColor);
    EXPECT_FALSE(music->isPlaying());
    click(buttons.musicSwitch);
    EXPECT_EQ(Sound::isMusicOn, 1);
    EXPECT_EQ(Prefs::getInt("Music", -1), 1);
    EXPECT_EQ(colour("OptionDialog/MusicSwitchBtn"), menu->activeBtnColor);
    EXPECT_FALSE(music->isPlaying()) << "switching on starts nothing by itself";

    // Audio started at 7, which counts as off, so the first click must give exactly 1 and the
    // second 0. Flipping 7 as a plain truth value would give 0 first.
    click(buttons.audioSwitch);
    EXPECT_EQ(Sound::isAudioOn, 1);
    EXPECT_EQ(Prefs::getInt("Audio", -1), 1);
    EXPECT_EQ(colour("OptionDialog/AudioSwitchBtn"), menu->activeBtnColor);
    click(buttons.audioSwitch);
    EXPECT_EQ(Sound::isAudioOn, 0);
    EXPECT_EQ(Prefs::getInt("Audio", -1), 0);
    EXPECT_EQ(colour("OptionDialog/AudioSwitchBtn"), menu->disableBtnColor);

    click(buttons.optionsClose);
    EXPECT_FALSE(shown("OptionDialog"));
}

// ---- dialogs and entries -------------------------------------------------------------------

TEST_F(MenuTest, WithNoVideoLoadedTheNoticeShowsAndNothingIsPaid) {
    DataController::coins = 150;
    click(buttons.freeCoins);
    click(buttons.rewardVideo);
    EXPECT_TRUE(shown("GeneralInfoDialog"));
    EXPECT_EQ(DataController::coins, 150);
    click(buttons.generalOk);
    EXPECT_FALSE(shown("GeneralInfoDialog"));
}

TEST_F(MenuTest, InfoDialogKeepsItsTextForAnEmptyMessage) {
    menu->showInfoDialog("Hello");
    EXPECT_TRUE(shown("CommonInfoDialog"));
    EXPECT_EQ(text("CommonInfoDialog/InfoContent"), "Hello");
    // An empty message shows the dialog with the text it already has, so a caller that passes one
    // gets the previous message.
    menu->showInfoDialog("");
    EXPECT_EQ(text("CommonInfoDialog/InfoContent"), "Hello");
}

TEST_F(MenuTest, HelpStartsASingleGameWithTheOverlayAndTakesNoCoins) {
    // The balance is whatever the fresh store gave, so it is compared with itself and not with a
    // fixed number.
    const int coins = DataController::coins;
    click(buttons.help);
    EXPECT_TRUE(PlayControl::isGameStarted);
    EXPECT_EQ(PlayControl::playerInfo, std::vector<std::string>{"You"});
    EXPECT_TRUE(shown("HelpInfo"));
    EXPECT_EQ(DataController::coins, coins);
    EXPECT_FALSE(shown("MainMenu"));
    EXPECT_FALSE(shown("Title"));
}

// ---- the way back --------------------------------------------------------------------------

// Steps until the camera has reached the lane (it hands the screen to the game).
bool untilOnTheLane(MenuTest& t, const std::function<void(int)>& steps) {
    // At most 1500 steps, 30 s of game time at 0.02 s each. The stepping comes in as a function
    // because MenuTest::steps is protected and out of reach of a free function.
    for (int i = 0; i < 1500 && UICore::isShowingUI; ++i) {
        steps(1);
    }
    (void)t;
    // False means the steps ran out before the camera arrived, so callers assert on the result.
    return !UICore::isShowingUI;
}

TEST_F(MenuTest, TheResultScreensButtonBringsBackTheMenuAndItsMusic) {
    click(buttons.singleGame);
    ASSERT_TRUE(untilOnTheLane(*this, [this](int n) { steps(n); }));
    EXPECT_FALSE(shown("WaitingReadyInfo"));
    // The score panel is up for 20 steps, 0.4 s, before the game ends, so that the check of its
    // position below follows a real showing.
    menu->showScorePanel();
    steps(20);
    PlayControl::isGameStarted = false;  // the last frame is scored
    UICore::showGameOver({{"yourScore", 120}});
    ASSERT_TRUE(shown("GameOver"));

    click(game.ui.gameOverBack);
    EXPECT_TRUE(shown("Title"));
    EXPECT_TRUE(shown("MainMenu"));
    // Whatever was open before, going back leaves none of these screens up.
    for (const char* name :
         {"GameOver", "MatchUI", "OptionDialog", "InfoDialog", "StatisticsUI", "CommonInfoDialog",
          "ExitBtn", "ScorePanel", "HelpInfo", "GeneralInfoDialog", "WaitingReadyInfo"}) {
        EXPECT_FALSE(shown(name)) << name;
    }
    // The panel must be back at its starting place, ready for the next game to show it from there.
    EXPECT_EQ(game.ui.scorePanel->transform().localPosition(), menu->scorePanelStartPos);
    EXPECT_TRUE(UICore::isShowingUI);
    // The music is checked only when the camera carries a Sound component; without one this part
    // is passed over.
    if (auto* music = GameObject::find("Camera")->getComponent<Sound>()) {
        EXPECT_EQ(music->audioSource->clip(), music->mainBGMusic);
    }
}

// ---- the quit dialog -----------------------------------------------------------------------

TEST_F(MenuTest, TheQuitDialogHoldsTheGameStillUntilResumed) {
    click(buttons.singleGame);
    Transform& camera = GameObject::find("Camera")->transform();
    steps(5);  // the camera is gliding to the lane
    click(buttons.exit);
    ASSERT_TRUE(shown("CommonInfoDialog"));
    // Position and game time are taken after the dialog opens. Frames go on running during the
    // hold, yet neither may change, not even by a single step.
    const Vector3 held = camera.localPosition();
    const double time = Time::time();
    steps(60);
    EXPECT_EQ(camera.localPosition(), held);
    EXPECT_EQ(Time::time(), time);

    click(buttons.resume);
    EXPECT_FALSE(shown("CommonInfoDialog"));
    EXPECT_TRUE(PlayControl::isGameStarted);
    // Reaching the lane shows that the glide goes on after the resume and was not cancelled by the
    // hold.
    ASSERT_TRUE(untilOnTheLane(*this, [this](int n) { steps(n); }));

    // On the lane: the held game is not started, so no pointer input reaches it.
    click(buttons.exit);
    EXPECT_FALSE(PlayControl::isGameStarted);
    const Vector3 ball = GameObject::find("BowlingBall")->transform().position();
    steps(60);
    EXPECT_EQ(GameObject::find("BowlingBall")->transform().position(), ball);
    click(buttons.resume);
    EXPECT_TRUE(PlayControl::isGameStarted);
    // A time scale left at 0 would keep the resumed game frozen even though it counts as started.
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(MenuTest, QuittingDropsTheStrikeRewardAndReturnsToTheMenu) {
    DataController::coins = 500;
    click(buttons.singleGame);
    ASSERT_TRUE(untilOnTheLane(*this, [this](int n) { steps(n); }));
    // A reward still pending, not yet in the balance. Quitting must drop it, so the coins stay at
    // 500 and do not become 560.
    DataController::strikeReward = 60;
    click(buttons.exit);
    click(buttons.quit);
    EXPECT_FALSE(PlayControl::isGameStarted);
    // The give-up flag is still set right after the quit, while the lane has yet to reset.
    EXPECT_TRUE(PlayControl::isGiveupGame);
    EXPECT_EQ(DataController::strikeReward, 0);
    EXPECT_EQ(DataController::coins, 500);
    // The quit dialog had stopped game time; it has to run again here, since the lane's reset
    // needs it.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_TRUE(UICore::isShowingUI);
    steps(10);  // the lane resets without a turn; the menu stays
    EXPECT_FALSE(PlayControl::isGameStarted);
}

// ---- the back key --------------------------------------------------------------------------

TEST_F(MenuTest, BackClosesTheTopScreenOpensTheQuitDialogInAGameAndLeavesFromTheMenu) {
    // False tells the caller that there was nothing to close, which is its cue to leave; true
    // means the key was used up.
    EXPECT_FALSE(menu->back()) << "only the menu is up";
    click(buttons.options);
    EXPECT_TRUE(menu->back());
    EXPECT_FALSE(shown("OptionDialog"));
    click(buttons.statistics);
    // Opened over the statistics, so two screens are up and the order of closing can be seen.
    menu->showRewardVideoInfoUI();
    EXPECT_TRUE(menu->back());
    EXPECT_FALSE(shown("InfoDialog"));
    EXPECT_TRUE(shown("StatisticsUI")) << "one screen at a time, the top one first";
    EXPECT_TRUE(menu->back());
    EXPECT_FALSE(shown("StatisticsUI"));

    click(buttons.singleGame);
    // In a running game with no dialog open, the key opens the quit dialog and holds the game; it
    // does not quit.
    EXPECT_TRUE(menu->back());
    EXPECT_TRUE(shown("CommonInfoDialog"));
    EXPECT_TRUE(menu->isGameHeld());
    // With the quit dialog up, the key acts as resume: the dialog closes, the hold ends and the
    // game counts as started again.
    EXPECT_TRUE(menu->back());
    EXPECT_FALSE(shown("CommonInfoDialog"));
    EXPECT_FALSE(menu->isGameHeld());
    EXPECT_TRUE(PlayControl::isGameStarted);
}

}  // namespace
}  // namespace tenpin::test

// A matched game from the menu's button: the entry fee, the matching wait on a real probe
// against a loopback server (online, offline, a second attempt), and a probe abandoned by going
// back from the matching screen.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Random.h"
#include "platform/services/Localization.h"
#include "presentation/TextAnimation.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/ui/MenuFixture.h"

namespace tenpin::test {
namespace {

using namespace std::chrono_literals;

// Drives a matched game from the menu's button, with the connectivity probe pointed at a loopback
// server. Each test sets the probe address and the coins before the click, because the click
// itself checks the balance and sends the probe. GameUtils::isLinkingNet is the shared state: 1
// while the probe is out, 2 once its result is in, 0 after the menu controller has taken it. An
// online result sets the countdown menu->multiPlayerEnterTime, and the game begins when that has
// run out.
class MatchingTest : public MenuTest {
  protected:
    void probeAt(const std::string& url) { Settings::set(Settings::kProbeUrl, url); }
    TextAnimation& infoPulse() { return *ui("MatchUI/Info")->getComponent<TextAnimation>(); }
    // Frames until the menu controller has taken the probe's result.
    void untilResultTaken() {
        // The value 2 lasts only until the controller's next step, so the wait stops on it and the
        // single step below consumes it. A failed ASSERT here returns from this helper only; the
        // calling test goes on.
        ASSERT_TRUE(runFramesUntil(rt, [] { return GameUtils::isLinkingNet == 2; }));
        steps(1);
        ASSERT_EQ(GameUtils::isLinkingNet, 0);
    }
};

struct FeeCase {
    const char* name;
    int coins;
    bool matches;
};

class MatchingFee : public MatchingTest, public ::testing::WithParamInterface<FeeCase> {};

// All checks follow the click with no frame in between, so the probe's outcome plays no part. The
// fee is compared inclusively: 199 coins open the dialog, exactly 200 start the matching.
TEST_P(MatchingFee, BelowTheFeeTheCoinsDialogShowsInsteadOfTheMatching) {
    probeAt(LoopbackServer::refusingUrl());
    DataController::coins = GetParam().coins;
    click(buttons.multiGame);
    EXPECT_EQ(menu->multiPlayerLinking, GetParam().matches);
    EXPECT_EQ(shown("MatchUI"), GetParam().matches);
    EXPECT_EQ(shown("InfoDialog"), !GetParam().matches);
    EXPECT_EQ(shown("MainMenu"), !GetParam().matches);
    EXPECT_TRUE(shown("Title"));
    EXPECT_EQ(DataController::coins, GetParam().coins) << "no coins are taken by the matching";
    EXPECT_EQ(GameUtils::isLinkingNet, GetParam().matches ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Coins, MatchingFee,
                         ::testing::Values(FeeCase{"OneShort", 199, false},
                                           FeeCase{"Exactly", 200, true},
                                           FeeCase{"Plenty", 2000, true}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(MatchingTest, OnlineTheMatchedGameBeginsSevenToTenSecondsAfterTheResult) {
    LoopbackServer server(LoopbackServer::status(200, "OK"));
    probeAt(server.url());
    // A fixed seed keeps the random sequence the same from run to run.
    Random::seed(7);
    DataController::coins = 200;
    const int played = DataController::multiPlayerModePlayNum;
    click(buttons.multiGame);
    EXPECT_EQ(text("MatchUI/Info"), Localization::translate("MATCHING"));
    untilResultTaken();
    // The step that took the result has already counted 0.02 s down. A reading of 6.98 therefore
    // means a wait of 7.00 s was set.
    const float wait = menu->multiPlayerEnterTime + 0.02f;  // the result's step counted too
    EXPECT_GE(wait, 7.0f);
    EXPECT_LE(wait, 10.0f + 0.02f);
    EXPECT_EQ(DataController::coins, 200) << "the fee waits for the game";
    const double from = Time::time();  // the end of the result's step
    // The guard allows 600 steps, 12 s of game time, which is more than the longest wait of 10 s,
    // so a game that never begins fails the assert instead of hanging the test.
    int guard = 0;
    while (!PlayControl::isGameStarted && guard++ < 600) {
        steps(1);
    }
    ASSERT_TRUE(PlayControl::isGameStarted);
    // The countdown runs out within a step, and the game begins on the step after.
    EXPECT_GE(Time::time() - from, wait - 1e-3);
    // With a wait of 7.00 s, 6.98 s is left at `from`: 349 steps use it up and the 350th begins
    // the game, 7.00 s on. A rounding remainder can cost one more step, hence the extra 0.02.
    EXPECT_LE(Time::time() - from, wait + 0.02 + 1e-3);
    EXPECT_EQ(PlayControl::playerInfo, (std::vector<std::string>{"You", "Player 2"}));
    // The fee of 200 is taken only when the game begins, which empties the balance.
    EXPECT_EQ(DataController::coins, 0);
    EXPECT_EQ(text("MainMenu/BottomMenu/Coins/Text"), "0");
    EXPECT_EQ(DataController::multiPlayerModePlayNum, played + 1);
    // The count must reach the preference store as well as memory.
    EXPECT_EQ(Prefs::getInt("multiPlayerModePlayNum", 0), played + 1);
    EXPECT_FALSE(menu->multiPlayerLinking);
    EXPECT_EQ(GameUtils::netState, 0);
    EXPECT_FALSE(shown("MatchUI"));
    EXPECT_FALSE(shown("Title"));
    EXPECT_TRUE(shown("ScorePanel"));
    EXPECT_TRUE(shown("ExitBtn"));
    EXPECT_TRUE(shown("WaitingReadyInfo"));
    EXPECT_EQ(text("ScorePanel/playerName/Text"), "You");
}

TEST_F(MatchingTest, OfflineWarnsAndNeverStartsAndASecondAttemptStartsClean) {
    probeAt(LoopbackServer::refusingUrl());
    DataController::coins = 200;
    click(buttons.multiGame);
    untilResultTaken();
    EXPECT_EQ(text("MatchUI/Info"), Localization::translate("NetOffInfo"));
    EXPECT_EQ(infoPulse().startColor, infoPulse().warningColor);
    EXPECT_TRUE(shown("MatchUI/warningIcon"));
    EXPECT_FALSE(shown("MatchUI/Spinner")) << "the warning takes the spinner's place";
    steps(600);  // longer than any wait
    EXPECT_FALSE(PlayControl::isGameStarted);
    EXPECT_TRUE(menu->multiPlayerLinking) << "the warning stays up until the player goes back";
    EXPECT_EQ(DataController::coins, 200);

    click(ui("MatchUI/BackBtn")->getComponent<Button>());
    EXPECT_TRUE(shown("MainMenu"));
    EXPECT_FALSE(shown("MatchUI"));
    EXPECT_FALSE(menu->multiPlayerLinking);

    LoopbackServer server(LoopbackServer::status(200, "OK"));
    probeAt(server.url());
    click(buttons.multiGame);
    EXPECT_EQ(text("MatchUI/Info"), Localization::translate("MATCHING"));
    // The normal pulse starts at its end colour with full alpha, so the expected start is derived
    // from endColor.
    Vector4 normal = infoPulse().endColor;
    normal.w = 1.0f;
    EXPECT_EQ(infoPulse().startColor, normal);
    EXPECT_FALSE(shown("MatchUI/warningIcon"));
    EXPECT_TRUE(shown("MatchUI/Spinner"));
    untilResultTaken();
    // The shortest wait, 7 s, less the step already counted leaves 6.98; the bound of 6.9 leaves
    // room for rounding.
    EXPECT_GT(menu->multiPlayerEnterTime, 6.9f) << "online this time";
}

TEST_F(MatchingTest, AProbeLeftBehindByGoingBackCannotStartTheNextMatchingAtOnce) {
    // The first probe answers "online", but only after the player has gone back.
    LoopbackServer late(LoopbackServer::status(200, "OK"), 300ms);
    probeAt(late.url());
    DataController::coins = 400;
    click(buttons.multiGame);
    // Two steps take far less real time than the server's 300 ms delay, so the player goes back
    // while the probe is still out.
    steps(2);
    click(buttons.matchBack);
    EXPECT_EQ(GameUtils::isLinkingNet, 0);
    // The server's delay runs in real time, so this wait uses the steady clock and not game time.
    // Frames keep running throughout, which gives the late answer every chance to be taken.
    const auto end = std::chrono::steady_clock::now() + 800ms;
    while (std::chrono::steady_clock::now() < end) {
        rt.frame(1.0f / 60.0f);
        std::this_thread::sleep_for(5ms);
    }
    EXPECT_EQ(GameUtils::netState, 0) << "the late result is discarded";
    EXPECT_EQ(GameUtils::isLinkingNet, 0);

    // The second probe never answers: no game may begin on the first one's word.
    LoopbackServer silent("");
    probeAt(silent.url());
    click(buttons.multiGame);
    // With the matching on, netState at 1 and the countdown at 0, one step is enough to begin a
    // game. A leftover online result would therefore show within these 30 steps.
    steps(30);
    EXPECT_FALSE(PlayControl::isGameStarted);
    EXPECT_TRUE(menu->multiPlayerLinking);
    EXPECT_EQ(DataController::coins, 400);
}

TEST_F(MatchingTest, GoingBackDuringTheWaitEndsIt) {
    LoopbackServer server(LoopbackServer::status(200, "OK"));
    probeAt(server.url());
    DataController::coins = 200;
    click(buttons.multiGame);
    untilResultTaken();
    ASSERT_GT(menu->multiPlayerEnterTime, 0.0f);
    click(buttons.matchBack);
    // Going back clears the countdown at once; the 600 steps below outlast the longest wait, to
    // show that nothing restarts it.
    EXPECT_EQ(menu->multiPlayerEnterTime, 0.0f);
    steps(600);
    EXPECT_FALSE(PlayControl::isGameStarted);
    EXPECT_EQ(DataController::coins, 200);
}

}  // namespace
}  // namespace tenpin::test

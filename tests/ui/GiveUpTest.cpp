// Giving up a game from the quit dialog at every moment of the throw cycle, in a single and in a
// matched game, on the whole game scene with real physics: the lane must finish the abandoned
// cycle on its own and the next game must be playable (a swipe throws, the throw is scored and
// the ball comes back).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "lane/CleanerAnimation.h"
#include "lane/PinStanding.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/render/Camera.h"
#include "tests/ui/MenuFixture.h"

namespace tenpin::test {
namespace {

constexpr float kLaneTop = 0.12f;

class GiveUpTest : public MenuTest {
  protected:
    GiveUpTest() {
        Input::attach(rt, pointer);
        pc = GameObject::find("BowlingBall")->getComponent<PlayControl>();
    }
    ~GiveUpTest() override { Input::detach(); }

    // Steps until `done` holds, at most `seconds` of game time; whether it held.
    bool until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f); ++i) {
            if (done()) {
                return true;
            }
            steps(1);
        }
        return done();
    }

    // The lane waits for the user's throw.
    bool readyForThrow() const {
        return PlayControl::isGameStarted && !UICore::isShowingUI && !pc->isBallSport &&
               !pc->isResetingBall && !PlayControl::isOverReseting && !PlayControl::isGiveupGame &&
               !pc->isAIShooting && pc->curPlayerIdx == 0 && pointer.framesLeft() == 0;
    }

    // A straight swipe from the ball up the lane, as a finger draws it.
    void swipe() {
        const Camera& cam = *pc->mainCam;
        const Vector3 ball = pc->transform().position();
        const auto pixel = [&cam](const Vector3& w) {
            const Vector3 s = cam.worldToScreenPoint(w);
            return Vector2(s.x, s.y);
        };
        const Vector2 press = pixel(ball);
        const Vector2 aim = pixel(Vector3(ball.x, kLaneTop, ball.z + 1.6f));
        pointer.press(press).moveTo(aim, 8).moveTo(press + (aim - press) * 1.25f, 2).release();
    }

    void startMatchedGame() {
        DataController::coins = 2000;
        menu->multiPlayerLinking = true;  // as the matching ends online
        GameUtils::netState = 1;
        menu->multiPlayerEnterTime = 0.0f;
        steps(1);
        ASSERT_TRUE(PlayControl::isGameStarted);
        ASSERT_EQ(PlayControl::playerInfo.size(), 2u);
    }

    void quit() {
        click(buttons.exit);
        ASSERT_TRUE(shown("CommonInfoDialog"));
        click(buttons.quit);
        ASSERT_FALSE(PlayControl::isGameStarted);
        ASSERT_TRUE(shown("MainMenu"));
    }

    // A single game from the menu's button: the first swipe is thrown, scored, and the lane
    // comes back for the next throw with a clean machinery.
    void expectPlayableGame() {
        click(buttons.singleGame);
        ASSERT_TRUE(until([this] { return readyForThrow(); }, 40.0f))
            << "the new game never waits for a throw: giveUp=" << PlayControl::isGiveupGame
            << " overReseting=" << PlayControl::isOverReseting
            << " cleaner=" << pc->isCleanerWorking << " finished=" << pc->isFinishedHitBall
            << " resetting=" << pc->isResetingBall;
        EXPECT_TRUE(pc->RoundScoreData["You"].empty());
        swipe();
        ASSERT_TRUE(until([this] { return pc->isBallSport; }, 2.0f)) << "the swipe threw nothing";
        ASSERT_TRUE(until([this] { return !pc->RoundScoreData["You"].empty(); }, 20.0f))
            << "the throw was never scored";
        EXPECT_GT(pc->RoundScoreData["You"].front(), 0) << "a straight throw knocks pins down";
        ASSERT_TRUE(until([this] { return readyForThrow(); }, 30.0f))
            << "the lane never came back after the throw";
        EXPECT_FALSE(pc->isCleanerWorking);
        EXPECT_EQ(pc->reseterWorkStep, 1);
        EXPECT_EQ(pc->curRoundNum, 1) << "the second ball of the first frame";
        EXPECT_TRUE(pc->isLeftRound || pc->RoundScoreData["You"].size() == 2);
    }

    ScriptedPointer pointer;
    PlayControl* pc = nullptr;
};

struct GiveUpCase {
    const char* name;
    bool matched;
    // The moment of the give-up, reached from a game waiting for the user's first throw.
    std::function<bool(const PlayControl&, const ScriptedPointer&)> moment;
    float extra;        // seconds on from that moment
    float menuSeconds;  // seconds on the menu before the next game starts
};

void PrintTo(const GiveUpCase& c, std::ostream* os) {
    *os << c.name;
}

bool rolling(const PlayControl& pc, const ScriptedPointer&) {
    return pc.isBallSport && !pc.isFinishedHitBall && pc.transform().position().z > 2.0f;
}
bool pinCheck(const PlayControl& pc, const ScriptedPointer&) {
    return pc.isFinishedHitBall && pc.isFinishedCheckBallColumn;
}
bool pinsetterDown(const PlayControl& pc, const ScriptedPointer&) {
    return pc.isFinishedHitBall && pc.reseterWorkStep == 1 && pc.reseterWorkDirection == 1;
}
bool sweeping(const PlayControl& pc, const ScriptedPointer&) {
    return pc.isCleanerWorking;
}
bool secondHalf(const PlayControl& pc, const ScriptedPointer&) {
    return pc.isFinishedHitBall && pc.reseterWorkStep == 2;
}
bool ballReturn(const PlayControl& pc, const ScriptedPointer&) {
    return pc.isResetingBall;
}
bool rivalApproach(const PlayControl& pc, const ScriptedPointer&) {
    return pc.isAIShooting;
}

class GiveUp : public GiveUpTest, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(GiveUp, TheNextGameIsPlayable) {
    const GiveUpCase& c = GetParam();
    if (c.matched) {
        startMatchedGame();
    } else {
        click(buttons.singleGame);
    }
    ASSERT_TRUE(until([this] { return readyForThrow(); }, 20.0f));
    const bool atSwipe = std::string(c.name).rfind("Swipe", 0) == 0;
    if (!atSwipe) {
        // The user throws whenever the lane waits for it (in a matched game the rival's turn
        // follows the user's first frame).
        ASSERT_TRUE(until(
            [&] {
                if (readyForThrow()) {
                    swipe();
                }
                return c.moment(*pc, pointer);
            },
            60.0f))
            << "never reached";
    } else {
        swipe();
        steps(4);  // pressed on the ball and part of the way up the screen
        ASSERT_GT(pointer.framesLeft(), 0);
    }
    steps(static_cast<int>(c.extra / 0.02f));
    quit();
    steps(static_cast<int>(c.menuSeconds / 0.02f));
    expectPlayableGame();
}

INSTANTIATE_TEST_SUITE_P(
    Moments, GiveUp,
    ::testing::Values(GiveUpCase{"SwipeMidWay", false, nullptr, 0.0f, 2.0f},
                      GiveUpCase{"Rolling", false, rolling, 0.0f, 20.0f},
                      GiveUpCase{"PinCheck", false, pinCheck, 0.0f, 20.0f},
                      GiveUpCase{"PinsetterAtTheBottom", false, pinsetterDown, 0.0f, 20.0f},
                      GiveUpCase{"Sweep", false, sweeping, 0.5f, 20.0f},
                      GiveUpCase{"PinsetterSecondHalf", false, secondHalf, 1.5f, 20.0f},
                      GiveUpCase{"BallReturnStart", false, ballReturn, 0.1f, 20.0f},
                      GiveUpCase{"BallReturnStartNextGameAtOnce", false, ballReturn, 0.1f, 0.0f},
                      GiveUpCase{"BallReturnLate", false, ballReturn, 1.5f, 20.0f},
                      GiveUpCase{"MatchedBallReturn", true, ballReturn, 0.3f, 20.0f},
                      GiveUpCase{"MatchedRivalApproach", true, rivalApproach, 0.5f, 20.0f},
                      GiveUpCase{"MatchedRivalRolling", true,
                                 [](const PlayControl& pc, const ScriptedPointer& p) {
                                     return pc.curPlayerIdx == 1 && rolling(pc, p);
                                 },
                                 0.0f, 20.0f}),
    [](const auto& c) { return std::string(c.param.name); });

}  // namespace
}  // namespace tenpin::test

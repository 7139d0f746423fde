// The game controller's start-up, game set-up, abandon and the dispatch of its two loops.
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "tests/game/PlayControlFixture.h"

namespace tenpin::test {
namespace {

// The references are compared with the fixture's own objects, so start-up has to find those very
// components. The ball's texture may be whichever of the three was picked.
TEST_F(PlayControlTest, StartUpFindsItsPinsBodySoundAndCamera) {
    EXPECT_EQ(pc->ballColumn.size(), 10u);
    EXPECT_EQ(pc->bodyRig, body);
    EXPECT_EQ(pc->ballAudioEffect, sound);
    EXPECT_EQ(pc->mainCamStartPos, kCameraHome);
    const auto& tex = renderer->material().mainTexture();
    EXPECT_TRUE(tex == textures[0] || tex == textures[1] || tex == textures[2]);
}

// The fields are first filled with leftovers of a game in progress, so that each check proves a
// reset and does not just meet a default value. The ball is also moved down the lane and released,
// which shows that set-up brings it back and holds it.
TEST_F(PlayControlTest, InitGameSetsUpTheFirstTurn) {
    pc->curPlayerIdx = 1;
    pc->curRoundNum = 7;
    pc->curHitColumnNum = 3;
    pc->isLeftRound = true;
    pc->overScore = true;
    pc->isAIShooting = true;
    pc->touchDirectionK = 1.0f;
    pc->sportDirectionK = 2.0f;
    body->setIsKinematic(false);
    ball->transform().setLocalPosition(Vector3(-0.5f, 0.5f, 3.0f));

    startGame({"You", "Player 2"});

    EXPECT_EQ(pc->curPlayerIdx, 0);
    EXPECT_EQ(pc->curRoundNum, 1);
    EXPECT_EQ(pc->curScoreRoundNum, 1);
    EXPECT_EQ(pc->curHitColumnNum, 0);
    EXPECT_FALSE(pc->isLeftRound);
    EXPECT_FALSE(pc->overScore);
    EXPECT_FALSE(pc->isAIShooting);
    EXPECT_EQ(pc->touchDirectionK, 0.0f);
    EXPECT_EQ(pc->sportDirectionK, 0.0f);
    // One combo counter per player, in the order of the list.
    EXPECT_EQ(pc->strikeCombo, (std::vector<int>{0, 0}));
    EXPECT_EQ(pc->ScoreData.size(), 2u);
    EXPECT_EQ(pc->RoundScoreData.size(), 2u);
    ASSERT_TRUE(pc->statistic.has_value());
    EXPECT_EQ(*pc->statistic, (std::map<std::string, int>{{"yourScore", 0}, {"rivalScore", 0}}));
    EXPECT_EQ(ballPosition(), kStart);
    EXPECT_TRUE(body->isKinematic());
}

// The statistic outlives a game, while the score maps belong to the current list of players. Going
// from two players to one has to drop the \"Player 2\" entry, not just empty it, and has to
// shorten strikeCombo to match.
TEST_F(PlayControlTest, SecondInitGameKeepsTheStatisticAndEmptiesTheMaps) {
    startGame({"You", "Player 2"});
    (*pc->statistic)["yourScore"] = 181;
    (*pc->statistic)["rivalScore"] = 143;
    pc->ScoreData["You"] = {10, 30};
    pc->RoundScoreData["Player 2"] = {7, 2};
    pc->strikeCombo = {2, 1};

    startGame({"You"});

    EXPECT_EQ(*pc->statistic,
              (std::map<std::string, int>{{"yourScore", 181}, {"rivalScore", 143}}));
    EXPECT_EQ(pc->ScoreData, (std::map<std::string, std::vector<int>>{{"You", {}}}));
    EXPECT_EQ(pc->RoundScoreData, (std::map<std::string, std::vector<int>>{{"You", {}}}));
    EXPECT_EQ(pc->strikeCombo, (std::vector<int>{0}));
}

struct BadPlayersCase {
    const char* name;
    std::vector<std::string> players;
    const char* error;
};

class InitGameRefuses : public PlayControlTest,
                        public ::testing::WithParamInterface<BadPlayersCase> {};

// Scores are keyed by player name, so an empty list has no keys and a repeated name would make two
// players share one entry. Such a list is refused with a logged error before the running game's
// data is touched.
TEST_P(InitGameRefuses, ListsItCannotKeyTheScoresBy) {
    startGame({"You"});
    // This score marks the running game. If the refused call had cleared the maps before checking
    // the list, it would be gone.
    pc->ScoreData["You"] = {9};
    // The capture begins after the valid start, so the errors counted belong to the refused call.
    LogCapture log;
    pc->initGame(GetParam().players);
    EXPECT_TRUE(log.containsError(GetParam().error)) << "errors logged: " << log.errors().size();
    EXPECT_EQ(pc->ScoreData, (std::map<std::string, std::vector<int>>{{"You", {9}}}));
}

INSTANTIATE_TEST_SUITE_P(
    Lists, InitGameRefuses,
    ::testing::Values(BadPlayersCase{"empty", {}, "no players"},
                      BadPlayersCase{"duplicate", {"You", "Player 2", "You"}, "appears twice"}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PlayControlTest, HelpShowsAtGameStartAndTheFirstPressHidesIt) {
    // The flag is read while the game starts, so it has to be set before startGame().
    DataController::needHelp = true;
    startGame();
    EXPECT_TRUE(helpInfo->activeSelf());

    pointer.press(px(-0.6f, -7.3f)).release();
    playScript();
    EXPECT_FALSE(helpInfo->activeSelf());
    // The press clears the flag as well as the panel, so the next game starts without help.
    EXPECT_FALSE(DataController::needHelp);
}

TEST_F(PlayControlTest, NoHelpWithoutTheFlag) {
    startGame();
    EXPECT_FALSE(helpInfo->activeSelf());
}

// Abandoning marks the game as given up and stops it in the same call, and the half-finished aim
// is cleared too. The frame afterwards matters because the lane still has to be cleared although
// no ball was thrown.
TEST_F(PlayControlTest, ClearGameParamAbandonsTheGame) {
    startGame();
    pc->isBallSport = true;
    pc->touchDirectionK = 1.0f;
    pc->sportDirectionK = 2.0f;
    pc->clearGameParam();
    EXPECT_TRUE(PlayControl::isOverReseting);
    EXPECT_FALSE(PlayControl::isGameStarted);
    EXPECT_FALSE(pc->isBallSport);
    EXPECT_TRUE(PlayControl::isGiveupGame);
    EXPECT_EQ(pc->touchDirectionK, 0.0f);
    EXPECT_EQ(pc->sportDirectionK, 0.0f);

    frames(1);  // the give-up branch drives the lane without a throw
    EXPECT_TRUE(pc->isFinishedHitBall);
}

// One combination of the flags that decide whether the frame routine listens to the pointer. In
// each row a single condition stands in the way of an otherwise valid throw.
struct IdleCase {
    const char* name;
    bool started, resetting, overResetting, givingUp;
};

class FrameRoutineIdle : public PlayControlTest, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(FrameRoutineIdle, IgnoresThePointer) {
    const IdleCase& c = GetParam();
    startGame();
    // The flags are written after startGame(), which sets up a running game and would undo them.
    PlayControl::isGameStarted = c.started;
    pc->isResetingBall = c.resetting;
    if (c.resetting) {
        // The camera is on its way home: the return lasts beyond the swipe.
        pc->mainCam->transform().setPosition(kCameraHome + Vector3(0.0f, 0.0f, 8.0f));
    }
    PlayControl::isOverReseting = c.overResetting;
    PlayControl::isGiveupGame = c.givingUp;
    // A complete forward swipe that begins on the ball. The path has to stay empty afterwards,
    // which shows that the press itself was ignored and not just the throw at the end.
    pointer.press(ballPixel()).moveTo(px(kStart.x, -4.6f), 8).release();
    playScript();
    EXPECT_FALSE(pc->canShootBall);
    EXPECT_FALSE(pc->isBallSport);
    EXPECT_TRUE(pc->swipePath().empty());
    EXPECT_EQ(ballPosition(), kStart);
}

INSTANTIATE_TEST_SUITE_P(Flags, FrameRoutineIdle,
                         ::testing::Values(IdleCase{"noGame", false, false, false, false},
                                           IdleCase{"ballResetting", true, true, false, false},
                                           IdleCase{"lastReset", true, false, true, false},
                                           IdleCase{"givingUp", true, false, false, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The ball rolls off to the side with no game started. Neither the gutter check nor the camera may
// react, so both loops have to test for a game first.
TEST_F(PlayControlTest, NoLoopRunsBeforeAGame) {
    rolling(Vector3(-0.30f, kStart.y, 0.0f), Vector3(0.0f, 0.0f, 5.0f));
    frames(3);
    EXPECT_FALSE(pc->isGutterBall) << "the ball branch waits for a game";
    EXPECT_EQ(cam->transform().position(), kCameraHome);
}

}  // namespace
}  // namespace tenpin::test

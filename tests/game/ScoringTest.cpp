// Scoring through the controller's own setScore, one call per throw as the pin check makes it,
// with the sheet's cells read back from the score panel.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "game/GameStatics.h"
#include "platform/ui/Text.h"
#include "scene/InterfaceScene.h"
#include "tests/game/PlayControlFixture.h"

namespace tenpin {
namespace {

// Feeds pin counts to the play controller one throw at a time and compares the marks, totals and
// strike statistics that result. The first fixture builds the interface scene and a controller,
// sets the lane state before each setScore call, then reads the sheet back from the panel's text
// cells. The second fixture adds the turn decision after each throw, so that frames, players and
// the end of the game advance by the controller's own logic. Both work on static player and
// statistics data, which is given known values before each test and reset afterwards.
struct Sheet {
    std::vector<std::string> first, second;  // frames 1 to 10
    std::string third;                       // the tenth frame's bonus ball
    std::vector<int> totals;
};

class Scoring : public ::testing::Test {
  protected:
    // The scene is made from rt in the initializer list, which works because rt is declared before
    // scene; members are initialized in declaration order.
    Scoring() : scene(rt.createScene("sheet")) {
        GameObject& canvas = scene.createObject("UICanvas");
        ui = scene::buildInterface(scene, canvas);
        // The other objects the menu controller shows when a game starts and ends.
        scene.createObject("Title", &canvas.transform());
        GameObject& mainMenu = scene.createObject("MainMenu", &canvas.transform());
        GameObject& bottomMenu = scene.createObject("BottomMenu", &mainMenu.transform());
        GameObject& coins = scene.createObject("Coins", &bottomMenu.transform());
        scene.createObject("Text", &coins.transform()).addComponent<Text>();
        scene.createObject("WaitingReadyInfo", &canvas.transform());
        GameObject& ball = scene.createObject("BowlingBall");
        pc = ball.addComponent<PlayControl>();
        pc->ScorePanel = ui.scorePanel;
        PlayControl::playerInfo = {"You"};
        // The score maps are keyed by the names in playerInfo, while strikeCombo is indexed by the
        // player's position there. A test that adds a player has to extend all of them together.
        pc->RoundScoreData["You"] = {};
        pc->ScoreData["You"] = {};
        pc->strikeCombo = {0};
        // These counters are static, so they start from zero here to let the tests expect exact
        // values.
        DataController::strikeReward = 0;
        DataController::totalStrike = 0;
        DataController::turkey = 0;
        DataController::turkeyCombo = 0;
    }
    // The statics outlive the fixture, so a later test would otherwise inherit this game's players
    // and flags.
    ~Scoring() override { resetGameStatics(); }

    // A missing cell and an inactive one both read as an empty string, so an expected "" means
    // that nothing is displayed, not that the cell exists.
    std::string cell(const std::string& name) {
        Transform* t = ui.scorePanel->transform().find(name);
        if (t == nullptr || !t->gameObject().activeSelf()) {
            return "";
        }
        return t->gameObject().getComponent<Text>()->text();
    }

    // Plays the pin counts as the lane machinery would hand them over: which rack each throw
    // is at, the first count at a rack, the frame, and the first frame without a total.
    void play(const std::vector<int>& pins) {
        // Each call starts at frame 1 with a full rack but does not clear earlier scores, so a
        // game cannot be continued by calling play again.
        int frame = 1;
        bool atStanding = false;
        for (int count : pins) {
            pc->curRoundNum = frame;
            pc->isLeftRound = atStanding;
            // Only the first ball at a rack is stored. The second ball needs that count unchanged
            // to recognise a spare, as in 3 then 7.
            if (!atStanding) {
                pc->roundFirstNum = count;
            }
            // Frames are totalled in order, so the number of totals gives the next frame to total.
            // After two opening strikes there are none and the value is 1; the third strike yields
            // 30 and the next throw gets 2. The cap keeps it at 10 once the sheet is full.
            const int totals = static_cast<int>(pc->ScoreData["You"].size());
            pc->curScoreRoundNum = std::min(totals + 1, 10);
            PlayControlProbe::setScore(*pc, atStanding, count);
            // In frames 1 to 9 a strike or any second ball moves on to the next frame; only a
            // first ball below 10 leaves pins standing.
            if (frame < 10) {
                if (!atStanding && count < 10) {
                    atStanding = true;
                } else {
                    atStanding = false;
                    ++frame;
                }
            } else {
                // The tenth: a fresh rack after a strike or a spare.
                const bool cleared =
                    (!atStanding && count == 10) || (atStanding && pc->roundFirstNum + count == 10);
                // For 10, 3, 7 the strike clears the rack, the 3 leaves pins standing, and the 7
                // clears them as 3 + 7 = 10. The frame number stays at 10, so the bonus balls are
                // scored there too.
                atStanding = !cleared && !atStanding;
            }
        }
    }

    Sheet sheet() {
        Sheet s;
        for (int f = 1; f <= 10; ++f) {
            s.first.push_back(cell("round_" + std::to_string(f)));
            s.second.push_back(cell("leftRound_" + std::to_string(f)));
        }
        s.third = cell("attachRound_10");
        s.totals = pc->ScoreData["You"];
        // Reading the sheet also checks that the panel shows each stored total. Cells of frames
        // without a total yet are not looked at.
        for (size_t f = 0; f < s.totals.size(); ++f) {
            EXPECT_EQ(cell("score_" + std::to_string(f + 1)), std::to_string(s.totals[f]));
        }
        return s;
    }

    test::TempPrefs prefs{"tenpin-scoring"};  // outlives the runtime
    Runtime rt;
    Scene& scene;
    scene::InterfaceObjects ui;
    PlayControl* pc = nullptr;
};

// Builds a throw list from one frame's balls repeated, then a tail for the closing frames:
// repeat({0, 0}, 8, {10, 3, 4}) gives 16 gutter balls and three more throws, 19 in all.
std::vector<int> repeat(std::vector<int> frame, int times, std::vector<int> tail = {}) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), frame.begin(), frame.end());
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

TEST_F(Scoring, PerfectGame) {
    play(repeat({10}, 12));
    const Sheet s = sheet();
    EXPECT_EQ(s.totals, (std::vector<int>{30, 60, 90, 120, 150, 180, 210, 240, 270, 300}));
    // Twelve throws leave 21 entries, which is 9 x 2 + 3: a strike in the first nine frames takes
    // up both places of its frame, and the tenth has three balls.
    EXPECT_EQ(pc->RoundScoreData["You"].size(), 21u);
    for (int f = 0; f < 9; ++f) {
        EXPECT_EQ(s.first[f], "X");
        EXPECT_EQ(s.second[f], "-");
    }
    EXPECT_EQ(s.first[9], "X");
    EXPECT_EQ(s.second[9], "X");
    EXPECT_EQ(s.third, "X");
    EXPECT_EQ(DataController::strikeReward, 1560);
    EXPECT_EQ(DataController::totalStrike, 12);
    // Turkeys are counted in separate groups of three, so twelve strikes in a row make 12 / 3 = 4.
    EXPECT_EQ(DataController::turkey, 4);
}

struct GameCase {
    const char* name;
    std::vector<int> pins;
    std::vector<int> totals;
    std::vector<std::string> tenth;  // marks of the tenth frame's cells
};

// GoogleTest builds the test's name from this string and accepts only letters, digits and
// underscores, so the names in the table have no spaces and must be unique.
std::string gameCaseName(const ::testing::TestParamInfo<GameCase>& c) {
    return c.param.name;
}

// WithParamInterface adds the parameter to a fixture that already derives from testing::Test
// through Scoring.
class ScoringGames : public Scoring, public ::testing::WithParamInterface<GameCase> {};

TEST_P(ScoringGames, MarksAndTotals) {
    const GameCase& c = GetParam();
    play(c.pins);
    const Sheet s = sheet();
    EXPECT_EQ(s.totals, c.totals) << c.name;
    // The extra parentheses keep the commas inside the braces from being read as separators of the
    // macro's arguments.
    EXPECT_EQ((std::vector<std::string>{s.first[9], s.second[9], s.third}), c.tenth) << c.name;
}

// The last case shows bonuses running across frames: frame 8 is 10 + 10 + 3 = 23, frame 9 is 10 +
// 3 + 4 = 17 for 40, and the tenth adds 7 for 47. Strikes and spares in the tenth earn no bonus
// beyond their own balls, so 10, 3, 7 is worth 20.
INSTANTIATE_TEST_SUITE_P(Table, ScoringGames,
                         ::testing::Values(GameCase{"nineAndAMiss",
                                                    repeat({9, 0}, 10),
                                                    {9, 18, 27, 36, 45, 54, 63, 72, 81, 90},
                                                    {"9", "0", ""}},
                                           GameCase{"allSpares",
                                                    repeat({5, 5}, 10, {5}),
                                                    {15, 30, 45, 60, 75, 90, 105, 120, 135, 150},
                                                    {"5", "/", "5"}},
                                           GameCase{"gutterGame",
                                                    repeat({0, 0}, 10),
                                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                                    {"0", "0", ""}},
                                           GameCase{"tenthStrikeThenSpare",
                                                    repeat({0, 0}, 9, {10, 3, 7}),
                                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 20},
                                                    {"X", "3", "/"}},
                                           GameCase{"tenthSpareThenStrike",
                                                    repeat({0, 0}, 9, {3, 7, 10}),
                                                    {0, 0, 0, 0, 0, 0, 0, 0, 0, 20},
                                                    {"3", "/", "X"}},
                                           GameCase{"strikeInNineThenOpenTenth",
                                                    repeat({0, 0}, 8, {10, 3, 4}),
                                                    {0, 0, 0, 0, 0, 0, 0, 0, 17, 24},
                                                    {"3", "4", ""}},
                                           GameCase{"strikesInEightAndNine",
                                                    repeat({0, 0}, 7, {10, 10, 3, 4}),
                                                    {0, 0, 0, 0, 0, 0, 0, 23, 40, 47},
                                                    {"3", "4", ""}}),
                         gameCaseName);

TEST_F(Scoring, StrikeThenOpenFrameTotalsBothWithTheOpenFramesSecondBall) {
    play({10, 3});
    // The strike still waits for its second bonus ball, so neither frame can be totalled yet.
    EXPECT_TRUE(pc->ScoreData["You"].empty());
    play({});
    // The state of the second ball in frame 2 is set by hand, since play would begin again at
    // frame 1. No frame has a total, so scoring resumes at frame 1, and this one call must fill
    // two: 10 + 3 + 4 = 17, then 17 + 7 = 24.
    pc->curRoundNum = 2;
    pc->isLeftRound = true;
    pc->roundFirstNum = 3;
    pc->curScoreRoundNum = 1;
    PlayControlProbe::setScore(*pc, true, 4);
    EXPECT_EQ(pc->ScoreData["You"], (std::vector<int>{17, 24}));
    EXPECT_EQ(cell("score_1"), "17");
    EXPECT_EQ(cell("score_2"), "24");
}

// A count of 10 is a strike only on a full rack. Here it comes as the second ball, so the frame
// gets a spare mark and neither the reward nor the run of strikes grows.
TEST_F(Scoring, ZeroThenTenIsASpareAndNoStrike) {
    play({0, 10});
    EXPECT_EQ(cell("round_1"), "0");
    EXPECT_EQ(cell("leftRound_1"), "/");
    EXPECT_EQ(DataController::strikeReward, 0);
    EXPECT_EQ(pc->strikeCombo[0], 0);
}

TEST_F(Scoring, TheRivalsThrowsLeaveTheUsersRunAndStatisticsAlone) {
    PlayControl::playerInfo = {"You", "Player 2"};
    pc->RoundScoreData["Player 2"] = {};
    pc->ScoreData["Player 2"] = {};
    // The user stands at two strikes in a row, one short of a turkey, so a rival throw credited to
    // the wrong player would show up as a changed run.
    pc->strikeCombo = {2, 0};
    DataController::turkeyCombo = 0;
    pc->curPlayerIdx = 1;
    pc->curRoundNum = 1;
    PlayControlProbe::setScore(*pc, false, 10);  // a rival strike
    PlayControlProbe::setScore(*pc, false, 4);   // and a rival miss of the rack
    EXPECT_EQ(pc->strikeCombo[0], 2);
    EXPECT_EQ(DataController::strikeReward, 0);
    EXPECT_EQ(DataController::totalStrike, 0);
}

}  // namespace
}  // namespace tenpin

namespace tenpin {
namespace {

// Turns: the score sheet fixture, with the throws handed over by the lane as the pin check and
// the ball's reset would.
class Turns : public Scoring {
  protected:
    // The base constructor has already built the panel and the controller. Only the state of a
    // running game is added here: frame 1, the first player, no totals yet.
    Turns() {
        UICore::UICanvas = &ui.scorePanel->transform().parent()->gameObject().transform();
        PlayControl::isGameStarted = true;
        PlayControl::isOverReseting = false;
        DataController::averageScore = 0;
        DataController::winnerBonus = 0;
        pc->curRoundNum = 1;
        pc->curPlayerIdx = 0;
        pc->curScoreRoundNum = 1;
        stand.assign(PlayControl::playerInfo.size(), false);
    }

    // Must be called before the first throw, as it replaces the player list and gives both players
    // a full rack.
    void matched() {
        PlayControl::playerInfo = {"You", "Player 2"};
        pc->RoundScoreData["Player 2"] = {};
        pc->ScoreData["Player 2"] = {};
        pc->strikeCombo = {0, 0};
        stand.assign(2, false);
        first.assign(2, 0);
    }

    // One throw of the player at the lane, then the turn decision of the ball's reset.
    void throwBall(int count) {
        // The player is noted before the throw because playerTurnAround may change curPlayerIdx.
        const size_t who = static_cast<size_t>(pc->curPlayerIdx);
        if (first.size() < stand.size()) {
            first.assign(stand.size(), 0);
        }
        pc->isLeftRound = stand[who];
        if (!stand[who]) {
            first[who] = count;
        }
        // The first count is kept for each player separately, so the rival's throws in between
        // cannot disturb it. Unlike play, this method leaves curScoreRoundNum to the controller.
        pc->roundFirstNum = first[who];
        const bool tenth = pc->curRoundNum == 10;
        const bool cleared = stand[who] ? first[who] + count == 10 : count == 10;
        // The score has to be entered with the rack as it was before the throw, so stand is
        // updated only afterwards. The turn decision comes last because it depends on the throw
        // just scored.
        PlayControlProbe::setScore(*pc, stand[who], count);
        if (tenth) {
            stand[who] = !cleared && !stand[who];
        } else {
            stand[who] = !stand[who] && !cleared;
        }
        PlayControlProbe::playerTurnAround(*pc);
    }

    // The label must exist at this path, as the lookup is dereferenced without a check.
    std::string label() {
        return ui.scorePanel->transform()
            .find("playerName/Text")
            ->gameObject()
            .getComponent<Text>()
            ->text();
    }

    // One flag per player: true while the first ball's leftover pins stand, so that the next throw
    // is the second at that rack.
    std::vector<bool> stand;
    std::vector<int> first;
};

TEST_F(Turns, SingleGameKeepsTheUserAtTheLaneAndEndsWithTheResult) {
    throwBall(3);
    EXPECT_EQ(pc->curRoundNum, 1);  // pins left: the same frame
    throwBall(4);
    EXPECT_EQ(pc->curRoundNum, 2);
    throwBall(10);
    EXPECT_EQ(pc->curRoundNum, 3);  // a strike moves on at once
    EXPECT_EQ(pc->curPlayerIdx, 0);
    for (int f = 3; f <= 10; ++f) {
        throwBall(9);
        throwBall(0);
    }
    // 7, then 10 + 9, then eight frames of 9.
    EXPECT_FALSE(PlayControl::isGameStarted);
    EXPECT_TRUE(PlayControl::isOverReseting);
    // An ASSERT stops the test here, since reading the empty optional below would be undefined
    // behaviour.
    ASSERT_TRUE(pc->statistic.has_value());
    EXPECT_EQ(pc->statistic->at("yourScore"), 7 + 19 + 8 * 9);
    // With the average starting at 0, the first finished game sets it to that game's own score.
    EXPECT_EQ(DataController::averageScore, 98);
    EXPECT_TRUE(ui.gameOver->activeSelf());
    EXPECT_EQ(ui.gameOver->transform().find("Title")->gameObject().getComponent<Text>()->text(),
              "GAME OVER");
    EXPECT_EQ(ui.gameOver->transform().find("YourScore")->gameObject().getComponent<Text>()->text(),
              "98");
}

TEST_F(Turns, TenthFrameSpareEarnsABonusBallAnOpenTenthDoesNot) {
    for (int f = 1; f <= 9; ++f) {
        throwBall(0);
        throwBall(0);
    }
    throwBall(7);
    throwBall(3);
    EXPECT_TRUE(PlayControl::isGameStarted);  // the third ball is owed
    EXPECT_EQ(pc->curRoundNum, 10);
    throwBall(5);
    EXPECT_FALSE(PlayControl::isGameStarted);
    // Nine gutter frames add nothing, so the result is the tenth alone: 7 + 3 + 5 = 15.
    EXPECT_EQ(pc->statistic->at("yourScore"), 15);
}

TEST_F(Turns, MatchedGameAlternatesFramesAndRedrawsTheSheetForThePlayerAtTheLane) {
    matched();
    // A turn decision before any throw keeps the user at the lane and writes the name on the
    // sheet.
    PlayControlProbe::playerTurnAround(*pc);
    EXPECT_EQ(label(), "You");
    throwBall(10);  // the user's strike: the rival's turn in frame 1
    EXPECT_EQ(pc->curPlayerIdx, 1);
    EXPECT_EQ(pc->curRoundNum, 1);
    EXPECT_EQ(label(), "Player 2");
    EXPECT_EQ(cell("round_1"), "");  // the rival's empty sheet
    throwBall(4);
    EXPECT_EQ(pc->curPlayerIdx, 1);
    EXPECT_EQ(cell("round_1"), "4");
    // 4 + 5 leaves a pin, but it was the second ball, so the rival's frame is over. Both players
    // have now finished frame 1, and only then does the frame number rise.
    throwBall(5);
    EXPECT_EQ(pc->curPlayerIdx, 0);  // frame 2 starts with the user
    EXPECT_EQ(pc->curRoundNum, 2);
    EXPECT_EQ(label(), "You");
    EXPECT_EQ(cell("round_1"), "X");
    EXPECT_EQ(cell("leftRound_1"), "-");
}

TEST_F(Turns, AGameEndingOnATurkeyLeavesTheNextGameToCountItsOwn) {
    for (int f = 1; f <= 9; ++f) {
        throwBall(0);
        throwBall(0);
    }
    for (int b = 0; b < 3; ++b) {
        throwBall(10);
    }
    ASSERT_FALSE(PlayControl::isGameStarted);
    EXPECT_EQ(DataController::turkey, 1);

    // The next game, as the menu starts it, opens on three strikes: one more turkey.
    PlayControl::isOverReseting = false;
    // Starting a game must also clear the run of strikes. The three strikes that ended the last
    // game would otherwise join those that open this one, and the turkeys would not be counted
    // from the new game's first ball.
    pc->initGame(PlayControl::playerInfo);
    PlayControl::isGameStarted = true;
    stand.assign(1, false);
    for (int b = 0; b < 3; ++b) {
        throwBall(10);
    }
    EXPECT_EQ(DataController::turkey, 2);
    EXPECT_EQ(DataController::totalStrike, 6);
    throwBall(10);
    throwBall(10);
    throwBall(10);
    EXPECT_EQ(DataController::turkey, 3) << "six strikes in a row: the second turkey of the run";
}

// Three strikes try to raise both counters, the strike count on each throw and the turkey count on
// the third. Overflow of a signed int is undefined in C++, so the counts have to stop at the
// maximum.
TEST_F(Turns, TheStoredStrikeCountsStayAtTheIntMaximum) {
    DataController::totalStrike = INT_MAX;
    DataController::turkey = INT_MAX;
    for (int b = 0; b < 3; ++b) {
        throwBall(10);
    }
    EXPECT_EQ(DataController::totalStrike, INT_MAX);
    EXPECT_EQ(DataController::turkey, INT_MAX);
}

}  // namespace
}  // namespace tenpin

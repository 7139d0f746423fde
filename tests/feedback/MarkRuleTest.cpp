// The split rule over leaves, and the celebration a sheet's last ball earns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feedback/MarkRule.h"

namespace tenpin::test {
namespace {

using feedback::Mark;

struct LeaveCase {
    const char* name;
    std::vector<int> standing;
    bool split;
};

class SplitRuleTest : public ::testing::TestWithParam<LeaveCase> {};

TEST_P(SplitRuleTest, ClassifiesTheLeave) {
    EXPECT_EQ(feedback::isSplit(GetParam().standing), GetParam().split);
}

INSTANTIATE_TEST_SUITE_P(
    Leaves, SplitRuleTest,
    ::testing::Values(
        // A fallen pin between two standing ones, across a row or across rows.
        LeaveCase{"SevenTen", {7, 10}, true}, LeaveCase{"FourSix", {4, 6}, true},
        LeaveCase{"ThreeTen", {10, 3}, true}, LeaveCase{"TwoSeven", {2, 7}, true},
        LeaveCase{"FourSevenTen", {4, 7, 10}, true}, LeaveCase{"SixSevenTen", {6, 7, 10}, true},
        // Side by side in a row with the pin ahead of and between them down.
        LeaveCase{"FiveSix", {5, 6}, true}, LeaveCase{"FourFive", {4, 5}, true},
        // Not splits: the pins touch a standing neighbour, or stand one behind another.
        LeaveCase{"TwoFourFive", {2, 4, 5}, false}, LeaveCase{"ThreeSixTen", {3, 6, 10}, false},
        LeaveCase{"TwoEight", {2, 8}, false}, LeaveCase{"TwoFour", {2, 4}, false},
        LeaveCase{"SixTen", {6, 10}, false},
        // One pin or none is never a split.
        LeaveCase{"LoneTen", {10}, false}, LeaveCase{"LoneSeven", {7}, false},
        LeaveCase{"Nothing", {}, false},
        // With the head pin standing nothing is a split, however far apart the rest.
        LeaveCase{"HeadSevenTen", {1, 7, 10}, false}, LeaveCase{"HeadFourSix", {1, 4, 6}, false},
        LeaveCase{"FullRack", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, false},
        // Numbers outside the rack and repeats are ignored.
        LeaveCase{"RepeatsAndStrays", {7, 7, 0, 11, 10}, true}),
    [](const auto& info) { return std::string(info.param.name); });

struct SheetCase {
    const char* name;
    std::vector<int> slots;     // the thrower's slots after the ball
    std::vector<int> standing;  // the pins standing after it
    bool gutter;
    Mark mark;
    int run;
};

class CelebrationTest : public ::testing::TestWithParam<SheetCase> {};

TEST_P(CelebrationTest, NamesTheLastBall) {
    const SheetCase& c = GetParam();
    const feedback::Celebration got = feedback::celebrationFor(c.slots, c.standing, c.gutter);
    EXPECT_EQ(feedback::nameOf(got.mark), std::string(feedback::nameOf(c.mark)));
    if (c.run > 0) {
        EXPECT_EQ(got.run, c.run);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, CelebrationTest,
    ::testing::Values(
        SheetCase{"FirstStrike", {10, -1}, {}, false, Mark::Strike, 1},
        SheetCase{"Double", {10, -1, 10, -1}, {}, false, Mark::Double, 2},
        SheetCase{"Turkey", {10, -1, 10, -1, 10, -1}, {}, false, Mark::Turkey, 3},
        SheetCase{"FourBagger", {10, -1, 10, -1, 10, -1, 10, -1}, {}, false, Mark::Bagger, 4},
        // A run broken by an open frame starts again.
        SheetCase{"StrikeAfterABrokenRun", {10, -1, 7, 2, 10, -1}, {}, false, Mark::Strike, 1},
        // A spare between strikes breaks the run.
        SheetCase{"StrikeAfterASpare", {10, -1, 6, 4, 10, -1}, {}, false, Mark::Strike, 1},
        SheetCase{"Spare", {7, 3}, {}, false, Mark::Spare, 0},
        SheetCase{"ZeroThenTenIsASpare", {0, 10}, {}, false, Mark::Spare, 0},
        SheetCase{"SplitOnTheFirstBall", {8}, {7, 10}, false, Mark::Split, 0},
        // A split is read on a first ball only: the second ball's leave is not one.
        SheetCase{"NoSplitOnASecondBall", {6, 2}, {7, 10}, false, Mark::None, 0},
        SheetCase{"OpenLeave", {7}, {2, 4, 5}, false, Mark::None, 0},
        SheetCase{"GutterFirstBall", {0}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, true, Mark::Gutter, 0},
        SheetCase{"GutterSecondBall", {8, 0}, {7, 10}, true, Mark::Gutter, 0},
        // A ball that took pins before it dropped is no gutter ball.
        SheetCase{"PinsThenGutter", {3}, {1, 2, 4, 5, 7, 8, 9}, true, Mark::None, 0},
        // The tenth frame: three strikes; a strike then a spare; a bonus strike after a spare.
        SheetCase{"TenthFrameTurkey",
                  {9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 10, 10, 10},
                  {},
                  false,
                  Mark::Turkey,
                  3},
        SheetCase{"TenthStrikeThenSpare",
                  {9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 10, 3, 7},
                  {},
                  false,
                  Mark::Spare,
                  0},
        SheetCase{"TenthSpareThenStrike",
                  {9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 3, 7, 10},
                  {},
                  false,
                  Mark::Strike,
                  1},
        // After a tenth-frame strike the second ball is at a full rack: it can split.
        SheetCase{"TenthSecondBallSplit",
                  {9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 10, 8},
                  {7, 10},
                  false,
                  Mark::Split,
                  0},
        // A run carried from the ninth frame into the tenth.
        SheetCase{"RunIntoTheTenth",
                  {9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 9, 0, 10, -1, 10, -1, 10},
                  {},
                  false,
                  Mark::Turkey,
                  3},
        SheetCase{"NoBallYet", {}, {}, false, Mark::None, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tenpin::test

// The frame totals from the throw slots alone: whole games, the tenth frame's bonus balls and
// games not finished.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lane/FrameTotals.h"

namespace tenpin {
namespace {

constexpr int X = 10;  // a strike
constexpr int N = -1;  // the placeholder slot after a strike

struct TotalsCase {
    const char* name;
    std::vector<int> slots;
    // Holds only the frames whose score is settled, so it is shorter than the game while a bonus
    // is outstanding and empty when no frame has closed.
    std::vector<int> totals;
};

// Lays out `times` copies of a frame, then the tail. A perfect game is nine {X, N} pairs plus {10,
// 10, 10}: 18 + 3 = 21 slots, as the tenth frame keeps its balls side by side without a
// placeholder.
std::vector<int> repeat(const std::vector<int>& frame, int times, std::vector<int> tail = {}) {
    std::vector<int> out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), frame.begin(), frame.end());
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

class FrameTotals : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(FrameTotals, AreTheRunningTotalsOfTheFramesTheSlotsComplete) {
    EXPECT_EQ(frameTotals(GetParam().slots), GetParam().totals);
}

// MixedGame shows the bonus rules together: the opening strike takes 7 and 3 for 20, the spare
// after it takes the 9 for 19 (39), and the open 9 makes 48. Near the end, X, X, 10 gives 30
// (120), X, 10, 8 gives 28 (148) and the tenth frame's 10, 8, 1 gives 19 (167). In an unfinished
// double with a 5, only the first strike is settled, at 10 + 10 + 5 = 25.
INSTANTIATE_TEST_SUITE_P(
    Sheets, FrameTotals,
    ::testing::Values(
        TotalsCase{"PerfectGame",
                   repeat({X, N}, 9, {10, 10, 10}),
                   {30, 60, 90, 120, 150, 180, 210, 240, 270, 300}},
        TotalsCase{"AllGutters", repeat({0, 0}, 10), repeat({0}, 10)},
        TotalsCase{"OpenFramesOnly", repeat({9, 0}, 10), {9, 18, 27, 36, 45, 54, 63, 72, 81, 90}},
        TotalsCase{"AllSparesAndAFiveBonus",
                   repeat({5, 5}, 10, {5}),
                   {15, 30, 45, 60, 75, 90, 105, 120, 135, 150}},
        TotalsCase{"MixedGame",
                   {X, N, 7, 3, 9, 0, X, N, 0, 8, 8, 2, 0, 6, X, N, X, N, 10, 8, 1},
                   {20, 39, 48, 66, 74, 84, 90, 120, 148, 167}},
        TotalsCase{"TenthStrikeTakesTwoBonusBalls", repeat({0, 0}, 9, {10, 10, 10}),
                   repeat({0}, 9, {30})},
        TotalsCase{"TenthStrikeThenAnOpenPair",
                   repeat({1, 1}, 9, {10, 3, 4}),
                   {2, 4, 6, 8, 10, 12, 14, 16, 18, 35}},
        TotalsCase{"TenthSpareTakesOneBonusBall", repeat({0, 0}, 9, {7, 3, 10}),
                   repeat({0}, 9, {20})},
        TotalsCase{"GutterAfterAStrike", {X, N, 0, 0}, {10, 10}},
        TotalsCase{"UnfinishedStrikeWaitsForTwoBalls", {X, N, 3}, {}},
        TotalsCase{"UnfinishedOpenFrameAfterAStrikeCompletesBoth", {X, N, 3, 4}, {17, 24}},
        TotalsCase{"UnfinishedDoubleAndOneBall", {X, N, X, N, 5}, {25}},
        TotalsCase{"UnfinishedSpareWaitsForItsBonus", {5, 5}, {}},
        TotalsCase{"UnfinishedTenthStrikeWaitsForItsBonus", repeat({0, 0}, 9, {10, 10}),
                   repeat({0}, 9)},
        TotalsCase{"NoThrows", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tenpin

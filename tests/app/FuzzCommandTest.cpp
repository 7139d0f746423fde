// The random pointer played on the whole game, headless: from the loading screen through the
// menus, matchings, ads and throws, no value of the game's state turns non-finite and the game
// never sits in one state for half a minute.
#include "app/FuzzCommand.h"
#include "tests/support/ExpectedErrors.h"

#include <gtest/gtest.h>

namespace tenpin {
namespace {

TEST(FuzzSessionTest, RandomPointerEventsReachEveryPartOfTheGameAndLeaveItsStateSound) {
    // The random events include what the game refuses: a pointer at a position that is not
    // finite, bursts of events faster than the frames, a press on a store link.
    const test::ExpectedErrors refusals{
        {"PointerGate: refused a pointer position",
         "Input: the pointer source is far ahead of the frames", "UrlOpener: refused to open"},
        test::ExpectedErrors::Check::Only};
    const app::FuzzReport r = app::fuzzSession(4000, 3);
    EXPECT_GE(r.events, 4000);
    EXPECT_EQ(r.nan, 0) << r.firstNan;
    EXPECT_LT(r.stuckSecondsMax, 30.0) << r.stuckState;
    EXPECT_GE(r.games, 1) << "the events never started a game";
    EXPECT_GE(r.throws, 1) << "the events never threw a ball";
}

}  // namespace
}  // namespace tenpin

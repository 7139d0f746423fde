// Whole throws on the real game scene: scripted swipes through the input path, the game
// controller's launch, and real physics into ten pins.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>

#include "app/SimulateCommand.h"
#include "app/ThrowSimulator.h"
#include "game/PlayControl.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "tests/support/CaseName.h"
#include "tests/support/SimulatorErrors.h"

namespace tenpin::app {
namespace {

constexpr float kBallMass = 6.4f;
constexpr float kStep = 0.02f;

class ThrowTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::setQuiet(true); }
    void TearDown() override { Log::setQuiet(false); }
    test::SimulatorErrors expected;
};

TEST_F(ThrowTest, StraightSwipeRollsAtBowlingSpeedAndKnocksDownPins) {
    const ThrowResult r = simulateThrow(SwipeKind::Straight);
    ASSERT_TRUE(r.launched);
    EXPECT_FALSE(r.hooked);
    EXPECT_FALSE(r.gutter);
    EXPECT_NEAR(r.launchSpeed, 2350.0f * kStep / kBallMass, 0.05f);  // the full force
    EXPECT_GE(r.speedAtPins, 6.0f);
    EXPECT_LE(r.speedAtPins, 8.0f);
    EXPECT_GE(r.secondsToPins, 2.2f);
    EXPECT_LE(r.secondsToPins, 3.0f);
    EXPECT_GE(r.pinsDown, 7);
    EXPECT_TRUE(r.ended);
}

TEST_F(ThrowTest, SlowSwipeLaunchesWithTheMidpointForce) {
    const ThrowResult r = simulateThrow(SwipeKind::Slow);
    ASSERT_TRUE(r.launched);
    EXPECT_NEAR(r.launchSpeed, 2175.0f * kStep / kBallMass, 0.05f);
    EXPECT_TRUE(r.ended);
}

struct HookCase {
    SwipeKind kind;
    float sign;  // the side the ball moves to after the hook point
};

class HookTest : public ThrowTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(HookTest, HookedSwipeCurvesToItsSide) {
    const HookCase c = GetParam();
    const ThrowResult r = simulateThrow(c.kind);
    ASSERT_TRUE(r.launched);
    ASSERT_TRUE(r.hooked);
    EXPECT_FALSE(r.gutter);
    EXPECT_GT(r.sideways * c.sign, 0.2f);
    EXPECT_LT(r.sideways * c.sign, 0.6f);
    EXPECT_TRUE(r.ended);
}

INSTANTIATE_TEST_SUITE_P(Sides, HookTest,
                         ::testing::Values(HookCase{SwipeKind::HookLeft, -1.0f},
                                           HookCase{SwipeKind::HookRight, 1.0f}),
                         [](const ::testing::TestParamInfo<HookCase>& c) {
                             return test::nameOf(std::string_view(swipeKindName(c.param.kind)));
                         });

TEST_F(ThrowTest, SwipeOutsideTheAngleLimitsIsRejected) {
    // A swipe straight up the screen is at 90 degrees: taken within the scene's limits, refused
    // by limits that leave it out on either side.
    const SwipeShape straight = swipeShapeFor(SwipeKind::Straight);
    EXPECT_TRUE(simulateThrow({straight}).launched);
    const ThrowResult tooLow = simulateThrow({straight}, [](PlayControl& pc) {
        pc.minShootDirectionAngle = 95.0f;
        pc.maxShootDirectionAngle = 125.0f;
    });
    EXPECT_FALSE(tooLow.launched);
    const ThrowResult tooHigh = simulateThrow({straight}, [](PlayControl& pc) {
        pc.minShootDirectionAngle = 55.0f;
        pc.maxShootDirectionAngle = 85.0f;
    });
    EXPECT_FALSE(tooHigh.launched);
}

TEST_F(ThrowTest, GutterBallStaysInItsGutterAndItsThrowEnds) {
    SwipeShape toTheGutter;
    toTheGutter.aimX = 0.14f;
    const ThrowResult r = simulateThrow({toTheGutter});
    ASSERT_TRUE(r.launched);
    EXPECT_TRUE(r.gutter);
    EXPECT_EQ(r.pinsDown, 0);
    EXPECT_TRUE(r.ended);
}

TEST_F(ThrowTest, LaunchFailingTheForwardTestLeavesTheGamePlayable) {
    // With the least force at 2330 a full-force swipe must run within about 7 degrees of the
    // lane's axis; this one runs at about 12 degrees, so it is not pushed. The next one throws.
    SwipeShape angled;
    angled.aimX = 0.36f;
    ASSERT_TRUE(simulateThrow({angled}).launched);  // within the angle limits and the usual force
    const SwipeShape straight = swipeShapeFor(SwipeKind::Straight);
    const ThrowResult r =
        simulateThrow({angled, straight}, [](PlayControl& pc) { pc.minShootForce = 2330.0f; });
    EXPECT_EQ(r.attempts, 2);
    ASSERT_TRUE(r.launched);
    EXPECT_NEAR(r.launchSpeed, 2350.0f * kStep / kBallMass, 0.05f);
    EXPECT_GT(r.pinsDown, 0);
    EXPECT_TRUE(r.ended);
}

}  // namespace
}  // namespace tenpin::app

namespace tenpin::app {
namespace {

class LaneCycleTest : public ::testing::TestWithParam<SwipeKind> {
  protected:
    test::SimulatorErrors expected;
};

TEST_P(LaneCycleTest, AfterTheThrowThePinsetterAndSweeperWorkAndTheBallComesBack) {
    Log::setQuiet(true);
    const ThrowResult r = simulateThrow({swipeShapeFor(GetParam())}, {}, true);
    Log::setQuiet(false);
    ASSERT_TRUE(r.ended);
    EXPECT_TRUE(r.ballBack);
    // The pins the throw left standing are set down again (after a strike a fresh rack of ten),
    // and the fallen ones are off the deck: swept into the pit or parked under it. Standing is
    // what the game's own check found when the throw ended: a pin leaning on a fallen one can
    // tip past the standing test's limit in the frames after, and is still set down again.
    ASSERT_TRUE(r.scored.has_value());
    EXPECT_EQ(r.pinsStandingAfter, *r.scored == 10 ? 10 : 10 - *r.scored);
    EXPECT_EQ(r.debrisAfter, 0);
    // Two pauses and two trips of the pinsetter per half, the sweep, the camera's return.
    EXPECT_GT(r.secondsToBack, 8.0f);
    EXPECT_LT(r.secondsToBack, 20.0f);
}

INSTANTIATE_TEST_SUITE_P(Swipes, LaneCycleTest,
                         ::testing::Values(SwipeKind::Straight, SwipeKind::HookLeft,
                                           SwipeKind::HookRight, SwipeKind::Slow),
                         [](const ::testing::TestParamInfo<SwipeKind>& c) {
                             return test::nameOf(std::string_view(swipeKindName(c.param)));
                         });

}  // namespace
}  // namespace tenpin::app

namespace tenpin::app {
namespace {

TEST(WholeGame, SingleGameHeadlessEndsWithTenTotals) {
    test::SimulatorErrors expected;
    Log::setQuiet(true);
    const GameResult r = simulateGame(SwipeKind::Straight);
    Log::setQuiet(false);
    ASSERT_TRUE(r.completed) << r.stuckState;
    ASSERT_EQ(r.players.size(), 1u);
    const PlayerGame& you = r.players.front();
    ASSERT_EQ(you.totals.size(), 10u);
    for (size_t f = 1; f < you.totals.size(); ++f) {
        EXPECT_GE(you.totals[f], you.totals[f - 1]);
    }
    EXPECT_GE(you.slots.size(), 12u);  // ten frames, strikes stored with their placeholder
    EXPECT_LE(you.slots.size(), 21u);
    EXPECT_GE(you.throws, 11);
}

TEST(WholeGame, TheSameSeedPlaysTheSameGame) {
    test::SimulatorErrors expected;
    Log::setQuiet(true);
    Random::seed(4);
    const GameResult first = simulateGame(SwipeKind::Random);
    Random::seed(4);
    const GameResult second = simulateGame(SwipeKind::Random);
    Log::setQuiet(false);
    ASSERT_TRUE(first.completed) << first.stuckState;
    EXPECT_EQ(first.players.front().slots, second.players.front().slots);
    EXPECT_EQ(first.players.front().totals, second.players.front().totals);
    EXPECT_EQ(first.marks, second.marks);
}

}  // namespace
}  // namespace tenpin::app

namespace tenpin::app {
namespace {

TEST(WholeGame, AMatchedGameHeadlessEndsWithBothTotalsInTheResult) {
    test::SimulatorErrors expected;
    Log::setQuiet(true);
    Random::seed(8);
    GameOptions options;
    options.matched = true;
    const GameResult r = simulateGame(options);
    Log::setQuiet(false);
    ASSERT_TRUE(r.completed) << r.stuckState;
    ASSERT_EQ(r.players.size(), 2u);
    for (const PlayerGame& p : r.players) {
        ASSERT_EQ(p.totals.size(), 10u) << p.name;
        EXPECT_GE(p.throws, 11) << p.name;
    }
    EXPECT_EQ(r.statistic.at("yourScore"), r.players[0].totals.back());
    EXPECT_EQ(r.statistic.at("rivalScore"), r.players[1].totals.back());
}

TEST(WholeGame, TheRivalAloneBowlsAWholeGameAtAForcedLevel) {
    test::SimulatorErrors expected;
    Log::setQuiet(true);
    Random::seed(9);
    GameOptions options;
    options.rivalOnly = true;
    options.level = 3;
    const GameResult r = simulateGame(options);
    Log::setQuiet(false);
    ASSERT_TRUE(r.completed) << r.stuckState;
    ASSERT_EQ(r.players.size(), 1u);
    EXPECT_EQ(r.players[0].totals.size(), 10u);
}

TEST(WholeGame, GamesGivenUpAtRandomMomentsOnOneLaneNeverLeaveItStuck) {
    test::SimulatorErrors expected;
    // Single games first, then matched ones, each run on its own lane; within a run the next
    // game starts on the lane the give-up left.
    Log::setQuiet(true);
    Random::seed(5);
    std::set<std::string> moments;
    for (const bool matched : {false, true}) {
        GameOptions options;
        options.kind = SwipeKind::Random;
        options.matched = matched;
        options.giveUp = true;
        int games = 0;
        const int count = matched ? 4 : 12;
        simulateGames(options, count, [&](const GameResult& r) {
            ++games;
            EXPECT_FALSE(r.givenUp.empty()) << "game " << games << ": " << r.stuckState;
            EXPECT_FALSE(r.completed);
            moments.insert(r.givenUp);
        });
        EXPECT_EQ(games, count);
    }
    Log::setQuiet(false);
    EXPECT_EQ(moments.size(), 6u) << "every moment of the cycle is tried";
}

TEST(WholeGame, AGameTheWindowCutsShortIsReportedStoppedNotStuck) {
    test::SimulatorErrors expected;
    // The window's screenshot ends the simulation from its frame observer.
    Log::setQuiet(true);
    int frames = 0;
    setFrameObserver([&frames](PlayControl&) { return ++frames < 200; });
    std::ostringstream out;
    EXPECT_EQ(runSimulate({"--games", "1", "--seed", "4"}, out), 0);
    Log::setQuiet(false);
    EXPECT_NE(out.str().find(" stuck=0 stopped=1 "), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("did not finish"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace tenpin::app

namespace tenpin::app {
namespace {

// ---- how a throw is read: holds before the release, the release's height, the frame rate -------

constexpr float kLaneCentreX = -0.92f;

class ThrowReading : public ::testing::Test {
  protected:
    test::SimulatorErrors expected;
    void SetUp() override { Log::setQuiet(true); }
    void TearDown() override {
        setFrameRate(60);
        Log::setQuiet(false);
    }
};

class HeldRelease : public ThrowReading, public ::testing::WithParamInterface<float> {};

// Held still after the capture, the ball lies asleep on the approach when the finger lets go:
// the throw still rolls into the pins and the sheet takes what it knocked down.
TEST_P(HeldRelease, KnocksPinsDownAndScoresThem) {
    SwipeShape shape = swipeShapeFor(SwipeKind::Straight);
    shape.holdSeconds = GetParam();
    const ThrowResult r = simulateThrow({shape});
    ASSERT_TRUE(r.launched);
    ASSERT_TRUE(r.ended);
    EXPECT_GT(r.secondsToEnd, 2.0f) << "the throw ends once the pins have settled";
    EXPECT_GE(r.pinsDown, 5);
    ASSERT_TRUE(r.scored.has_value());
    EXPECT_EQ(*r.scored, r.pinsDown);
}

INSTANTIATE_TEST_SUITE_P(Seconds, HeldRelease, ::testing::Values(0.3f, 0.6f, 1.0f),
                         [](const auto& tc) {
                             return "hold" + std::to_string(static_cast<int>(tc.param * 10)) +
                                    "tenths";
                         });

class VerticalSwipe : public ThrowReading, public ::testing::WithParamInterface<float> {};

// A swipe straight up from the ball throws straight, however high up the screen it ends: as
// the game's first throw and after a hooked one.
TEST_P(VerticalSwipe, ThrowsStraightFirstAndAfterAHook) {
    SwipeShape vertical;
    vertical.endHeight = GetParam();
    vertical.swipeFrames = 12;
    const std::vector<ThrowResult> r =
        simulateThrowsInAGame({vertical, swipeShapeFor(SwipeKind::HookLeft), vertical});
    ASSERT_EQ(r.size(), 3u);
    for (size_t i : {0u, 2u}) {
        ASSERT_TRUE(r[i].launched) << "throw " << i;
        EXPECT_FALSE(r[i].hooked) << "throw " << i;
        ASSERT_TRUE(r[i].headPinX.has_value()) << "throw " << i;
        EXPECT_NEAR(*r[i].headPinX, PlayControl::kBallStart.x, 0.01f) << "throw " << i;
    }
    EXPECT_TRUE(r[1].hooked) << "the throw between hooks";
}

INSTANTIATE_TEST_SUITE_P(EndHeights, VerticalSwipe, ::testing::Values(0.6f, 0.75f, 0.9f),
                         [](const auto& tc) {
                             return "to" + std::to_string(static_cast<int>(tc.param * 100)) +
                                    "percent";
                         });

// A hooked swipe whose parts last a whole number of frames at every rate below, released on
// a frame at each: the path it throws does not depend on the frame rate.
TEST_F(ThrowReading, TheSameHookedSwipeTakesTheSamePathAtEveryFrameRate) {
    SwipeShape hook = swipeShapeFor(SwipeKind::HookRight);
    hook.swipeFrames = 10;
    hook.bendFrames = 10;
    hook.holdSeconds = 9.0f / 60.0f;  // the release half a second after the press
    const ThrowResult at60 = simulateThrow({hook});
    ASSERT_TRUE(at60.hooked);
    ASSERT_TRUE(at60.headPinX.has_value());
    EXPECT_GT(*at60.headPinX - PlayControl::kBallStart.x, 0.08f) << "a hook to the right";
    for (int fps : {30, 120, 144}) {
        setFrameRate(fps);
        const ThrowResult r = simulateThrow({hook});
        ASSERT_TRUE(r.hooked) << fps << " fps";
        ASSERT_TRUE(r.headPinX.has_value()) << fps << " fps";
        EXPECT_NEAR(*r.headPinX, *at60.headPinX, 0.02f) << fps << " fps";
        EXPECT_FALSE(r.gutter) << fps << " fps";
    }
}

}  // namespace
}  // namespace tenpin::app

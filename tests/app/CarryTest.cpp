// The carry tool's throws: the rival's own plan and launch, shifted so that the ball's centre
// crosses the head pin's row where it was asked to, on the real game scene and real physics.
#include <gtest/gtest.h>

#include <sstream>

#include "app/CarryTool.h"
#include "platform/core/Log.h"
#include "tests/support/ExpectedErrors.h"
#include "tests/support/SimulatorErrors.h"

namespace tenpin::app {
namespace {

class CarryTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::setQuiet(true); }
    void TearDown() override { Log::setQuiet(false); }

    // The tool plays headless, without an ads SDK or a store, as the simulator does.
    test::SimulatorErrors simulatorErrors_;
};

struct CrossingCase {
    const char* name;
    CarryMode mode;
    PocketSide side;
    std::optional<float> startX;
    float offset;  // metres from the pocket, high above 0
};

class CarryCrossing : public CarryTest, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(CarryCrossing, TheBallCrossesTheHeadPinsRowWhereAsked) {
    const CrossingCase& c = GetParam();
    CarryPlan plan;
    plan.mode = c.mode;
    plan.side = c.side;
    plan.startX = c.startX;
    plan.level = 1;
    plan.seed = 5;
    const CarryCalibration calibration = calibrateCarry(plan);
    ASSERT_TRUE(calibration.ok);
    if (c.mode != CarryMode::Rival) {
        EXPECT_EQ(calibration.side, c.side);
    }
    const float shift = shiftFor(calibration, c.offset);
    // Far enough that an unshifted ball, or one that glides to its start, would be caught out.
    EXPECT_GT(std::abs(shift), 0.02f);
    const CarryThrow dry = carryThrow(plan, shift, false);
    ASSERT_TRUE(dry.launched);
    ASSERT_TRUE(dry.reachedPins);
    EXPECT_NEAR(dry.crossX, pocketX(calibration.side, c.offset), 0.005f);
    EXPECT_GT(dry.launchSpeed, dry.speedAtPins);
    EXPECT_GT(dry.speedAtPins, 5.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Throws, CarryCrossing,
    ::testing::Values(
        CrossingCase{"HookHighIntoOneThree", CarryMode::Hook, PocketSide::OneThree, {}, 0.02f},
        CrossingCase{"HookLightIntoOneTwo", CarryMode::Hook, PocketSide::OneTwo, {}, -0.04f},
        CrossingCase{"HookFromAWideStart", CarryMode::Hook, PocketSide::OneThree, -1.1f, 0.02f},
        CrossingCase{"StraightHigh", CarryMode::Straight, PocketSide::OneThree, {}, 0.02f},
        CrossingCase{"RivalsOwnThrow", CarryMode::Rival, PocketSide::OneThree, {}, -0.05f}),
    [](const ::testing::TestParamInfo<CrossingCase>& c) { return c.param.name; });

TEST_F(CarryTest, APocketHitAndAHeadOnHitLeaveWhatTheyShould) {
    // A precise hook into the pocket carries most of the rack; the same hook full on the head
    // pin's centre splits it and leaves pins on both sides.
    CarryPlan plan;
    plan.seed = 3;
    const CarryCalibration c = calibrateCarry(plan);
    ASSERT_TRUE(c.ok);
    const CarryThrow pocket = carryThrow(plan, shiftFor(c, 0.0f), true);
    ASSERT_TRUE(pocket.launched);
    EXPECT_LE(pocket.standing.size(), 2u) << leaveText(pocket.standing);
    const CarryThrow headOn = carryThrow(plan, shiftFor(c, 0.06f), true);
    ASSERT_TRUE(headOn.launched);
    EXPECT_GE(headOn.standing.size(), 2u) << leaveText(headOn.standing);
}

TEST(CarryLeave, IsWrittenAsItsPins) {
    EXPECT_EQ(leaveText({}), "X");
    EXPECT_EQ(leaveText({10}), "10");
    EXPECT_EQ(leaveText({4, 7, 10}), "4-7-10");
}

struct BadArgs {
    const char* name;
    std::vector<std::string> args;
    const char* error;  // what the tool logs of it; nullptr: the command line's usage says it
};

class CarryCommandErrors : public CarryTest, public ::testing::WithParamInterface<BadArgs> {};

TEST_P(CarryCommandErrors, AreRefusedBeforeAnyThrow) {
    std::ostringstream out;
    const char* error = GetParam().error;
    test::ExpectedErrors expected({error != nullptr ? error : "carry: "},
                                  error != nullptr ? test::ExpectedErrors::Check::EachLogged
                                                   : test::ExpectedErrors::Check::Only);
    EXPECT_EQ(runCarry(GetParam().args, out), 2);
    EXPECT_EQ(out.str().find("RESULT"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Args, CarryCommandErrors,
    ::testing::Values(
        BadArgs{"UnknownMode", {"--mode", "curve"}, "the mode is hook, straight or rival"},
        BadArgs{"UnknownSide", {"--side", "2-3"}, "the side is 1-3 or 1-2"},
        BadArgs{"ReversedOffsets", {"--offsets", "6..-6"}, "carry: "},
        BadArgs{"OffsetsWithoutDots", {"--offsets", "6"}, "carry: "},
        BadArgs{"StartOffTheLane", {"--start", "-2"}, "carry: "},
        BadArgs{
            "LevelOutOfRange", {"--mode", "rival", "--level", "4"}, "the rival's level is 0 to 3"},
        BadArgs{"NoThrows", {"--throws", "0"}, "--throws wants at least 1"},
        BadArgs{"UnknownOption", {"--speed", "3"}, nullptr}),
    [](const ::testing::TestParamInfo<BadArgs>& c) { return c.param.name; });

TEST_F(CarryTest, CommandPrintsOneLinePerOffsetAndItsResult) {
    std::ostringstream out;
    ASSERT_EQ(runCarry({"--offsets", "-3..-2", "--throws", "2", "--seed", "4"}, out), 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("offset -3 cm: strike "), std::string::npos) << text;
    EXPECT_NE(text.find("offset -2 cm: strike "), std::string::npos) << text;
    const size_t result = text.find("\nRESULT best_strike_rate=");
    ASSERT_NE(result, std::string::npos) << text;
    for (const char* key : {" best_offset_cm=", " high3_strike_rate=unmeasured",
                            " light3_strike_rate=", " speed_loss=", " entry_angle="}) {
        EXPECT_NE(text.find(key, result), std::string::npos) << key << "\n" << text;
    }
}

}  // namespace
}  // namespace tenpin::app

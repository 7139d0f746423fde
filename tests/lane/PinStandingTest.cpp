/*
 * Checks when a bowling pin counts as down, from its position and tilt alone, with no physics step
 * run. Each table row poses a pin under an offset parent in a fresh runtime and compares the
 * verdict with the expected one. A separate test covers the angle folding that the tilt rule
 * depends on.
 */
#include <gtest/gtest.h>

#include "lane/PinStanding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

struct StandCase {
    const char* what;
    Vector3 localPosition;
    Vector3 localEuler;  // degrees
    bool down;
};

class PinStandingTest : public ::testing::TestWithParam<StandCase> {};

TEST_P(PinStandingTest, DownWhenLowAsideBeyondTheDeckOrTiltedPast13Degrees) {
    const StandCase c = GetParam();
    Runtime rt;
    Scene& scene = rt.createScene("pins");
    GameObject& frame = scene.createObject("pins");
    // The parent is shifted so that local and world positions differ: a pin centred at local x = 0
    // sits at world x = -0.92, which would fail the 0.495 side limit if world coordinates were
    // used.
    frame.transform().setPosition(Vector3(-0.92f, 0.03f, 0.0f));
    GameObject& pin = scene.createObject("column_1", &frame.transform());
    pin.transform().setLocalPosition(c.localPosition);
    pin.transform().setLocalEulerAngles(c.localEuler);
    EXPECT_EQ(isPinDown(pin.transform()), c.down) << c.what;
}

const Vector3 kSpot(0.0f, 0.09f, 11.302f);

// Limits are tested from both sides: a height of 0.069 still stands and 0.0689 does not. Turning
// about y never counts as tilt.
INSTANTIATE_TEST_SUITE_P(
    Table, PinStandingTest,
    ::testing::Values(StandCase{"upright on its spot", kSpot, {0, 0, 0}, false},
                      StandCase{"turned about its axis", kSpot, {0, 123, 0}, false},
                      StandCase{"low", {0.0f, 0.0689f, 11.302f}, {0, 0, 0}, true},
                      StandCase{"at the height limit", {0.0f, 0.069f, 11.302f}, {0, 0, 0}, false},
                      StandCase{"off to the right", {0.496f, 0.09f, 11.9f}, {0, 0, 0}, true},
                      StandCase{"off to the left", {-0.496f, 0.09f, 11.9f}, {0, 0, 0}, true},
                      StandCase{"at the side limit", {-0.495f, 0.09f, 11.9f}, {0, 0, 0}, false},
                      StandCase{"beyond the deck", {0.0f, 0.09f, 12.259f}, {0, 0, 0}, true},
                      StandCase{"tilted 13 about z", kSpot, {0, 0, 13}, false},
                      StandCase{"tilted 13.5 about z", kSpot, {0, 0, 13.5f}, true},
                      StandCase{"tilted -13 about z", kSpot, {0, 0, 347}, false},
                      StandCase{"tilted -13.5 about z", kSpot, {0, 0, 346.5f}, true},
                      StandCase{"tilted 13 about x", kSpot, {13, 0, 0}, false},
                      StandCase{"tilted -14 about x", kSpot, {346, 0, 0}, true},
                      StandCase{"lying down", {0.1f, 0.04f, 11.5f}, {0, 0, 90}, true}),
    [](const ::testing::TestParamInfo<StandCase>& c) { return test::nameOf(c.param.what); });

// Euler angles may come back as 0 to 360, so a small backward lean reads as a large angle. 350
// folds to 360 - 350 = 10, and 180 is the largest tilt.
TEST(PinTilt, AnglesFoldAround360) {
    EXPECT_FLOAT_EQ(pinTilt(10.0f), 10.0f);
    EXPECT_FLOAT_EQ(pinTilt(350.0f), 10.0f);
    EXPECT_FLOAT_EQ(pinTilt(180.0f), 180.0f);
    EXPECT_FLOAT_EQ(pinTilt(0.0f), 0.0f);
}

}  // namespace
}  // namespace tenpin

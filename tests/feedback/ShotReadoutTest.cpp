// The shot readout: boards, angles, units and the line; and its figures against the simulator's
// own measure of the same throws on the real lane.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/ThrowSimulator.h"
#include "feedback/ShotReadout.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "tests/support/SimulatorErrors.h"

namespace tenpin::test {
namespace {

using feedback::ShotGeometry;

struct BoardCase {
    float x;
    int board;
};

TEST(ShotReadoutTest, BoardsCountFromTheRightEdgeThirtyNineAcross) {
    const float width = (ShotGeometry::rightEdgeX - ShotGeometry::leftEdgeX) / 39.0f;
    const BoardCase cases[] = {
        {ShotGeometry::rightEdgeX - 0.5f * width, 1},
        {ShotGeometry::rightEdgeX - 1.5f * width, 2},
        {-0.92f, 20},  // the lane's centre is the middle board
        {ShotGeometry::leftEdgeX + 0.5f * width, 39},
        {ShotGeometry::rightEdgeX + 0.2f, 1},  // in the gutter: clamped to the edge board
        {ShotGeometry::leftEdgeX - 0.2f, 39},
    };
    for (const BoardCase& c : cases) {
        EXPECT_EQ(feedback::boardAt(c.x), c.board) << "x " << c.x;
    }
}

TEST(ShotReadoutTest, EntryAngleIsThePathsAngleToTheLaneEitherWay) {
    EXPECT_FLOAT_EQ(feedback::entryAngleOf({0.0f, 0.0f, 7.0f}), 0.0f);
    EXPECT_NEAR(feedback::entryAngleOf({1.0f, 0.0f, 1.0f}), 45.0f, 1e-4f);
    EXPECT_NEAR(feedback::entryAngleOf({-0.5f, 0.3f, 7.0f}), 4.0856f, 1e-3f);
    EXPECT_FLOAT_EQ(feedback::entryAngleOf({0.5f, 0.0f, -1.0f}), 0.0f);  // rolling back
}

TEST(ShotReadoutTest, MilesWhereTheLocalesRegionDrivesInMiles) {
    EXPECT_TRUE(feedback::usesMilesIn("en_US.UTF-8"));
    EXPECT_TRUE(feedback::usesMilesIn("en_GB"));
    EXPECT_FALSE(feedback::usesMilesIn("de_DE.UTF-8"));
    EXPECT_FALSE(feedback::usesMilesIn("zh_CN.UTF-8"));
    EXPECT_FALSE(feedback::usesMilesIn("C"));
    EXPECT_FALSE(feedback::usesMilesIn("en_"));
    EXPECT_EQ(feedback::speedText(10.0f, false), "36.0 km/h");
    EXPECT_EQ(feedback::speedText(10.0f, true), "22.4 mph");
}

TEST(ShotReadoutTest, TheLineGivesEveryFigureAndDashesShortOfThePins) {
    Runtime rt;  // the game's texts
    feedback::ShotFigures f;
    f.releaseSpeed = 8.0f;
    f.pinsSpeed = 7.0f;
    f.board = 17;
    f.entryAngle = 3.26f;
    f.reachedPins = true;
    const std::string line = feedback::readoutLine(f, false);
    for (const char* part : {"28.8 \xE2\x86\x92 25.2 km/h", "17", "3.3"}) {
        EXPECT_NE(line.find(part), std::string::npos) << line << " lacks " << part;
    }
    EXPECT_EQ(line.find('{'), std::string::npos) << line;
    f.reachedPins = false;
    const std::string shortLine = feedback::readoutLine(f, true);
    EXPECT_NE(shortLine.find("17.9 mph"), std::string::npos) << shortLine;
    EXPECT_EQ(shortLine.find("25.2"), std::string::npos) << shortLine;
}

// The figures under the sheet are those of the throw the simulator watched frame by frame: the
// speed once the launch has acted, and the speed, place and angle at the head pin's row.
TEST(ShotReadoutTest, FiguresMatchTheSimulatorsMeasureOfTheSameThrow) {
    SimulatorErrors expected;
    Random::seed(11);
    for (app::SwipeKind kind :
         {app::SwipeKind::Straight, app::SwipeKind::HookLeft, app::SwipeKind::HookRight}) {
        const app::ThrowResult r = app::simulateThrow(kind);
        ASSERT_TRUE(r.launched && r.ended) << app::swipeKindName(kind);
        const feedback::ShotFigures& f = r.readoutFigures;
        ASSERT_TRUE(f.reachedPins) << app::swipeKindName(kind);
        // One physics step apart at most: the game reads steps, the simulator frames.
        EXPECT_NEAR(f.releaseSpeed, r.launchSpeed, 0.1f) << app::swipeKindName(kind);
        EXPECT_NEAR(f.pinsSpeed, r.speedAtPins, 0.1f) << app::swipeKindName(kind);
        EXPECT_NEAR(f.pinsX, r.xAtPins, 0.01f) << app::swipeKindName(kind);
        EXPECT_LE(std::abs(f.board - feedback::boardAt(r.xAtPins)), 1);
        EXPECT_NEAR(f.entryAngle, r.angleAtPins, 0.3f) << app::swipeKindName(kind);
        Runtime rt;  // the game's texts
        EXPECT_EQ(r.readout, feedback::readoutLine(f, feedback::usesMiles()));
    }
}

}  // namespace
}  // namespace tenpin::test

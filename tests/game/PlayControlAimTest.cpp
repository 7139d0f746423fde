// Aiming: the direction capture's windows and angle limits, and the pointer paths of the user's
// turn played through the scripted pointer on the headless lane.
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/PlayControlFixture.h"
#include "tests/support/CaseName.h"

namespace tenpin::test {
namespace {

// ---- the direction capture ------------------------------------------------------------------

// A recorded swipe point: a lane point a little ahead of the ball, each one at its own place so
// that every point gives its own offset and its own screen angle.
Vector3 lanePointOf(size_t i) {
    const float side = static_cast<float>(static_cast<int>((i * 7) % 11) - 5);
    return {kStart.x + 0.03f * side, kFloorTop, -5.0f + 0.15f * static_cast<float>(i)};
}

struct WindowCase {
    size_t n;
    std::vector<std::vector<size_t>> samples;  // in order; a group is averaged into one sample
    size_t aim;
};

class CaptureWindow : public PlayControlTest, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(CaptureWindow, SamplesTheWindowAndAimsAtItsPoint) {
    const WindowCase& c = GetParam();
    startGame();
    pc->curBallPos = kStart;
    auto& path = PlayControlProbe::touchedPoint(*pc);
    path.clear();
    for (size_t i = 0; i < c.n; ++i) {
        const Vector3 p = lanePointOf(i);
        path.push_back(px(p.x, p.z));
    }
    const Vector3 pointerLane{-0.7f, kFloorTop, -4.5f};  // the pointer of this frame
    pc->curPos = px(pointerLane.x, pointerLane.z);

    const Vector3 v = PlayControlProbe::gotShootDirectionVector3(*pc);

    Vector3 expected(0.0f);
    if (c.n < 2) {
        expected = pointerLane - kStart;  // the current pointer's ray, height included
    } else {
        for (const auto& group : c.samples) {
            Vector2 sample(0.0f);
            for (size_t i : group) {
                const Vector3 p = lanePointOf(i);
                sample += Vector2(p.x - kStart.x, p.z - kStart.z);
            }
            sample /= static_cast<float>(group.size());
            expected.x = (expected.x + sample.x) * 0.5f;
            expected.z = (expected.z + sample.y) * 0.5f;
        }
    }
    EXPECT_NEAR(v.x, expected.x, 1e-3f);
    EXPECT_NEAR(v.y, expected.y, 1e-3f);
    EXPECT_NEAR(v.z, expected.z, 1e-3f);
    EXPECT_NEAR(pc->sportDirectionK, expected.z / expected.x,
                1e-2f * std::abs(expected.z / expected.x));

    const Vector2 b = px(kStart.x, kStart.z, kStart.y);
    const Vector2 a = path[c.aim];
    EXPECT_NEAR(pc->touchDirectionK, std::atan2(a.y - b.y, a.x - b.x), 1e-4f);
    EXPECT_EQ(PlayControl::shootParam.shootingDirection, a.x < b.x ? 1 : (a.x > b.x ? 2 : 0));
}

INSTANTIATE_TEST_SUITE_P(PathLengths, CaptureWindow,
                         ::testing::Values(WindowCase{1, {}, 0}, WindowCase{2, {{0}}, 1},
                                           WindowCase{3, {{1}}, 2}, WindowCase{4, {{2}}, 3},
                                           WindowCase{5, {{3}}, 4}, WindowCase{10, {{7, 8}}, 9},
                                           WindowCase{20, {{14, 15}, {16}, {17}}, 18}),
                         [](const auto& tc) { return "n" + std::to_string(tc.param.n); });

struct AngleCase {
    float minDeg;
    float maxDeg;
    float aimDeg;  // screen angle from the ball to the aim point
    bool rejected;
};

class CaptureAngleLimits : public PlayControlTest,
                           public ::testing::WithParamInterface<AngleCase> {};

TEST_P(CaptureAngleLimits, RejectsAimsOutsideTheLimits) {
    const AngleCase& c = GetParam();
    startGame();
    pc->minShootDirectionAngle = c.minDeg;
    pc->maxShootDirectionAngle = c.maxDeg;
    pc->curBallPos = kStart;
    const Vector2 b = px(kStart.x, kStart.z, kStart.y);
    const float rad = c.aimDeg * math::kDeg2Rad;
    auto& path = PlayControlProbe::touchedPoint(*pc);
    path = {px(kStart.x, -5.0f), b + 300.0f * Vector2(std::cos(rad), std::sin(rad))};

    const Vector3 v = PlayControlProbe::gotShootDirectionVector3(*pc);

    EXPECT_NEAR(pc->touchDirectionK * math::kRad2Deg, c.aimDeg, 1e-3f);
    EXPECT_EQ(v.y, c.rejected ? 10000.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, CaptureAngleLimits,
    ::testing::Values(AngleCase{55, 125, 90, false}, AngleCase{55, 125, 55.5f, false},
                      AngleCase{55, 125, 124.5f, false}, AngleCase{55, 125, 54.5f, true},
                      AngleCase{55, 125, 125.5f, true}, AngleCase{55, 125, 20, true},
                      AngleCase{55, 125, -90, true},
                      // no limits set by the scene: every aim above the horizontal is rejected
                      AngleCase{0, 0, 90, true}, AngleCase{0, 0, 10, true},
                      AngleCase{0, 0, 170, true}),
    [](const ::testing::TestParamInfo<AngleCase>& c) {
        const AngleCase& a = c.param;
        const std::string limits = a.minDeg == a.maxDeg
                                       ? "NoLimits"
                                       : "Limits" + nameOf(a.minDeg) + "To" + nameOf(a.maxDeg);
        return limits + "Aim" + nameOf(a.aimDeg) + (a.rejected ? "Rejected" : "Taken");
    });

TEST_F(PlayControlTest, StraightUpAimIsSideZeroOnlyAtTheBallsExactScreenX) {
    startGame();
    pc->curBallPos = kStart;
    const Vector2 b = px(kStart.x, kStart.z, kStart.y);
    auto& path = PlayControlProbe::touchedPoint(*pc);
    for (const auto& [dx, side] :
         std::vector<std::pair<float, int>>{{0.0f, 0}, {0.5f, 2}, {-0.5f, 1}}) {
        path = {px(kStart.x, -5.0f), Vector2(b.x + dx, b.y + 300.0f)};
        PlayControlProbe::gotShootDirectionVector3(*pc);
        EXPECT_EQ(PlayControl::shootParam.shootingDirection, side) << "dx " << dx;
    }
}

// ---- the pointer paths ------------------------------------------------------------------------

// A swipe from the ball straight up the lane to the aim point, then the release there.
void straightSwipe(ScriptedPointer& pointer, Vector2 from, Vector2 to) {
    pointer.press(from).moveTo(to, 8).release();
}

TEST_F(PlayControlTest, StraightSwipeLaunchesTheBallDownTheLane) {
    startGame();
    pointer.press(ballPixel()).moveTo(px(kStart.x, -5.3f), 6);
    playScript();
    ASSERT_TRUE(pc->gotShootDirection);
    const float swipeTime = pc->forceTimer;
    EXPECT_NEAR(swipeTime, 3 * kFrame, 1e-5f) << "the frames in the swipe zone up to the capture";
    pointer.moveTo(px(kStart.x, -4.6f), 4);
    playScript();
    EXPECT_EQ(pc->forceTimer, swipeTime) << "the swipe time stops at the capture";
    EXPECT_NEAR(pc->torgueTimer, 5 * kFrame, 1e-5f) << "from the capture's frame to now";
    pointer.release();
    playScript();

    ASSERT_TRUE(pc->isBallSport);
    EXPECT_EQ(PlayControl::shootParam.angularAngle, 0.0f) << "a straight release hooks nothing";
    EXPECT_FALSE(pc->canShootBall);
    EXPECT_FALSE(pc->gotShootDirection);
    EXPECT_TRUE(pc->swipePath().empty());
    EXPECT_EQ(pc->moveToPos, kStart);
    EXPECT_EQ(pc->forceTimer, 0.0f) << "a swipe time of " << swipeTime << " s normalised";
    EXPECT_NEAR(pc->shootDirection.z, 1.0f, 1e-3f);
    EXPECT_EQ(clipName().substr(0, 6), "start_");

    frames(1);
    EXPECT_NEAR(ballVelocity().z, pc->maxShootForce * kStep / kBallMass, 0.05f);
    const float camStartZ = cam->transform().position().z;
    frames(30);
    EXPECT_GT(ballPosition().z, kStart.z + 3.0f);
    EXPECT_NEAR(ballPosition().x, kStart.x, 0.01f);
    EXPECT_GT(cam->transform().position().z, camStartZ) << "the camera follows the ball";
}

TEST_F(PlayControlTest, PressOffTheBallGrantsNoThrow) {
    startGame();
    body->setIsKinematic(false);
    pointer.press(px(-0.6f, -7.3f));  // the approach, within the press's 3-unit reach
    playScript();
    EXPECT_TRUE(pc->isStartControlBall);
    EXPECT_FALSE(pc->canShootBall);
    EXPECT_FALSE(pc->canMoveBall);
    EXPECT_TRUE(body->isKinematic()) << "any press that hits something holds the ball";

    pointer.moveTo(px(kStart.x, -4.6f), 8).release();
    playScript();
    frames(5);
    EXPECT_FALSE(pc->isBallSport);
    EXPECT_FALSE(pc->isStartControlBall);
    EXPECT_NEAR(ballPosition().z, kStart.z, 1e-4f);
}

struct MissCase {
    const char* name;
    Vector3 lanePoint;  // where the press points
};

class PressThatHitsNothing : public PlayControlTest,
                             public ::testing::WithParamInterface<MissCase> {};

TEST_P(PressThatHitsNothing, OnlyStartsControl) {
    startGame();
    body->setIsKinematic(false);
    const Vector3& p = GetParam().lanePoint;
    pointer.press(px(p.x, p.z, p.y));
    playScript();
    EXPECT_TRUE(pc->isStartControlBall);
    EXPECT_FALSE(pc->canShootBall);
    EXPECT_FALSE(pc->canMoveBall);
    EXPECT_FALSE(body->isKinematic());
}

INSTANTIATE_TEST_SUITE_P(Misses, PressThatHitsNothing,
                         ::testing::Values(MissCase{"sky", {kStart.x, 3.0f, 0.0f}},
                                           MissCase{"laneBeyondReach", {-0.7f, kFloorTop, -5.0f}}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PlayControlTest, EarlierPressOnTheBallStillGrantsTheThrow) {
    startGame();
    pointer.press(ballPixel()).release();
    playScript();
    ASSERT_TRUE(pc->canShootBall);

    // a press beside the ball, then a swipe from there
    pointer.press(px(-0.75f, -6.9f));
    playScript();
    EXPECT_TRUE(pc->canShootBall);
    pointer.moveTo(px(kStart.x, -4.6f), 8).release();
    playScript();
    EXPECT_TRUE(pc->isBallSport);
}

// A swipe from the ball whose events reach the game in fewer frames than it has moves: the
// frames stalled (a slow device, a loaded machine), so one frame polls many of them.
class StalledSwipe : public PlayControlTest, public ::testing::WithParamInterface<int> {};

TEST_P(StalledSwipe, StillThrowsTheBall) {
    startGame();
    const int polls = GetParam();
    const Vector2 from = ballPixel();
    const Vector2 to = px(kStart.x, -4.6f);
    constexpr int kMoves = 12;
    std::vector<std::vector<PointerEvent>> batches(static_cast<size_t>(polls));
    batches.front().push_back({PointerEvent::Type::Down, from});
    for (int i = 1; i <= kMoves; ++i) {
        const Vector2 at = from + (to - from) * (static_cast<float>(i) / kMoves);
        batches[static_cast<size_t>((i - 1) * polls / kMoves)].push_back(
            {PointerEvent::Type::Move, at});
    }
    batches.back().push_back({PointerEvent::Type::Up, to});
    for (auto& b : batches) {
        pointer.frame(std::move(b));
    }
    for (int i = 0; i < polls + 3; ++i) {
        rt.frame(0.1f);  // each frame took 0.1 s
    }
    EXPECT_TRUE(pc->isBallSport);
}

INSTANTIATE_TEST_SUITE_P(Polls, StalledSwipe, ::testing::Values(1, 2, 3),
                         [](const auto& tc) { return std::to_string(tc.param) + "Polls"; });

TEST_F(PlayControlTest, ReleaseBeforeTheCaptureKeepsThePathForTheNextSwipe) {
    startGame();
    pointer.press(ballPixel()).moveTo(px(kStart.x, -5.6f), 6);
    playScript();
    const size_t moved = pc->swipePath().size();
    const float movedTime = pc->forceTimer;
    pointer.hold(10);  // a pointer held still records nothing and adds no swipe time
    playScript();
    EXPECT_EQ(pc->swipePath().size(), moved);
    EXPECT_EQ(pc->forceTimer, movedTime);
    pointer.release();
    playScript();
    EXPECT_FALSE(pc->isBallSport);
    EXPECT_FALSE(pc->gotShootDirection);
    const size_t recorded = pc->swipePath().size();
    const float swipeTime = pc->forceTimer;
    ASSERT_GT(recorded, 0u);
    EXPECT_GT(swipeTime, 0.0f);

    // a new press inside the swipe zone goes on with the old path
    pointer.press(px(kStart.x, -5.7f)).moveTo(px(kStart.x, -5.6f), 1);
    playScript();
    EXPECT_EQ(pc->swipePath().size(), recorded + 1);
    EXPECT_NEAR(pc->forceTimer, swipeTime + kFrame, 1e-6f);
}

// A pointer held through a stretch in which the frame routine is idle (a dialog over the game)
// is read where it is when the routine wakes, as one frame's move, not along a guessed path.
TEST_F(PlayControlTest, HoldAcrossAnIdleStretchReadsOnlyWhereThePointerIs) {
    startGame();
    pointer.press(ballPixel());
    playScript();
    PlayControl::isGameStarted = false;
    pointer.moveTo(px(kStart.x, -5.65f), 30);
    playScript();
    PlayControl::isGameStarted = true;
    pointer.moveTo(px(kStart.x, -5.6f), 1);
    playScript();
    EXPECT_EQ(pc->swipePath().size(), 1u);
    EXPECT_NEAR(pc->forceTimer, kFrame, 1e-6f);
}

struct DragCase {
    const char* name;
    float towardLaneX;  // the drag's target on the approach
    float limit;        // where the ball has to stop
    float rollSign;     // of the roll about the lane's z axis the ball turns toward
};

class PlacementDrag : public PlayControlTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PlacementDrag, MovesOnlySidewaysWithinTheApproach) {
    startGame();
    pointer.press(ballPixel()).moveTo(px(GetParam().towardLaneX, kStart.z), 20).hold(200);
    float leftMost = kStart.x;
    float rightMost = kStart.x;
    while (pointer.framesLeft() > 0) {
        rt.frame(kStep);
        const Vector3 p = ballPosition();
        leftMost = std::min(leftMost, p.x);
        rightMost = std::max(rightMost, p.x);
        ASSERT_NEAR(p.z, kStart.z, 1e-5f);
        ASSERT_NEAR(p.y, kStart.y, 1e-5f);
    }
    EXPECT_GE(leftMost, -1.425f);
    EXPECT_LE(rightMost, -0.392f);
    // the glide stops once the target is at most 0.01 away
    EXPECT_NEAR(ballPosition().x, GetParam().limit, 0.0101f);
    EXPECT_GT(std::abs(ballPosition().x - GetParam().limit), 0.009f);
    EXPECT_TRUE(pc->canMoveBall);
    EXPECT_FALSE(pc->isBallSport);
    EXPECT_GT(pc->rotateToAngle.z * GetParam().rollSign, 1.0f) << "the ball rolls as it slides";
    EXPECT_NEAR(cam->transform().localPosition().z, kCameraHome.z, 1e-5f);
    EXPECT_NE(cam->transform().localPosition().x, kCameraHome.x) << "the camera follows sideways";
}

INSTANTIATE_TEST_SUITE_P(Limits, PlacementDrag,
                         ::testing::Values(DragCase{"right", -0.1f, -0.392f, -1.0f},
                                           DragCase{"left", -1.65f, -1.425f, 1.0f}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PlayControlTest, ReturningToThePlacementZoneCancelsTheCapture) {
    startGame();
    const Vector2 ballPx = ballPixel();
    pointer.press(ballPx).moveTo(px(kStart.x, -5.0f), 6);
    playScript();
    ASSERT_TRUE(pc->gotShootDirection);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_GT(pc->forceTimer, 0.0f);
    EXPECT_GT(pc->torgueTimer, 0.0f);

    pointer.moveTo(ballPx, 3);
    playScript();
    EXPECT_FALSE(pc->gotShootDirection);
    EXPECT_EQ(pc->forceTimer, 0.0f);
    EXPECT_EQ(pc->torgueTimer, 0.0f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(pc->swipePath().empty());
    EXPECT_TRUE(pc->canMoveBall);

    pointer.release();
    playScript();
    EXPECT_FALSE(pc->isBallSport);
}

TEST_F(PlayControlTest, SwipeOutsideTheAngleLimitsIsRejected) {
    startGame();
    const Vector2 b = ballPixel();
    const Vector2 target = px(-0.35f, -4.9f);
    ASSERT_LT(std::atan2(target.y - b.y, target.x - b.x) * math::kRad2Deg, 55.0f);
    pointer.press(b).moveTo(target, 8);
    playScript();
    EXPECT_FALSE(pc->gotShootDirection);
    EXPECT_TRUE(pc->canMoveBall);
    EXPECT_TRUE(pc->swipePath().empty()) << "each new point tries again and is cleared again";
    EXPECT_EQ(pc->forceTimer, 0.0f);
    EXPECT_EQ(pc->torgueTimer, 0.0f);
    EXPECT_TRUE(body->isKinematic());

    pointer.release();
    playScript();
    frames(5);
    EXPECT_FALSE(pc->isBallSport);
    EXPECT_NEAR(ballPosition().z, kStart.z, 1e-4f);
}

// The aim is sampled at a point well to the right while the aim point itself is straight up:
// the screen angle passes, but the lane direction is too far off straight for the force.
TEST_F(PlayControlTest, LaunchFailingTheForwardTestLeavesTheGamePlayable) {
    startGame();
    const Vector2 sampled = px(-0.35f, -5.75f);
    const Vector2 aim = px(kStart.x, -5.0f);
    pointer.press(ballPixel()).moveTo(sampled, 1).moveTo(aim, 1);
    playScript();
    ASSERT_TRUE(pc->gotShootDirection);
    ASSERT_LT(pc->maxShootForce * pc->shootDirection.z, pc->minShootForce);

    pointer.release();
    playScript();
    EXPECT_FALSE(pc->isBallSport);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_NEAR(ballPosition().x, kStart.x, 1e-4f);
    EXPECT_NEAR(ballPosition().z, kStart.z, 1e-4f);
    EXPECT_EQ(PlayControl::shootParam.angularAngle, 0.0f);
    EXPECT_EQ(PlayControlProbe::angularVelocity(*pc), 0.0f);
    EXPECT_EQ(pc->forceTimer, 0.0f);
    EXPECT_EQ(pc->torgueTimer, 0.0f);
    EXPECT_FALSE(pc->canShootBall);
    EXPECT_FALSE(pc->gotShootDirection);
    EXPECT_TRUE(pc->swipePath().empty());
    frames(10);
    EXPECT_NEAR(ballPosition().z, kStart.z, 1e-4f) << "the failed launch pushed nothing";
    EXPECT_EQ(ballVelocity(), Vector3(0.0f));

    straightSwipe(pointer, ballPixel(), px(kStart.x, -4.6f));
    playScript();
    EXPECT_TRUE(pc->isBallSport);
    frames(10);
    EXPECT_GT(ballPosition().z, kStart.z + 1.0f);
}

// A launch with the ball held (kinematic) pushes nothing and starts no throw.
TEST_F(PlayControlTest, LaunchOfAHeldBallIsNotPushed) {
    startGame();
    pc->curBallPos = kStart;
    pc->shootDirection = Vector3(0.0f, 0.0f, 1.0f);
    pc->gotShootDirection = true;
    pc->canShootBall = true;
    pc->forceTimer = 0.2f;
    pc->isStartControlBall = true;
    pc->moveToPos = Vector3(-0.5f, kStart.y, kStart.z);
    pc->rotateToAngle = Vector3(10.0f, 0.0f, -30.0f);
    PlayControlProbe::touchedPoint(*pc) = {Vector2(540.0f, 900.0f)};
    ASSERT_TRUE(body->isKinematic());
    PlayControlProbe::launch(*pc);
    EXPECT_FALSE(pc->isBallSport);
    // aiming starts over whether or not the throw started
    EXPECT_FALSE(pc->gotShootDirection);
    EXPECT_FALSE(pc->canShootBall);
    EXPECT_FALSE(pc->canMoveBall);
    EXPECT_FALSE(pc->isStartControlBall);
    EXPECT_EQ(pc->moveToPos, kStart);
    EXPECT_EQ(pc->rotateToAngle, Vector3(0.0f));
    EXPECT_TRUE(pc->swipePath().empty());
    frames(5);
    EXPECT_NEAR(ballPosition().z, kStart.z, 1e-4f);
}

// The recorded point the aim is sampled from lies on a board that is gone by the capture, so
// every sample misses and the offset has no direction: the capture is refused, not turned into
// a direction of NaNs.
TEST_F(PlayControlTest, CaptureWithoutAnyLaneOffsetIsRejected) {
    GameObject& board = scene.createObject("Board");
    board.transform().setPosition(Vector3(kStart.x, 1.6f, -5.5f));
    board.addComponent<BoxCollider>()->setSize(Vector3(1.0f, 0.6f, 0.05f));
    startGame();
    pointer.press(ballPixel()).moveTo(px(kStart.x, -5.5f, 1.6f), 1);
    playScript();
    ASSERT_EQ(pc->swipePath().size(), 1u);
    board.setActive(false);

    pointer.moveTo(px(kStart.x, -5.0f), 1);
    playScript();
    EXPECT_FALSE(pc->gotShootDirection);
    EXPECT_TRUE(pc->canMoveBall);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(pc->swipePath().empty());

    pointer.release();
    playScript();
    EXPECT_FALSE(pc->isBallSport);
    EXPECT_TRUE(math::isFinite(ballPosition()));

    straightSwipe(pointer, ballPixel(), px(kStart.x, -4.6f));
    playScript();
    EXPECT_TRUE(pc->isBallSport);
}

}  // namespace
}  // namespace tenpin::test

// The launch: spin and curve parameters, the force from the swipe time, the hook start, the spin
// sign and the curve push of a rolling ball.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/game/PlayControlFixture.h"
#include "tests/support/CaseName.h"

namespace tenpin::test {
namespace {

// Within three significant digits.
void expectSig3(float actual, float expected, const char* what) {
    // A relative tolerance of 0.5 percent shrinks to nothing when zero is expected, as for the
    // normalised timer of 0.1 or the multiple of 0.5 in the table below, so an absolute 5e-4 takes
    // over there. For an expected 56.7 the allowed error is about 0.28.
    const float tol = expected == 0.0f ? 5e-4f : 0.005f * std::abs(expected);
    EXPECT_NEAR(actual, expected, tol) << what;
}

// One row of the spin table: the timer that goes in and what setAngularParam leaves behind. The
// rows hang together, which matters when one is edited: angle is 15 + 12.5 * (multiple - 3),
// velocity is 0.75 * angle held between 15 and 30, and ratio is velocity / 1500. For the timer
// 0.25, a multiple of 4.67 gives an angle near 35.8, a velocity of 26.9 and a ratio of 0.0179.
struct AngularCase {
    float torgue;
    float normalised, r, multiple, angle, accSpeed, ratio, velocity;
};

class SetAngularParam : public PlayControlTest,
                        public ::testing::WithParamInterface<AngularCase> {};

// torgueTimer is input and output at once: the call replaces 0.25 with 0.15, so a second call
// would start from the shifted value. The results land in the controller's fields, in the static
// shootParam and in the spin read through the probe.
TEST_P(SetAngularParam, FollowsTheTableForASwipeOfPoint2Seconds) {
    const AngularCase& c = GetParam();
    pc->torgueTimer = c.torgue;
    pc->forceTimer = 0.2f;
    PlayControlProbe::setAngularParam(*pc);
    expectSig3(pc->torgueTimer, c.normalised, "torgueTimer");
    expectSig3(pc->increaseMutipleAngularVelocity, c.multiple, "increaseMutipleAngularVelocity");
    expectSig3(PlayControl::shootParam.angularAngle, c.angle, "angularAngle");
    expectSig3(pc->curveAccSpeed, c.accSpeed, "curveAccSpeed");
    expectSig3(pc->angularRatio, c.ratio, "angularRatio");
    expectSig3(PlayControlProbe::angularVelocity(*pc), c.velocity, "angularVelocity");
    EXPECT_EQ(pc->forceTimer, 0.2f) << "the force step normalises the swipe time, not this";
}

INSTANTIATE_TEST_SUITE_P(
    Table, SetAngularParam,
    ::testing::Values(AngularCase{0.05f, -0.1f, 3.33f, 6.33f, 56.7f, 0.103f, 0.02f, 30.0f},
                      AngularCase{0.1f, 0.0f, 2.67f, 5.67f, 48.3f, 0.0875f, 0.02f, 30.0f},
                      AngularCase{0.25f, 0.15f, 1.67f, 4.67f, 35.8f, 0.065f, 0.0179f, 26.9f},
                      AngularCase{0.4f, 0.3f, 0.667f, 3.67f, 23.3f, 0.0425f, 0.0117f, 17.5f},
                      AngularCase{0.5f, 0.4f, 0.0f, 3.0f, 15.0f, 0.0275f, 0.01f, 15.0f}),
    [](const ::testing::TestParamInfo<AngularCase>& c) {
        // GoogleTest needs unique names of letters, digits and underscores. The timer differs from
        // row to row, so it is enough to tell them apart.
        return "TorgueTimer" + nameOf(c.param.torgue);
    });

// ---- the launch through the probe --------------------------------------------------------------

// The ball free on its start, aimed along `direction`, the release pointer at `pointerPx`
// (latched by a hovering frame while no game runs, so no routine reads it).
class LaunchTest : public PlayControlTest {
  protected:
    // The order matters. Game set-up zeroes touchDirectionK and leaves the ball kinematic, so it
    // has to come before the launch inputs are written. For the same reason the tests set
    // touchDirectionK after calling this.
    void aim(Vector3 direction, Vector2 pointerPx = Vector2(540.0f, 900.0f)) {
        pc->initGame({"You"});  // the ball's reset: height lock only
        pointer.moveTo(pointerPx, 1);
        playScript();
        // A kinematic body does not respond to forces or torques, so without this the launch would
        // leave the ball standing.
        body->setIsKinematic(false);
        pc->curBallPos = kStart;
        pc->shootDirection = glm::normalize(direction);
        pc->gotShootDirection = true;
        pc->canShootBall = true;
    }
    // The release angle the launch will measure for the latched pointer.
    float releaseAngle() const {
        // The angle is taken in screen pixels from the ball's start, the same point aim() stores
        // in curBallPos. atan2 gives radians between -pi and pi.
        const Vector3 b = cam->worldToScreenPoint(kStart);
        const Vector2 p = Input::pointerPosition();
        return std::atan2(p.y - b.y, p.x - b.x);
    }
};

struct ForceCase {
    float swipeTime;
    float force;
};

class LaunchForce : public LaunchTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(LaunchForce, PushesWithMaxOrMidpointForceAlongTheAim) {
    // Two atan2 angles differ by at most 2 pi, about 6.28, so a threshold of 100 cannot be
    // exceeded and the throw stays straight.
    pc->curveAndStrightDiff = 100.0f;  // straight whatever the release point
    const Vector3 dir = glm::normalize(Vector3(0.1f, 0.0f, 1.0f));
    aim(dir);
    pc->forceTimer = GetParam().swipeTime;
    PlayControlProbe::launch(*pc);
    ASSERT_TRUE(pc->isBallSport);

    // The launch hands its force to the body, and the velocity changes when the next physics step
    // integrates it.
    frames(1);
    // The speed gained in one step is force * time / mass, so 2350 over 0.02 s gives 47 /
    // kBallMass. The checks below allow 0.5 percent of the whole speed, because the x part is only
    // about a tenth of it.
    const Vector3 dv = GetParam().force * kStep / kBallMass * dir;
    EXPECT_NEAR(ballVelocity().x, dv.x, 0.005f * glm::length(dv));
    EXPECT_NEAR(ballVelocity().z, dv.z, 0.005f * glm::length(dv));
    EXPECT_NEAR(ballVelocity().y, 0.0f, 1e-4f);
}

// 0.3 still gets the full 2350 and 0.31 drops to 2175, so the limit itself belongs to the fast
// swipes. There is no blend between the two forces: 0.31 and 1.0 push alike.
INSTANTIATE_TEST_SUITE_P(SwipeTimes, LaunchForce,
                         ::testing::Values(ForceCase{0.05f, 2350.0f}, ForceCase{0.2f, 2350.0f},
                                           ForceCase{0.3f, 2350.0f}, ForceCase{0.31f, 2175.0f},
                                           ForceCase{1.0f, 2175.0f}),
                         [](const ::testing::TestParamInfo<ForceCase>& c) {
                             return "Swipe" + nameOf(c.param.swipeTime) + "s";
                         });

TEST_F(LaunchTest, StraightReleaseRollsTheBallForward) {
    aim(Vector3(0.0f, 0.0f, 1.0f));
    pc->forceTimer = 0.2f;
    // Aim angle and release angle are made equal, so their difference is zero and the launch takes
    // the straight branch.
    pc->touchDirectionK = releaseAngle();
    // A marker value: a launch that worked out the hook start would overwrite it.
    pc->curveAccPosZ = -3.0f;
    PlayControlProbe::launch(*pc);
    ASSERT_TRUE(pc->isBallSport);
    // neither the spin nor the hook start is worked out
    EXPECT_EQ(PlayControl::shootParam.angularAngle, 0.0f);
    EXPECT_EQ(PlayControlProbe::angularVelocity(*pc), 0.0f);
    // The spin rule yields multiples from 3 to 6.33 in the table above, so 1.01 still standing
    // here shows that it was not run.
    EXPECT_EQ(pc->increaseMutipleAngularVelocity, 1.01f);
    EXPECT_EQ(pc->curveAccPosZ, -3.0f);
    frames(1);
    EXPECT_GT(body->angularVelocity().x, 0.1f) << "the forward roll about the lane's x axis";
    EXPECT_NEAR(body->angularVelocity().y, 0.0f, 1e-3f);
}

class LaunchSound : public LaunchTest, public ::testing::WithParamInterface<int> {};

// The parameter is the stored switch value, and 1 alone means on. The value 2 is tested next to 0
// so that a plain non-zero check would fail.
TEST_P(LaunchSound, PlaysAStartClipOnlyWithTheSoundSwitchOn) {
    Sound::isAudioOn = GetParam();
    pc->curveAndStrightDiff = 100.0f;
    aim(Vector3(0.0f, 0.0f, 1.0f));
    // Looping is switched on beforehand so that the later check proves the launch turns it off for
    // the start clip.
    sound->setLoop(true);
    PlayControlProbe::launch(*pc);
    ASSERT_TRUE(pc->isBallSport);
    if (GetParam() == 1) {
        // Comparing the prefix alone lets the test pass whichever start clip was chosen.
        EXPECT_EQ(clipName().substr(0, 6), "start_");
        EXPECT_TRUE(sound->isPlaying());
        EXPECT_FALSE(sound->loop());
    } else {
        EXPECT_EQ(clipName(), "<none>");
        EXPECT_FALSE(sound->isPlaying());
    }
}

INSTANTIATE_TEST_SUITE_P(Switch, LaunchSound, ::testing::Values(1, 0, 2),
                         [](const ::testing::TestParamInfo<int>& c) {
                             return c.param == 1 ? std::string("On")
                                                 : "Stored" + std::to_string(c.param) + "IsOff";
                         });

struct HookEdgeCase {
    float diffSlack;  // how the threshold compares with the measured difference
    bool hooked;
};

class HookThreshold : public LaunchTest, public ::testing::WithParamInterface<HookEdgeCase> {};

// The hook needs a difference strictly greater than curveAndStrightDiff. One case sets the
// threshold to the measured difference, the other one float step lower, and only the second may
// hook.
TEST_P(HookThreshold, ExactlyTheThresholdIsStraight) {
    aim(Vector3(0.0f, 0.0f, 1.0f), px(-0.8f, -5.0f));
    pc->forceTimer = 0.2f;
    pc->torgueTimer = 0.25f;
    const float release = releaseAngle();
    pc->touchDirectionK = release + 0.05f;
    // The difference is recomputed from the stored floats instead of taken as 0.05, since adding
    // 0.05 to the release angle rounds. A threshold of 0.05 could then fall on either side of the
    // real difference.
    const float diff = std::abs(release - pc->touchDirectionK);
    pc->curveAndStrightDiff = GetParam().diffSlack == 0.0f ? diff : std::nextafter(diff, 0.0f);
    PlayControlProbe::launch(*pc);
    // angularAngle stays at zero for a straight throw, so a positive value tells that the spin was
    // worked out. touchCurveK receives the release angle in both cases.
    EXPECT_EQ(PlayControl::shootParam.angularAngle > 0.0f, GetParam().hooked);
    EXPECT_NEAR(pc->touchCurveK, release, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(Edge, HookThreshold,
                         ::testing::Values(HookEdgeCase{0.0f, false}, HookEdgeCase{-1.0f, true}),
                         [](const ::testing::TestParamInfo<HookEdgeCase>& c) {
                             return c.param.diffSlack == 0.0f ? "TheDifferenceItself"
                                                              : "JustBelowTheDifference";
                         });

// A throw's aim side and hook side (0 straight, 1 left, 2 right), the lane x of the release, and
// the expected sign of the spin. Equal sides give -1 and opposite sides +1. With a straight aim
// the hook side has no say: a release at -0.7 gives -1 and one at -1.1 gives +1.
struct SpinCase {
    int shootingDirection;
    int hookSide;
    float releaseLaneX;
    float sign;
};

class SpinSign : public LaunchTest, public ::testing::WithParamInterface<SpinCase> {};

TEST_P(SpinSign, FollowsAimAndHookSides) {
    const SpinCase& c = GetParam();
    aim(Vector3(0.0f, 0.0f, 1.0f), px(c.releaseLaneX, -5.0f));
    pc->forceTimer = 0.2f;
    // This is the 0.25 row of the spin table, whose velocity of 26.9 is the magnitude expected
    // below.
    pc->torgueTimer = 0.25f;
    // the hook bends right (2) when the release angle is below the aim angle
    pc->touchDirectionK = releaseAngle() + (c.hookSide == 2 ? 0.2f : -0.2f);
    PlayControl::shootParam.shootingDirection = c.shootingDirection;
    PlayControlProbe::launch(*pc);
    ASSERT_TRUE(pc->isBallSport);
    EXPECT_EQ(PlayControl::shootParam.angularDirection, c.hookSide);
    EXPECT_NEAR(PlayControlProbe::angularVelocity(*pc), c.sign * 26.9f, 0.1f);
    // The release pixel is turned back into a lane position, so the x that px() started from has
    // to come out again.
    EXPECT_NEAR(pc->endTouchPos.x, c.releaseLaneX, 1e-3f);
    frames(1);
    // Multiplying by the expected sign makes one comparison serve both directions; a spin the
    // wrong way turns negative and fails.
    EXPECT_GT(body->angularVelocity().y * c.sign, 0.1f) << "the spin about the vertical axis";
}

INSTANTIATE_TEST_SUITE_P(
    Sides, SpinSign,
    ::testing::Values(SpinCase{1, 1, -0.7f, -1}, SpinCase{2, 2, -0.7f, -1},
                      SpinCase{1, 2, -0.7f, 1}, SpinCase{2, 1, -0.7f, 1}, SpinCase{1, 1, -1.1f, -1},
                      SpinCase{2, 1, -1.1f, 1},
                      // straight-up aim: by the release point's side of the ball
                      SpinCase{0, 1, -0.7f, -1}, SpinCase{0, 2, -0.7f, -1},
                      SpinCase{0, 1, -1.1f, 1}, SpinCase{0, 2, -1.1f, 1}),
    [](const ::testing::TestParamInfo<SpinCase>& c) {
        const int aim = c.param.shootingDirection;
        return std::string(aim == 0 ? "AimStraight" : (aim == 1 ? "AimLeft" : "AimRight")) +
               (c.param.hookSide == 2 ? "HookRight" : "HookLeft") + "ReleaseAtX" +
               nameOf(c.param.releaseLaneX);
    });

// ---- the hook start --------------------------------------------------------------------------

struct HookStartCase {
    const char* name;
    bool rival;
    float slope;       // the user's sportDirectionK
    Vector2 rivalAim;  // lane x, lane z
    float ballZ;
    float expected;
};

// bz + d1^2 / d2 for a ball before z = 5.5 and an aim of slope k.
float hookStart(float bz, float k) {
    // The aim line is followed for the length d1 that a straight ball would cover up to 5.5, and
    // the z reached is returned. For bz -4.5 and k 2, d1 is 10, d2 is 11.18 and the result is
    // 4.44. The slope is squared, so its sign drops out. Slope 0 or a ball at 5.5 does not fit
    // this formula, so the table writes 5.5 for them.
    const float d1 = 5.5f - bz;
    const float d2 = d1 * std::sqrt(1.0f + 1.0f / (k * k));
    return bz + d1 * d1 / d2;
}

class HookStart : public PlayControlTest, public ::testing::WithParamInterface<HookStartCase> {};

// The user's aim comes from sportDirectionK and the rival's from the point passed in. The rival
// rows leave the slope at 0, which for a user means 5.5, so the angled rival row would fail if the
// wrong source were read.
TEST_P(HookStart, BeginsWhereTheAimLineHasRunTheStraightDistance) {
    const HookStartCase& c = GetParam();
    pc->curBallPos = Vector3(kStart.x, kStart.y, c.ballZ);
    pc->sportDirectionK = c.slope;
    pc->caculateCurveAccParam(c.rival, c.rivalAim);
    EXPECT_NEAR(pc->curveAccPosZ, c.expected, 1e-4f);
}

constexpr float kInf = std::numeric_limits<float>::infinity();

// The level, straight ahead and aim-on-the-ball rows cover a zero slope, an infinite one and zero
// over zero. They have to end at 5.5, not at an infinity or NaN. The angled rival aims one unit
// sideways, so its slope is simply the z distance.
INSTANTIATE_TEST_SUITE_P(
    Slopes, HookStart,
    ::testing::Values(
        HookStartCase{"userLevel", false, 0.0f, {}, kStart.z, 5.5f},
        HookStartCase{"userStraightAhead", false, kInf, {}, kStart.z, 5.5f},
        HookStartCase{"userStraightAheadNegative", false, -kInf, {}, kStart.z, 5.5f},
        HookStartCase{"userSlope2", false, 2.0f, {}, kStart.z, hookStart(kStart.z, 2.0f)},
        HookStartCase{"userSlopeMinus3", false, -3.0f, {}, kStart.z, hookStart(kStart.z, -3.0f)},
        HookStartCase{"userSlopeHalf", false, 0.5f, {}, kStart.z, hookStart(kStart.z, 0.5f)},
        HookStartCase{"rivalAngled",
                      true,
                      0.0f,
                      {kStart.x + 1.0f, 11.8f},
                      kStart.z,
                      hookStart(kStart.z, 11.8f - kStart.z)},
        HookStartCase{"rivalStraightAhead", true, 0.0f, {kStart.x, 11.8f}, kStart.z, 5.5f},
        HookStartCase{"rivalLevel", true, 0.0f, {kStart.x + 1.0f, kStart.z}, kStart.z, 5.5f},
        HookStartCase{"rivalAimOnTheBall", true, 0.0f, {kStart.x, kStart.z}, kStart.z, 5.5f},
        HookStartCase{"ballOnTheBaseLine", false, 2.0f, {}, 5.5f, 5.5f}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PlayControlTest, MoreAngledAimsHookSooner) {
    pc->curBallPos = kStart;
    // Starting from 5.5, the hook start of a straight aim, makes slope 20 prove that even a slight
    // angle brings the hook forward.
    float previous = 5.5f;
    for (float k : {20.0f, 5.0f, 2.0f, 1.0f}) {
        pc->sportDirectionK = k;
        pc->caculateCurveAccParam(false, Vector2(0.0f));
        EXPECT_LT(pc->curveAccPosZ, previous) << "slope " << k;
        previous = pc->curveAccPosZ;
    }
}

// ---- the curve push --------------------------------------------------------------------------

struct PushCase {
    const char* name;
    float angle;   // shootParam.angularAngle
    int hookSide;  // shootParam.angularDirection
    bool gutter;
    float hookFromZ;  // curveAccPosZ; the ball rolls at z 0
    bool pushes;
};

class CurvePush : public PlayControlTest, public ::testing::WithParamInterface<PushCase> {};

// The push runs on a 1/60 s clock while physics steps take 0.02 s, so the number of pushes differs
// from the number of steps. The time left over has to survive into the next frame or the second
// half of the test comes up short.
TEST_P(CurvePush, PushesSidewaysOncePerSixtiethOfASecondOfGameTime) {
    const PushCase& c = GetParam();
    startGame();
    rolling(Vector3(kStart.x, kStart.y, 0.0f), Vector3(0.0f, 0.0f, 3.0f));
    frames(1);  // the body takes the new pose
    // The velocity is set again after the settling frame, and the hook values follow it, so that
    // frame adds neither a push nor drift to the counts below.
    body->setVelocity(Vector3(0.0f, 0.0f, 3.0f));
    PlayControl::shootParam.angularAngle = c.angle;
    PlayControl::shootParam.angularDirection = c.hookSide;
    pc->isGutterBall = c.gutter;
    pc->curveAccPosZ = c.hookFromZ;
    pc->curveAccSpeed = 0.05f;
    pc->increaseMutipleAngularVelocity = 3.0f;

    // One frame of three physics steps, 0.06 s: three pushes, 0.01 s carried to the next frame.
    frames(1, 3 * kStep);
    ASSERT_EQ(rt.stepsInLastFrame(), 3);
    const float side = c.hookSide == 2 ? 1.0f : -1.0f;
    const float grown = c.pushes ? 3.15f : 3.0f;
    EXPECT_NEAR(pc->increaseMutipleAngularVelocity, grown, 1e-5f);
    // The multiple grows by curveAccSpeed before it is used, so the first push works with 3.05 and
    // not 3.0. The three pushes add up to 0.003 * 9.30, or 0.0279 sideways.
    const float push = c.pushes ? 0.003f * (3.05f + 3.10f + 3.15f) * side : 0.0f;
    EXPECT_NEAR(ballVelocity().x, push, 1e-4f);

    // Four frames of one step, 0.08 s with the 0.01 s carried: five more.
    frames(4);
    // 0.08 s plus the carried 0.01 s holds five sixtieths, which makes eight pushes in total. The
    // multiple reaches 3.0 + 8 * 0.05 = 3.40 and the sideways speed 0.003 * 25.8 = 0.0774.
    if (c.pushes) {
        EXPECT_NEAR(pc->increaseMutipleAngularVelocity, 3.40f, 1e-4f);
        float total = 0.0f;
        for (int k = 1; k <= 8; ++k) {
            total += 0.003f * (3.0f + 0.05f * static_cast<float>(k));
        }
        EXPECT_NEAR(ballVelocity().x, total * side, 5e-4f);
    } else {
        EXPECT_NEAR(ballVelocity().x, 0.0f, 1e-4f);
    }
}

// The last three rows each break one condition for pushing: no spin angle, a gutter ball, or a
// ball short of the hook start. In the last row the ball covers less than 0.5 at speed 3 during
// the test, so it does not reach z 1.
INSTANTIATE_TEST_SUITE_P(Cases, CurvePush,
                         ::testing::Values(PushCase{"hookRight", 20.0f, 2, false, -1.0f, true},
                                           PushCase{"hookLeft", 20.0f, 1, false, -1.0f, true},
                                           PushCase{"straightThrow", 0.0f, 2, false, -1.0f, false},
                                           PushCase{"gutterBall", 20.0f, 2, true, -1.0f, false},
                                           PushCase{"beforeTheHookStart", 20.0f, 2, false, 1.0f,
                                                    false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// The ball's z equals curveAccPosZ, so the comparison has to include the start itself. The push is
// called directly, which gives exactly one: the multiple becomes 3.05 and the speed 3.05 * 0.003 =
// 0.00915 to the left.
TEST_F(PlayControlTest, CurvePushStartsAtTheHookStartItself) {
    startGame();
    body->setIsKinematic(false);
    frames(1);
    ball->transform().setLocalPosition(Vector3(kStart.x, kStart.y, 2.0f));
    PlayControl::shootParam.angularAngle = 20.0f;
    PlayControl::shootParam.angularDirection = 1;
    pc->curveAccPosZ = 2.0f;
    pc->curveAccSpeed = 0.05f;
    pc->increaseMutipleAngularVelocity = 3.0f;
    PlayControlProbe::curvePush(*pc);
    EXPECT_NEAR(pc->increaseMutipleAngularVelocity, 3.05f, 1e-5f);
    EXPECT_NEAR(ballVelocity().x, -3.05f * 0.003f, 1e-5f);
}

}  // namespace
}  // namespace tenpin::test

// The ball on the lane: gutters, the camera's follow, the settle rule of the end test, the
// rolling and first-hit sounds, the contact handler and the ball's reset.
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Time.h"
#include "tests/game/PlayControlFixture.h"

namespace tenpin::test {
namespace {

// Checks the ball's per-step logic and its contact handler on the fixture's small physics lane,
// with the expected results held in tables. Tests start a game, place the ball as a free moving
// body, then set the fields under test just before the step they examine, because a full runtime
// frame also runs the controller and could change them. Some tests call the private step or the
// contact handler directly to see one decision in isolation, while others run real frames so that
// physics supplies the motion and the collisions. The sound tests put a marker clip named
// "current" on the source, so a clip the controller chose can be told from one it left alone.
Collision contactWith(GameObject& other) {
    Collision c;
    c.gameObject = &other;
    return c;
}

// ---- gutters ---------------------------------------------------------------------------------

struct GutterCase {
    const char* name;
    float x, z, vz;
    // Expected flag after both steps: being off the surface is enough to set it, even where
    // neither nudge window applies.
    bool gutter;
    Vector3 after;  // the velocity after the second step
};

class Gutter : public PlayControlTest, public ::testing::WithParamInterface<GutterCase> {};

TEST_P(Gutter, FoundOnOneStepNudgedAndSlowedFromTheNext) {
    const GutterCase& c = GetParam();
    startGame();
    const Vector3 v0(0.0f, 0.0f, c.vz);
    rolling(Vector3(c.x, kStart.y, c.z), v0);
    frames(1);  // the body takes the pose
    // The frame above already ran the controller and moved the ball, so the flag, the pose and the
    // velocity are all put back. Otherwise the first direct call would start with the gutter
    // already found.
    pc->isGutterBall = false;
    ball->transform().setLocalPosition(Vector3(c.x, kStart.y, c.z));
    body->setVelocity(v0);

    // No physics runs between the two calls, so any velocity change comes from the controller. The
    // first call only sets the flag; the second finds it set and applies the nudge and the
    // damping.
    PlayControlProbe::ballBranch(*pc);
    EXPECT_EQ(pc->isGutterBall, c.gutter);
    EXPECT_EQ(ballVelocity(), v0) << "the step that finds the gutter leaves the ball alone";

    PlayControlProbe::ballBranch(*pc);
    EXPECT_EQ(pc->isGutterBall, c.gutter);
    EXPECT_NEAR(ballVelocity().x, c.after.x, 1e-6f);
    EXPECT_NEAR(ballVelocity().y, c.after.y, 1e-6f);
    EXPECT_NEAR(ballVelocity().z, c.after.z, 1e-5f);
}

// The surface runs from x -1.49 to -0.35, both edges included, and anything outside is gutter
// while z is short of 11.762. Only the narrow windows push sideways, by 0.1 away from the lane's
// middle. Damping multiplies the forward speed by 0.6, so 5.0 becomes 3.0 and 4.5 becomes 2.7, but
// 4.0 is left as it is. The positions between surface and window, and those beyond a window, set
// the flag yet leave the velocity unchanged.
INSTANTIATE_TEST_SUITE_P(
    Windows, Gutter,
    ::testing::Values(
        GutterCase{"rightWindow", -0.30f, 0.0f, 5.0f, true, {0.1f, 0.0f, 3.0f}},
        GutterCase{"rightWindowSlow", -0.30f, 0.0f, 4.0f, true, {0.1f, 0.0f, 4.0f}},
        GutterCase{"rightWindowAtDamping", -0.30f, 0.0f, 4.5f, true, {0.1f, 0.0f, 2.7f}},
        GutterCase{"rightWindowInnerEdge", -0.324f, 0.0f, 5.0f, true, {0.1f, 0.0f, 3.0f}},
        GutterCase{"rightWindowOuterEdge", -0.2836f, 0.0f, 5.0f, true, {0.1f, 0.0f, 3.0f}},
        GutterCase{"betweenSurfaceAndWindow", -0.34f, 0.0f, 5.0f, true, {0.0f, 0.0f, 5.0f}},
        GutterCase{"beyondRightWindow", -0.27f, 0.0f, 5.0f, true, {0.0f, 0.0f, 5.0f}},
        GutterCase{"leftWindow", -1.51f, 0.0f, 5.0f, true, {-0.1f, 0.0f, 3.0f}},
        GutterCase{"leftWindowOuterEdge", -1.531f, 0.0f, 5.0f, true, {-0.1f, 0.0f, 3.0f}},
        GutterCase{"beyondLeftWindow", -1.54f, 0.0f, 5.0f, true, {0.0f, 0.0f, 5.0f}},
        GutterCase{"onTheSurface", -1.40f, 0.0f, 5.0f, false, {0.0f, 0.0f, 5.0f}},
        GutterCase{"onTheRightEdge", -0.35f, 0.0f, 5.0f, false, {0.0f, 0.0f, 5.0f}},
        GutterCase{"onTheLeftEdge", -1.49f, 0.0f, 5.0f, false, {0.0f, 0.0f, 5.0f}},
        GutterCase{"justBeforeTheTestEnds", -0.30f, 11.7f, 5.0f, true, {0.1f, 0.0f, 3.0f}},
        GutterCase{"whereTheTestEnds", -0.30f, 11.762f, 5.0f, false, {0.0f, 0.0f, 5.0f}},
        GutterCase{"pastTheTest", -1.51f, 12.0f, 5.0f, false, {0.0f, 0.0f, 5.0f}}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PlayControlTest, GutterBallStaysOneWhenItLeavesTheTestsRange) {
    startGame();
    // A speed of 3.0 is below the damped range, so the 40 later steps of 0.02 s cover about 2.4
    // units, enough to carry the ball from 11.0 past 11.762.
    rolling(Vector3(-0.30f, kStart.y, 11.0f), Vector3(0.0f, 0.0f, 3.0f));
    frames(1);
    ASSERT_TRUE(pc->isGutterBall);
    frames(40);  // past z 11.762
    EXPECT_GT(ballPosition().z, 11.762f);
    EXPECT_TRUE(pc->isGutterBall);
}

// ---- the camera's follow -----------------------------------------------------------------------

struct FollowCase {
    const char* name;
    Vector3 camera;
    float ballZ;
    float speedBefore;
    float speedAfter;
    // The end position also has its own height, so in these cases the camera moves in y as well.
    bool toEnd;  // the target is endCamSportPos rather than the ball
};

class CameraFollow : public PlayControlTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(CameraFollow, MovesTowardTheBallOrItsEndPosition) {
    const FollowCase& c = GetParam();
    startGame();
    rolling(Vector3(-0.8f, kStart.y, c.ballZ), Vector3(0.0f, 0.0f, 1.0f));
    pc->endCamSportPos = Vector3(-0.9f, 1.5f, 9.0f);
    pc->CamSportSpeed = c.speedBefore;
    cam->transform().setPosition(c.camera);

    PlayControlProbe::ballBranch(*pc);

    EXPECT_EQ(pc->CamSportSpeed, c.speedAfter);
    const Vector3 target = c.toEnd ? pc->endCamSportPos : Vector3(-0.8f, c.camera.y, c.ballZ);
    // The camera covers a fraction of the remaining gap, speed times frame time, not a fixed
    // distance. In followsTheBall the z gap is 6.4 and the fraction 1.4 * 0.02 = 0.028, so the
    // camera advances about 0.179, from -8.4 to about -8.221.
    const Vector3 expected = c.camera + (target - c.camera) * (c.speedAfter * Time::deltaTime());
    const Vector3 now = cam->transform().position();
    EXPECT_NEAR(now.x, expected.x, 1e-4f);
    EXPECT_NEAR(now.y, expected.y, 1e-4f);
    EXPECT_NEAR(now.z, expected.z, 1e-4f);
    // The height is the one the camera had before this step's move. In the end cases the camera
    // itself rises toward 1.5, while ballPos keeps 1.0.
    EXPECT_EQ(pc->ballPos, Vector3(-0.8f, c.camera.y, c.ballZ)) << "the camera's height in y";
}

// A ball far down the lane drops the speed to 0.05, and a camera that has reached z 6.5 switches
// to the end position at speed 2.0. The last row meets both conditions at once and fixes their
// priority. Every row starts from 1.4, so a speed carried over from an earlier step cannot pass
// for a new choice.
INSTANTIATE_TEST_SUITE_P(
    Cases, CameraFollow,
    ::testing::Values(
        FollowCase{"followsTheBall", {-0.915f, 1.0f, -8.4f}, -2.0f, 1.4f, 1.4f, false},
        FollowCase{"slowsNearThePins", {-0.915f, 1.0f, 3.0f}, 11.0f, 1.4f, 0.05f, false},
        FollowCase{"goesToItsEnd", {-0.915f, 1.0f, 6.5f}, 8.0f, 1.4f, 2.0f, true},
        FollowCase{"endWinsOverSlowing", {-0.915f, 1.0f, 6.5f}, 11.5f, 1.4f, 2.0f, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- the settle rule -------------------------------------------------------------------------

struct SettleCase {
    const char* name;
    float ballZ, ballVz;
    Vector3 pinVelocity;  // of the fourth pin; the others are still
    // Preset so that a row can sit one step away from the time limit without running five seconds
    // of frames.
    float timerBefore;
    bool ends;
    float timerAfter;
};

class Settle : public PlayControlTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(Settle, ThrowEndsWhenNoPinMovesOrTheTimerRunsOut) {
    const SettleCase& c = GetParam();
    startGame();
    rolling(Vector3(kStart.x, kStart.y, c.ballZ), Vector3(0.0f, 0.0f, c.ballVz));
    stillPins();
    // One moving pin out of ten is enough to hold the throw open, and using the fourth shows that
    // the check looks beyond the head pin.
    pinBody(3).setVelocity(c.pinVelocity);
    pc->reseterStartupTimer = c.timerBefore;

    PlayControlProbe::ballBranch(*pc);

    EXPECT_EQ(pc->isFinishedHitBall, c.ends);
    EXPECT_NEAR(pc->reseterStartupTimer, c.timerAfter, 1e-6f);
}

constexpr Vector3 kStill{0.0f};
// Each component is above its own threshold, which the rule requires before it counts a pin as
// moving.
constexpr Vector3 kMoving{0.5f, 0.1f, 0.5f};

// A pin counts as moving only when its speed exceeds 0.01 in x, 0.005 in y and 0.01 in z, all
// three together and regardless of sign; a component exactly at its threshold counts as still. The
// timer grows only while the end test is open and a pin moves: 4.97 + 0.02 = 4.99 goes on, 4.99 +
// 0.02 = 5.01 ends the throw in the same step. Being at z 12.7 or rolling backwards opens the
// test; at z 0 and rolling forward, even still pins do not end the throw.
INSTANTIATE_TEST_SUITE_P(
    Pins, Settle,
    ::testing::Values(
        SettleCase{"allStill", 12.7f, 1.0f, kStill, 0.0f, true, 0.0f},
        SettleCase{"slidingSideways", 12.7f, 1.0f, {0.5f, 0.0f, 0.0f}, 0.0f, true, 0.0f},
        SettleCase{"slidingAndBouncing", 12.7f, 1.0f, {0.5f, 0.1f, 0.0f}, 0.0f, true, 0.0f},
        SettleCase{"allThreeOver", 12.7f, 1.0f, kMoving, 0.0f, false, kStep},
        SettleCase{"justOverEach", 12.7f, 1.0f, {0.011f, 0.006f, -0.011f}, 0.0f, false, kStep},
        SettleCase{"sideAtItsThreshold", 12.7f, 1.0f, {0.01f, 0.1f, 0.5f}, 0.0f, true, 0.0f},
        SettleCase{"upAtItsThreshold", 12.7f, 1.0f, {0.5f, -0.005f, 0.5f}, 0.0f, true, 0.0f},
        SettleCase{"timerNotYetPast", 12.7f, 1.0f, kMoving, 4.97f, false, 4.99f},
        SettleCase{"timerPast", 12.7f, 1.0f, kMoving, 4.99f, true, 5.01f},
        SettleCase{"rollingBack", 0.0f, -0.5f, kStill, 0.0f, true, 0.0f},
        SettleCase{"stillRolling", 0.0f, 1.0f, kStill, 0.0f, false, 0.0f},
        SettleCase{"stillRollingPinsMoving", 0.0f, 1.0f, kMoving, 0.0f, false, 0.0f}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PlayControlTest, CameraBelowTheLaneTriggersTheEndTest) {
    startGame();
    rolling(Vector3(kStart.x, kStart.y, 0.0f), Vector3(0.0f, 0.0f, 3.0f));
    stillPins();
    // Control step: the pins are already still, so the throw stays open only because nothing has
    // opened the end test yet.
    PlayControlProbe::ballBranch(*pc);
    ASSERT_FALSE(pc->isFinishedHitBall);
    // Only the camera moves between the two calls, so the changed result can come from nothing
    // else.
    cam->transform().setPosition(Vector3(kStart.x, -0.5f, -8.4f));
    PlayControlProbe::ballBranch(*pc);
    EXPECT_TRUE(pc->isFinishedHitBall) << "the branch reads the camera's height as the ball's";
}

TEST_F(PlayControlTest, BallAtRestShortOfTheEndStillEndsItsThrow) {
    // Stopped dead on the deck by a heap of pins: still, but awake, it waits as the rule says;
    // once its body has gone to sleep the throw ends.
    startGame();
    // At z 12.0 the position does not open the end test, and zero speed is not rolling back, which
    // leaves the body's sleep as the only difference between the two steps.
    rolling(Vector3(kStart.x, kStart.y, 12.0f), Vector3(0.0f));
    stillPins();
    PlayControlProbe::ballBranch(*pc);
    EXPECT_FALSE(pc->isFinishedHitBall);
    body->sleep();
    PlayControlProbe::ballBranch(*pc);
    EXPECT_TRUE(pc->isFinishedHitBall);
}

TEST_F(PlayControlTest, AThrowThatHasEndedStaysEndedWhereverTheBallGoes) {
    startGame();
    rolling(Vector3(kStart.x, kStart.y, 12.7f), Vector3(0.0f, 0.0f, 1.0f));
    stillPins();
    PlayControlProbe::ballBranch(*pc);
    ASSERT_TRUE(pc->isFinishedHitBall);
    // Knocked back onto the deck, rolling forward and awake: still counted as over.
    pc->isFinishedCheckBallColumn = false;
    // This position and forward speed would not open the end test by themselves. With the check
    // flag cleared just before, it can become true again only if the ended throw is remembered.
    rolling(Vector3(kStart.x, kStart.y, 12.0f), Vector3(0.0f, 0.0f, 0.3f));
    stillPins();
    PlayControlProbe::ballBranch(*pc);
    EXPECT_TRUE(pc->isFinishedCheckBallColumn) << "the pin check ran again on this step";
}

TEST_F(PlayControlTest, ThrowWithPinsThatKeepMovingEndsAfterTheMaxTime) {
    startGame();
    rolling(Vector3(kStart.x, kStart.y, 12.7f), Vector3(0.0f, 0.0f, 1.0f));
    int steps = 0;
    // The cap of 400 steps, 8 s of game time, makes a throw that never ends fail the test and not
    // hang it.
    while (!pc->isFinishedHitBall && steps < 400) {
        body->setVelocity(Vector3(0.0f, 0.0f, 1.0f));
        ball->transform().setLocalPosition(Vector3(kStart.x, kStart.y, 12.7f));
        // Contact with the floor would soon slow the pin, and the throw would then end by the
        // stillness rule. Renewing its velocity, and the ball's pose and speed, before each frame
        // leaves the timer as the only way out.
        pinBody(0).setVelocity(kMoving);
        rt.frame(kStep);
        ++steps;
    }
    EXPECT_TRUE(pc->isFinishedHitBall);
    // 5 s of steps of 0.02 s, ended on the first step past it (give or take the rounding of
    // the summed step lengths)
    EXPECT_GE(steps, 250);
    EXPECT_LE(steps, 252);
}

// ---- sounds ----------------------------------------------------------------------------------

struct HitCase {
    int pin;
    int standing;      // entries of leftBallColumn
    const char* clip;  // "current": the clip on the source plays again
};

class FirstHitSound : public PlayControlTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(FirstHitSound, ChosenByPinNumberAndStandingPins) {
    const HitCase& c = GetParam();
    startGame();
    for (int i = 0; i < c.standing; ++i) {
        // The list's length is what varies here. It is filled from the front of the rack whichever
        // pin is hit, and an empty list stands for a full rack.
        pc->leftBallColumn.push_back(pins[static_cast<size_t>(i)]);
    }
    sound->setClip(clip("current"));
    // Looping is switched on first so that the check below proves the hit sound turns it off, as a
    // preceding rolling sound would have left it on.
    sound->setLoop(true);
    ASSERT_FALSE(sound->isPlaying());

    // Pin numbers start at 1 and the vector at 0, so pin 4 is pins[3], named "column_4".
    pc->onCollisionEnter(contactWith(*pins[static_cast<size_t>(c.pin - 1)]));

    EXPECT_EQ(clipName(), c.clip);
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_FALSE(sound->loop());
    EXPECT_TRUE(pc->isStartHitBall);
    EXPECT_EQ(pc->curHitColumnNum, 1);
}

std::vector<HitCase> hitTable() {
    // columns of the table: L = 0, 1 to 3, 4, 5, above 5
    const std::vector<int> standing = {0, 1, 3, 4, 5, 6, 9};
    struct Row {
        std::vector<int> pins;
        std::vector<const char*> clips;  // per entry of `standing`
    };
    const std::vector<Row> rows = {
        {{1, 3}, {"strike_0", "low_0", "low_0", "half_0", "half_0", "strike_0", "strike_0"}},
        {{4}, {"current", "low_0", "low_0", "half_0", "half_0", "half_0", "half_0"}},
        {{5, 6}, {"half_0", "low_0", "low_0", "half_0", "half_0", "half_0", "half_0"}},
        {{7, 10}, {"low_0", "low_0", "low_0", "low_0", "half_0", "half_0", "half_0"}},
    };
    std::vector<HitCase> out;
    for (const Row& row : rows) {
        for (int pin : row.pins) {
            for (size_t i = 0; i < standing.size(); ++i) {
                // For pin 7, four standing is index 3 and gives "low_0", while five standing is
                // index 4 and gives "half_0". The names are string literals, so the pointers stay
                // good after the local tables are gone.
                out.push_back({pin, standing[i], row.clips[i]});
            }
        }
    }
    return out;
}

// GoogleTest needs a unique name for each case; pin and standing count together provide it as long
// as no pin appears in two rows.
INSTANTIATE_TEST_SUITE_P(Table, FirstHitSound, ::testing::ValuesIn(hitTable()), [](const auto& tc) {
    return "pin" + std::to_string(tc.param.pin) + "_standing" + std::to_string(tc.param.standing);
});

TEST_F(PlayControlTest, FourPinOnAFullRackRestartsTheCurrentClip) {
    startGame();
    // Ten seconds is long enough that the clip cannot run out during the test. The clip name alone
    // could not show a restart, so the voices are compared.
    sound->setClip(clip("current", 10.0f));
    sound->play();
    const auto before = audio->soundingVoices();
    ASSERT_EQ(before.size(), 1u);
    pc->onCollisionEnter(contactWith(*pins[3]));
    const auto after = audio->soundingVoices();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0].voice, before[0].voice) << "played again from its start";
    EXPECT_EQ(clipName(), "current");
}

struct SilentHitCase {
    const char* name;
    int audioOn;
    bool gutter;
    float pinHeight;
    int earlierContacts;
};

class SilentHit : public PlayControlTest, public ::testing::WithParamInterface<SilentHitCase> {};

TEST_P(SilentHit, CountsTheContactWithoutASound) {
    const SilentHitCase& c = GetParam();
    startGame();
    // These fields are set after the game starts, and each row breaks just one condition for a
    // sound while the others still hold.
    Sound::isAudioOn = c.audioOn;
    pc->isGutterBall = c.gutter;
    pc->curHitColumnNum = c.earlierContacts;
    pins[0]->transform().setPosition(Vector3(-0.92f, c.pinHeight, 11.6f));
    sound->setClip(clip("current"));

    pc->onCollisionEnter(contactWith(*pins[0]));

    EXPECT_EQ(clipName(), "current");
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_FALSE(pc->isStartHitBall);
    // Counting does not depend on the sound: a silent first contact still uses up the first-hit
    // chance.
    EXPECT_EQ(pc->curHitColumnNum, c.earlierContacts + 1);
}

// The normal pin height 0.31 is the floor top 0.12 plus 0.19. A pin at height 0 or below makes no
// sound, and the sound switch counts as on only at exactly 1.
INSTANTIATE_TEST_SUITE_P(Cases, SilentHit,
                         ::testing::Values(SilentHitCase{"laterContact", 1, false, 0.31f, 1},
                                           SilentHitCase{"gutterBall", 1, true, 0.31f, 0},
                                           SilentHitCase{"soundOff", 0, false, 0.31f, 0},
                                           SilentHitCase{"soundSwitchNotOne", 2, false, 0.31f, 0},
                                           SilentHitCase{"pinAtHeightZero", 1, false, 0.0f, 0},
                                           SilentHitCase{"pinBelowTheDeck", 1, false, -0.5f, 0}),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(PlayControlTest, PinNumberIsTheSecondPartOfTheName) {
    startGame();
    // This is the seventh pin, which under its own name would select "low_0" on a full rack.
    // Keeping "current" shows that the number comes from the name, not from the pin's place in the
    // rack, and that the trailing "lod0" is ignored.
    pins[6]->setName("column_4_lod0");  // pin 4 on a full rack: the current clip again
    sound->setClip(clip("current"));
    pc->onCollisionEnter(contactWith(*pins[6]));
    EXPECT_EQ(clipName(), "current");
    EXPECT_TRUE(sound->isPlaying());
}

TEST_F(PlayControlTest, BallRollingIntoTheHeadPinSoundsOnceAndCountsEveryContact) {
    startGame();
    // The pin's near face is at 11.54 and the ball's radius is 0.108, so they touch with the
    // ball's centre near 11.43. At speed 5 that takes about 0.13 s, or seven steps, well inside
    // the guard of 60.
    rolling(Vector3(-0.92f, kStart.y, 10.8f), Vector3(0.0f, 0.0f, 5.0f));
    int guard = 0;
    while (pc->curHitColumnNum == 0 && guard++ < 60) {
        rt.frame(kStep);
    }
    ASSERT_GT(pc->curHitColumnNum, 0);
    EXPECT_EQ(clipName(), "strike_0") << "the head pin on a full rack";
    EXPECT_TRUE(pc->isStartHitBall);
    const int first = pc->curHitColumnNum;
    frames(30);
    EXPECT_GE(pc->curHitColumnNum, first);
    // Further contacts during these 30 steps may raise the count, but they must not replace the
    // first hit's clip.
    EXPECT_EQ(clipName(), "strike_0");
}

struct RollCase {
    const char* name;
    int audioOn;
    bool gutter;
    bool kinematic;
    int contacts;
    bool pinsChecked;
    bool playingBefore;
    bool playingAfter;
};

class RollingSound : public PlayControlTest, public ::testing::WithParamInterface<RollCase> {};

TEST_P(RollingSound, LoopsWhileTheBallRollsFreely) {
    const RollCase& c = GetParam();
    startGame();
    rolling(Vector3(-0.6f, kStart.y, 0.0f), Vector3(0.0f, 0.0f, 2.0f));
    frames(1);
    if (c.kinematic) {
        body->setIsKinematic(true);
    }
    // The frame above may already have started the rolling sound, so the source is stopped and
    // given the marker clip before the row's own state is applied.
    sound->stop();
    sound->setClip(clip("current", 10.0f));
    if (c.playingBefore) {
        sound->play();
    }
    Sound::isAudioOn = c.audioOn;
    pc->isGutterBall = c.gutter;
    pc->curHitColumnNum = c.contacts;
    pc->isFinishedCheckBallColumn = c.pinsChecked;

    PlayControlProbe::ballBranch(*pc);

    EXPECT_EQ(sound->isPlaying(), c.playingAfter);
    // A new clip is expected only when silence turns into sound. If the source was already
    // playing, the step must leave its clip in place.
    const bool startsRolling = c.playingAfter && !c.playingBefore;
    EXPECT_EQ(clipName(), startsRolling ? "roll_0" : "current");
    if (startsRolling) {
        EXPECT_TRUE(sound->loop());
    }
}

// Starting needs the sound on, a free ball, no gutter and no contact so far. A gutter ball stops
// the sound even after contacts, as does a held ball once the pins are checked, while a contact
// alone lets it play on. With the sound switched off the step neither starts nor stops anything.
INSTANTIATE_TEST_SUITE_P(
    Cases, RollingSound,
    ::testing::Values(RollCase{"starts", 1, false, false, 0, false, false, true},
                      RollCase{"keepsPlaying", 1, false, false, 0, false, true, true},
                      RollCase{"gutterStops", 1, true, false, 0, false, true, false},
                      RollCase{"heldBallStaysSilent", 1, false, true, 0, false, false, false},
                      RollCase{"checkedPinsStop", 1, false, true, 0, true, true, false},
                      RollCase{"afterAContactGoesOn", 1, false, false, 2, false, true, true},
                      RollCase{"afterAContactGutterStops", 1, true, false, 2, false, true, false},
                      RollCase{"soundOffStartsNothing", 0, false, false, 0, false, false, false},
                      RollCase{"soundOffStopsNothing", 0, true, false, 0, false, true, true}),
    [](const auto& tc) { return std::string(tc.param.name); });

// ---- contacts --------------------------------------------------------------------------------

TEST_F(PlayControlTest, BackWallStopsTheBallForGood) {
    GameObject& wall = scene.createObject("BackWall");
    wall.transform().setPosition(Vector3(-0.9f, 0.4f, 2.0f));
    wall.addComponent<BoxCollider>()->setSize(Vector3(1.6f, 0.6f, 0.1f));
    startGame();
    // The wall's near face is at z 1.95, so the ball touches it with its centre near 1.84, about
    // 0.21 s or eleven steps after the start.
    rolling(Vector3(kStart.x, kStart.y, 1.0f), Vector3(0.0f, 0.0f, 4.0f));
    int guard = 0;
    while (!body->isKinematic() && guard++ < 60) {
        rt.frame(kStep);
    }
    ASSERT_TRUE(body->isKinematic());
    EXPECT_EQ(ballVelocity(), Vector3(0.0f));
    // The wall is not a pin, so hitting it must not use up the first-hit sound.
    EXPECT_EQ(pc->curHitColumnNum, 0);
    const Vector3 stopped = ballPosition();
    // The body is kinematic now, so neither gravity nor the remaining contact with the wall may
    // move it.
    frames(20);
    EXPECT_EQ(ballVelocity(), Vector3(0.0f));
    EXPECT_NEAR(glm::distance(ballPosition(), stopped), 0.0f, 1e-5f);
}

struct ContactCase {
    const char* other;
    bool released;  // all constraints gone
};

class ContactRelease : public PlayControlTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactRelease, NamedObjectsReleaseTheHeightLock) {
    startGame();
    // Precondition for the rows that expect no release: without the lock in place they would prove
    // nothing.
    ASSERT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionY);
    GameObject& other = scene.createObject(GetParam().other);
    const bool wasKinematic = body->isKinematic();
    // The object has no collider or body; the handler has only its name to go by.
    pc->onCollisionEnter(contactWith(other));
    EXPECT_EQ(body->constraints(), GetParam().released ? RigidbodyConstraints::None
                                                       : RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(body->isKinematic(), wasKinematic);
    EXPECT_EQ(pc->curHitColumnNum, 0);
}

// The match is case-sensitive: "screen" releases the ball and "Screen" does not.
INSTANTIATE_TEST_SUITE_P(Names, ContactRelease,
                         ::testing::Values(ContactCase{"screen", true},
                                           ContactCase{"bowling split refixed_body", true},
                                           ContactCase{"Screen", false},
                                           ContactCase{"Lane", false}),
                         [](const auto& tc) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so the spaces of the object name are replaced.
                             std::string n = tc.param.other;
                             for (char& ch : n) {
                                 if (ch == ' ') {
                                     ch = '_';
                                 }
                             }
                             return n;
                         });

TEST_F(PlayControlTest, ReleasedBallFallsFromTheLane) {
    GameObject& pit = scene.createObject("screen");
    pit.transform().setPosition(Vector3(-0.9f, 0.3f, 13.5f));
    pit.addComponent<BoxCollider>()->setSize(Vector3(1.6f, 0.6f, 0.1f));
    startGame();
    // The floor box is centred at z 1.5 and 23 long, so it ends at 13.0, right under the ball.
    // From there the height lock alone holds the ball up until it touches the screen near z 13.34,
    // about six steps later.
    rolling(Vector3(kStart.x, kStart.y, 13.0f), Vector3(0.0f, 0.0f, 3.0f));
    frames(10);
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::None);
    frames(30);
    EXPECT_LT(ballPosition().y, kFloorTop) << "past the lane's end the freed ball drops";
}

// ---- the ball's reset ------------------------------------------------------------------------

class ResetBall : public PlayControlTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ResetBall, PutsTheBallBackAndClearsTheThrow) {
    startGame();
    rolling(Vector3(-0.5f, kStart.y, 8.0f), Vector3(0.3f, 0.0f, 4.0f));
    frames(1);
    // From here on each field gets a value different from its reset state, so a field the reset
    // forgets fails its own check.
    body->setConstraints(RigidbodyConstraints::None);
    ball->transform().setLocalEulerAngles(Vector3(30.0f, 40.0f, 50.0f));
    PlayControl::shootParam.angularAngle = 30.0f;
    PlayControlProbe::angularVelocity(*pc) = -20.0f;
    pc->forceTimer = 0.2f;
    pc->torgueTimer = 0.3f;
    pc->reseterStartupTimer = 1.5f;
    pc->isGutterBall = true;
    pc->isStartHitBall = true;
    pc->playedBallHitAudioEffect = true;
    pc->sportDirectionK = 3.0f;
    pc->touchDirectionK = 1.2f;
    pc->curHitColumnNum = 4;
    // With no texture on the ball, only the reset can supply the one checked below.
    renderer->material().setMainTexture(nullptr);
    UICore::isShowScorePanel = GetParam();
    // Scripts the next random draw as 2, which makes the texture choice predictable: index 2 of
    // the three, "ball_green".
    Random::script({2});

    PlayControlProbe::resetBallPos(*pc, kStart);

    EXPECT_FALSE(UICore::isShowScorePanel) << "a shown score sheet slides away";
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezePositionY);
    EXPECT_EQ(ballPosition(), kStart);
    EXPECT_EQ(ball->transform().localRotation(), math::identity());
    EXPECT_EQ(PlayControl::shootParam.angularAngle, 0.0f);
    EXPECT_EQ(PlayControlProbe::angularVelocity(*pc), 0.0f);
    EXPECT_EQ(pc->forceTimer, 0.0f);
    EXPECT_EQ(pc->torgueTimer, 0.0f);
    EXPECT_EQ(pc->reseterStartupTimer, 0.0f);
    EXPECT_FALSE(pc->isGutterBall);
    EXPECT_FALSE(pc->isStartHitBall);
    EXPECT_FALSE(pc->playedBallHitAudioEffect);
    EXPECT_EQ(pc->sportDirectionK, 0.0f);
    EXPECT_EQ(pc->touchDirectionK, 0.0f);
    EXPECT_EQ(pc->curHitColumnNum, 0);
    EXPECT_EQ(renderer->material().mainTexture(), textures[2]);

    // Ten frames of gravity and controller steps must leave the ball exactly at its start, which
    // shows that the kinematic state outlasts the reset call.
    frames(10);
    EXPECT_EQ(ballPosition(), kStart) << "held until the lane releases it";
}

// Bool() runs the reset with the score sheet shown and hidden; both must end with it hidden.
INSTANTIATE_TEST_SUITE_P(ScoreSheet, ResetBall, ::testing::Bool(), [](const auto& tc) {
    return std::string(tc.param ? "sheetShown" : "sheetHidden");
});

}  // namespace
}  // namespace tenpin::test

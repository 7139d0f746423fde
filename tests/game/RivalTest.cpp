// The AI rival: its levels, the plan of a throw at a full rack and at pins left standing, and the
// approach that ends in the launch, on the headless lane.
#include <gtest/gtest.h>

#include <set>

#include "lane/PinStanding.h"
#include "platform/core/Log.h"
#include "tests/game/PlayControlFixture.h"

namespace tenpin::test {
namespace {

// ---- levels ------------------------------------------------------------------------------

class RivalLevelTest : public PlayControlTest {};

// Five bounds describe four levels that join without gaps: level i runs from bounds[i] to bounds[i
// + 1]. The two timer windows are the same for the four, so a stronger rival differs in how often
// it is precise, not in how precise it then is.
TEST_F(RivalLevelTest, TheTableHasFourLevelsThatDifferOnlyInPrecision) {
    startGame();
    ASSERT_EQ(pc->AIRivalLevelList.size(), 4u);
    const float ratios[] = {0.7f, 0.8f, 0.9f, 1.0f};
    const int bounds[] = {0, 150, 180, 200, 300};
    for (size_t i = 0; i < 4; ++i) {
        const AIRivalLevel& l = pc->AIRivalLevelList[i];
        EXPECT_EQ(l.minAverageScore, bounds[i]);
        EXPECT_EQ(l.maxAverageScore, bounds[i + 1]);
        EXPECT_FLOAT_EQ(l.preciseAimingRatio, ratios[i]);
        EXPECT_FLOAT_EQ(l.minPreciseTorgueTimer, 0.36f);
        EXPECT_FLOAT_EQ(l.maxPreciseTorgueTimer, 0.4f);
        EXPECT_FLOAT_EQ(l.minNoPreciseTorgueTimer, 0.2f);
        EXPECT_FLOAT_EQ(l.maxNoPreciseTorgueTimer, 0.359f);
    }
}

// The lower bound belongs to a level and the upper one does not: 149 gives level 0 and 150 gives
// level 1. An average of 300 or -1 matches none and leaves the index alone. That is why 300 yields
// level 3 after 299 but level 0 after 149, and why the order of the cases must be kept.
TEST_F(RivalLevelTest, EachGameMatchesTheLevelOfTheStoredAverage) {
    struct Case {
        int average;
        int level;
    };
    // In order: each game starts from the level the last one left.
    const Case cases[] = {{0, 0},   {149, 0}, {150, 1}, {179, 1}, {180, 2}, {199, 2},
                          {200, 3}, {299, 3}, {300, 3}, {-1, 3},  {149, 0}, {300, 0}};
    for (const Case& c : cases) {
        DataController::averageScore = c.average;
        startGame();
        EXPECT_EQ(pc->curAIRivalLevelIdx, c.level) << "average " << c.average;
        EXPECT_EQ(pc->AIRivalLevelList.size(), 4u) << "a new game never adds levels";
    }
}

// With no earlier match to keep, the starting index 0 stays, so an average of 300 meets the lowest
// level here.
TEST_F(RivalLevelTest, AnAverageOfThreeHundredInTheFirstGameKeepsLevelZero) {
    DataController::averageScore = 300;
    startGame();
    EXPECT_EQ(pc->curAIRivalLevelIdx, 0);
}

// ---- the plan of a throw at a full rack --------------------------------------------------

class RivalPlanTest : public PlayControlTest {
  protected:
    RivalPlanTest() {
        resetGame();
        Random::seed(21);
    }
    // A matched game in the rival's turn, the ball on its spot.
    void resetGame() {
        // A previous launch leaves this set, which would make the next approach look finished
        // before it began.
        pc->isBallSport = false;
        startGame({"You", "Player 2"});
        // This has to follow startGame(), which puts the turn back to player 0.
        pc->curPlayerIdx = 1;
    }
    // Scripted draws are handed out in the order the plan asks for them, and the seeded generator
    // supplies the rest. A curved throw at a full rack draws start x, curve, side, aim z,
    // precision, timer and force. A straight one draws start x, curve, precision, aim x and force.
    // Adding or moving a draw in the plan shifts the meaning of the values that follow.
    void plan(std::initializer_list<double> draws) {
        Random::script(draws);
        PlayControlProbe::execAIShoot(*pc);
    }
    // Holds for timers from 0.1 up, where the spin rule subtracts exactly 0.1: a drawn 0.38 is
    // stored as 0.28 and read back as 0.38. The rounding on the way is why the window checks allow
    // 1e-5.
    float timerDrawn() const { return pc->torgueTimer + 0.1f; }  // undoes the spin rule's shift
    const GameUtils::ShootParam& shot() const { return PlayControl::shootParam; }
    // Pin numbers start at 1 and the array at 0, hence the shift. The pins are stored in the order
    // given, which counts when the plan aims at the first pin of a side.
    void standing(std::initializer_list<int> numbers) {
        pc->isLeftRound = true;
        pc->leftBallColumn.clear();
        for (int n : numbers) {
            pc->leftBallColumn.push_back(pins[static_cast<size_t>(n - 1)]);
        }
    }
    Vector3 pinAt(int n) const { return pins[static_cast<size_t>(n - 1)]->transform().position(); }
};

// The direction has to be a level unit vector, since the launch multiplies it by the force. A dot
// product of 1 with the line from start to aim shows that both point the same way.
TEST_F(RivalPlanTest, APlanStartsOnTheStartLineWithTheBallHeldAndTheApproachRaised) {
    plan({-0.7});
    EXPECT_TRUE(pc->isAIShooting);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FLOAT_EQ(pc->AIShootStartPos.x, -0.7f);
    EXPECT_FLOAT_EQ(pc->AIShootStartPos.y, kStart.y);
    EXPECT_FLOAT_EQ(pc->AIShootStartPos.z, kStart.z);
    EXPECT_FLOAT_EQ(pc->AIAimShootPos.y, kStart.y);
    EXPECT_NEAR(glm::length(pc->shootDirection), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(pc->shootDirection.y, 0.0f);
    const Vector3 line = pc->AIAimShootPos - pc->AIShootStartPos;
    EXPECT_NEAR(glm::dot(glm::normalize(line), pc->shootDirection), 1.0f, 1e-6f);
}

TEST_F(RivalPlanTest, TheCurveDrawSplitsAtNineTenths) {
    struct Case {
        double curveDraw;
        double sideDraw;
        bool curved;
        int shootingDirection;
        int angularDirection;
        float aimX;
    };
    // The curve draws lie at the bottom and just under the top of the curved share. The side draw
    // of 1 or 2 becomes the aiming side and the hook takes the opposite one: a ball sent out left
    // to -1.425 bends back right.
    const Case cases[] = {
        {0.0, 1.0, true, 1, 2, -1.425f},
        {0.8999, 2.0, true, 2, 1, -0.392f},
    };
    for (const Case& c : cases) {
        plan({-0.9, c.curveDraw, c.sideDraw, 11.8, 0.1, 0.38, 2300.0});
        EXPECT_EQ(shot().shootingDirection, c.shootingDirection) << c.curveDraw;
        EXPECT_EQ(shot().angularDirection, c.angularDirection) << c.curveDraw;
        EXPECT_GT(shot().angularAngle, 0.0f) << c.curveDraw;
        EXPECT_FLOAT_EQ(pc->AIAimShootPos.x, c.aimX) << c.curveDraw;
        EXPECT_FLOAT_EQ(pc->AIAimShootPos.z, 11.8f) << c.curveDraw;
        EXPECT_FLOAT_EQ(pc->AIShootForce, 2300.0f) << c.curveDraw;
        EXPECT_NE(PlayControlProbe::angularVelocity(*pc), 0.0f) << c.curveDraw;
    }
    // At 0.9 the throw is straight and the aiming side stays as the last throw left it.
    PlayControl::shootParam.shootingDirection = 2;
    // A draw of 0.9 already counts as straight. No side is drawn then, so the third value is the
    // precision and the fourth the aim x.
    plan({-0.9, 0.9, 0.1, -1.05, 2300.0});
    EXPECT_EQ(shot().shootingDirection, 2);
    EXPECT_EQ(shot().angularDirection, 0);
    EXPECT_EQ(shot().angularAngle, 0.0f);
    EXPECT_FLOAT_EQ(pc->AIAimShootPos.x, -1.05f);
    EXPECT_FLOAT_EQ(pc->AIAimShootPos.z, 11.592f);
}

// Draws left to the generator must land in the window the plan chose; repeated over many
// seeds so that a wrong window shows.
TEST_F(RivalPlanTest, PreciseAndImpreciseWindowsOfEachLevel) {
    struct Case {
        const char* name;
        int level;
        double p;  // the precision draw
        bool precise;
    };
    // The throw is precise when the draw is strictly below the level's ratio: at level 0, 0.6999
    // is precise and 0.7 is not. Even the top level with ratio 1.0 misses at a draw of exactly 1.
    const Case cases[] = {
        {"level 0 just under its ratio", 0, 0.6999, true},
        {"level 0 at its ratio", 0, 0.7, false},
        {"level 2 above its ratio", 2, 0.95, false},
        {"top level almost always", 3, 0.9999, true},
        {"top level at a draw of exactly 1", 3, 1.0, false},
    };
    for (const Case& c : cases) {
        pc->curAIRivalLevelIdx = c.level;
        for (int seed = 0; seed < 40; ++seed) {
            Random::seed(static_cast<std::uint64_t>(seed));
            // A curved throw: start, curve, side, aim z, p; the timer is drawn.
            plan({-0.9, 0.5, 1.0, 11.8, c.p});
            if (c.precise) {
                EXPECT_GE(timerDrawn(), 0.36f - 1e-5f) << c.name;
                EXPECT_LE(timerDrawn(), 0.4f + 1e-5f) << c.name;
            } else {
                EXPECT_GE(timerDrawn(), 0.2f - 1e-5f) << c.name;
                EXPECT_LE(timerDrawn(), 0.359f + 1e-5f) << c.name;
            }
            EXPECT_GE(pc->AIShootForce, 2280.0f) << c.name;
            EXPECT_LE(pc->AIShootForce, 2350.0f) << c.name;
            // A straight throw from either side of the home x; the aim is drawn.
            for (double startX : {-0.915, -0.9151}) {
                plan({startX, 0.95, c.p});
                const float x = pc->AIAimShootPos.x;
                const float z = pc->AIAimShootPos.z;
                // The home x itself counts as the higher side. A start at -0.915 aims near -0.755,
                // while -0.9151 aims near -1.045.
                const bool higher = startX >= -0.915;
                if (c.precise) {
                    EXPECT_FLOAT_EQ(z, 11.592f) << c.name;
                    EXPECT_GE(x, higher ? -0.77525f : -1.06525f) << c.name;
                    EXPECT_LE(x, higher ? -0.73475f : -1.02475f) << c.name;
                } else {
                    // An imprecise straight throw varies its aim z as well, from 11.572 to 11.6,
                    // and its x window is wider than the precise one.
                    EXPECT_GE(z, 11.572f) << c.name;
                    EXPECT_LE(z, 11.6f) << c.name;
                    EXPECT_GE(x, higher ? -0.8055f : -1.1155f) << c.name;
                    EXPECT_LE(x, higher ? -0.7345f : -1.02475f) << c.name;
                }
            }
        }
    }
}

// The second-ball flag alone must not select the spare plan. Ten pins standing use the full rack's
// draw order and its aim z of 11.592, where the straight spare throws further down use 11.302.
TEST_F(RivalPlanTest, AFullRackAfterAFirstBallThatLeftAllTenIsPlannedAsAFullRack) {
    standing({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    plan({-0.9, 0.95, 0.1, -1.05, 2300.0});
    EXPECT_FLOAT_EQ(pc->AIAimShootPos.z, 11.592f);  // the full rack's straight aim
    EXPECT_FLOAT_EQ(pc->AIShootForce, 2300.0f);
}

// ---- the plan of a throw at pins left standing -------------------------------------------

enum class Throw { CurvedLeft, CurvedRight, CurvedAsBefore, StraightWide, StraightNarrow, AtPin };

// The pins left after a first ball and the throw the plan has to choose for them. The last three
// fields matter for certain kinds of throw and keep their defaults elsewhere.
struct SpareCase {
    const char* name;
    std::vector<int> standing;
    Throw kind;
    bool fixedAimZ = false;  // a curved throw whose aim z ignores the fields
    int pin = 0;             // AtPin: the pin aimed at
    bool jitter = false;     // AtPin: x drawn within 0.05 of the pin
};

class RivalSpareTest : public RivalPlanTest, public ::testing::WithParamInterface<SpareCase> {};

TEST_P(RivalSpareTest, ThePinsLeftChooseTheThrow) {
    const SpareCase& c = GetParam();
    // Fields apart from the fixed range, so the two sources of a curved aim z differ.
    pc->minAiCurveShootAimPosZ = 11.0f;
    pc->maxAiCurveShootAimPosZ = 11.2f;
    pc->isLeftRound = true;
    pc->leftBallColumn.clear();
    for (int n : c.standing) {
        pc->leftBallColumn.push_back(pins[static_cast<size_t>(n - 1)]);
    }
    // Both sides are scripted for the random straight throws. The other kinds take no side from
    // the script, so there the loop merely repeats the seeds.
    for (int side : {1, 2}) {
        for (int seed = 0; seed < 12; ++seed) {
            Random::seed(static_cast<std::uint64_t>(seed));
            // Reset before every plan because a plan may leave the side untouched. CurvedAsBefore
            // relies on it and is expected to keep the 2 set here.
            PlayControl::shootParam.shootingDirection = 2;  // what the last throw left
            const bool straightRandom =
                c.kind == Throw::StraightWide || c.kind == Throw::StraightNarrow;
            if (straightRandom) {
                plan({-0.9, 0.5, static_cast<double>(side)});
            } else {
                plan({-0.9, 0.5});
            }
            const float x = pc->AIAimShootPos.x;
            const float z = pc->AIAimShootPos.z;
            const GameUtils::ShootParam& s = shot();
            switch (c.kind) {
                case Throw::CurvedLeft:
                case Throw::CurvedRight:
                case Throw::CurvedAsBefore: {
                    // CurvedLeft gives 1. CurvedRight chooses 2 itself, and CurvedAsBefore ends at
                    // 2 because of the preset above.
                    const int dir = c.kind == Throw::CurvedLeft ? 1 : 2;
                    EXPECT_EQ(s.shootingDirection, dir) << c.name;
                    EXPECT_EQ(s.angularDirection, dir == 1 ? 2 : 1) << c.name;
                    EXPECT_FLOAT_EQ(x, dir == 1 ? pc->maxLeftMovePosX : pc->maxRightMovePosX)
                        << c.name;
                    EXPECT_GE(z, c.fixedAimZ ? 11.572f : 11.0f) << c.name;
                    EXPECT_LE(z, c.fixedAimZ ? 12.172f : 11.2f) << c.name;
                    EXPECT_GE(timerDrawn(), 0.32f - 1e-5f) << c.name;
                    EXPECT_LE(timerDrawn(), 0.4f + 1e-5f) << c.name;
                    EXPECT_GT(s.angularAngle, 0.0f) << c.name;
                    break;
                }
                case Throw::StraightWide:
                case Throw::StraightNarrow:
                    EXPECT_EQ(s.shootingDirection, side) << c.name;
                    EXPECT_FLOAT_EQ(z, 11.302f) << c.name;
                    // Side 2 aims at x values from the home -0.915 down to -0.975. Side 1 goes the
                    // other way: the narrow throw mirrors that 0.06, and the wide one reaches
                    // 0.285 out to -0.63.
                    if (side == 2) {
                        EXPECT_GE(x, -0.975f) << c.name;
                        EXPECT_LE(x, -0.915f) << c.name;
                    } else {
                        EXPECT_GE(x, -0.915f) << c.name;
                        EXPECT_LE(x, c.kind == Throw::StraightWide ? -0.63f : -0.855f) << c.name;
                    }
                    break;
                // The aim z is the pin's own z, without scatter. The x either matches the pin or
                // is drawn within 0.05 of it, depending on the pins left.
                case Throw::AtPin: {
                    const Vector3 p = pinAt(c.pin);
                    EXPECT_FLOAT_EQ(z, p.z) << c.name;
                    if (c.jitter) {
                        EXPECT_NEAR(x, p.x, 0.05f + 1e-5f) << c.name;
                    } else {
                        EXPECT_FLOAT_EQ(x, p.x) << c.name;
                    }
                    break;
                }
            }
            // Straight throws have to clear the spin values, or the hook of an earlier curved plan
            // would carry over into them.
            if (c.kind == Throw::StraightWide || c.kind == Throw::StraightNarrow ||
                c.kind == Throw::AtPin) {
                EXPECT_EQ(s.angularAngle, 0.0f) << c.name;
                EXPECT_EQ(s.angularDirection, 0) << c.name;
            }
            EXPECT_GE(pc->AIShootForce, 2315.0f) << c.name;  // force ratio 0.9
            EXPECT_LE(pc->AIShootForce, 2350.0f) << c.name;
        }
    }
}

// With the head pin up, the side with more pins left wins: 1 4 8 9 has two on the left against one
// on the right, so the throw curves left. With pin 3 down the right curve uses the fixed aim z,
// while the left curve keeps the fields when pin 2 is down. The row 9 5 3 aims at 9, so \"first\"
// means first in the list and not the lowest number.
INSTANTIATE_TEST_SUITE_P(
    PinsLeft, RivalSpareTest,
    ::testing::Values(
        SpareCase{"1 2 4: the left side, pin 2 up", {1, 2, 4}, Throw::CurvedLeft},
        SpareCase{"1 2 4 9: the left side, pin 2 up", {1, 2, 4, 9}, Throw::CurvedLeft},
        SpareCase{"1 4 8 9: the left side, pin 2 down", {1, 4, 8, 9}, Throw::CurvedLeft},
        SpareCase{"1 4: the left side alone", {1, 4}, Throw::StraightWide},
        SpareCase{"1 3 6: the right side, pin 3 up", {1, 3, 6}, Throw::CurvedRight},
        SpareCase{"1 5 9 4: the right side, pin 3 down", {1, 5, 9, 4}, Throw::CurvedRight, true},
        SpareCase{"1 5: the right side alone", {1, 5}, Throw::StraightNarrow},
        SpareCase{"1 4 9: the sides even", {1, 4, 9}, Throw::StraightNarrow},
        SpareCase{"1 6: neither side", {1, 6}, Throw::StraightNarrow},
        SpareCase{"2 3 4 5 6: five without the head pin", {2, 3, 4, 5, 6}, Throw::CurvedAsBefore},
        SpareCase{"2 4 5: at the left side's first pin", {2, 4, 5}, Throw::AtPin, false, 2, true},
        SpareCase{"9 5 3: at the right side's first pin", {9, 5, 3}, Throw::AtPin, false, 9, true},
        SpareCase{"10: at the ten pin", {10}, Throw::AtPin, false, 10, true},
        SpareCase{"7 10: exactly at the lowest pin", {7, 10}, Throw::AtPin, false, 7, false},
        SpareCase{"6: exactly at the six pin", {6}, Throw::AtPin, false, 6, false}),
    [](const ::testing::TestParamInfo<SpareCase>& param) {
        // The descriptions hold spaces and colons, which GoogleTest does not accept in a test
        // name. The pin numbers are joined instead, so 1 4 becomes p1p4.
        std::string name;
        for (int n : param.param.standing) {
            name += "p" + std::to_string(n);
        }
        return name;
    });

// ---- the approach and the launch ---------------------------------------------------------

class RivalApproachTest : public RivalPlanTest {
  protected:
    // Steps until the launch; before each step checks that the launch comes exactly in the
    // first step in which both the ball and the camera are within 0.01 of their targets.
    int stepsToLaunch(int limit = 600) {
        // The distances are measured before the step because the launch decides from where the
        // ball and camera stand when the step begins. Measured afterwards, the expected launch
        // would come one step early. The result is the number of steps taken, counted from 1, or
        // -1 if the limit of 600 steps (12 s) passes without a launch, so callers check it for
        // being positive.
        for (int i = 1; i <= limit; ++i) {
            const float ballOff =
                glm::distance(ball->transform().localPosition(), pc->AIShootStartPos);
            const float camOff = glm::distance(cam->transform().localPosition(), pc->camStandPos);
            const bool inPlace = ballOff <= 0.01f && camOff <= 0.01f;
            rt.frame(kStep);
            EXPECT_EQ(pc->isBallSport, inPlace)
                << "step " << i << " ball " << ballOff << " camera " << camOff;
            if (pc->isBallSport) {
                return i;
            }
        }
        return -1;
    }
};

TEST_F(RivalApproachTest, TheBallGlidesAndRollsToItsStartThenTheCameraCatchesUp) {
    // The start at -1.15 lies far enough from home for the glide to last several steps, so the
    // states in between can be observed.
    plan({-1.15, 0.95, 0.1, -1.05, 2300.0});  // straight, from well left of home
    const Vector3 camHome = cam->transform().localPosition();
    frames(2);  // the camera aims at where the ball was at the step's start
    // Gliding: the ball has moved toward its start, turned about z, and the camera follows.
    EXPECT_LT(ball->transform().localPosition().x, kStart.x);
    EXPECT_GT(ball->transform().localPosition().x, -1.15f);
    EXPECT_NE(ball->transform().localRotation(), math::identity());
    EXPECT_LT(cam->transform().localPosition().x, camHome.x);
    EXPECT_FLOAT_EQ(cam->transform().localPosition().y, pc->mainCamStartPos.y);
    const int steps = stepsToLaunch();
    ASSERT_GT(steps, 0);
    EXPECT_FALSE(pc->isAIShooting);
    // The launch is allowed once the camera is within 0.01 of its target, so the check leaves that
    // distance plus a little for rounding.
    EXPECT_NEAR(cam->transform().localPosition().x, -1.15f, 0.011f);
}

TEST_F(RivalApproachTest, ABallAlreadyAtItsStartGoesStraightToTheCameraPhase) {
    // The ball is placed before planning at the x that the plan will draw, so the gliding phase
    // has nothing to cover.
    ball->transform().setLocalPosition(Vector3(-0.915f, kStart.y, kStart.z));
    plan({-0.915, 0.95, 0.1, -0.75, 2300.0});
    EXPECT_EQ(stepsToLaunch(), 2);  // one step to aim the camera, the launch in the next
}

TEST_F(RivalApproachTest, TheLaunchPushesAlongTheAimWithoutASound) {
    struct Case {
        const char* name;
        std::initializer_list<double> draws;
        bool spin;
    };
    const Case cases[] = {
        {"straight", {-0.8, 0.95, 0.1, -0.75, 2300.0}, false},
        {"curved", {-0.8, 0.5, 2.0, 11.8, 0.1, 0.38, 2300.0}, true},
    };
    for (const Case& c : cases) {
        // The launch of the previous case leaves the ball rolling, so each case starts a fresh
        // game in the rival's turn.
        resetGame();
        Random::script(c.draws);
        PlayControlProbe::execAIShoot(*pc);
        // The spin is fixed by the plan. Comparing it again after the launch shows that the launch
        // reuses it and does not derive it anew from a swipe, as it does for the user.
        const float spinPlanned = PlayControlProbe::angularVelocity(*pc);
        ASSERT_GT(stepsToLaunch(), 0) << c.name;
        EXPECT_FALSE(body->isKinematic()) << c.name;
        const Vector3 v = body->velocity();
        // The force acts for one step, so the speed is 2300 * 0.02 = 46 divided by the ball's
        // mass.
        EXPECT_NEAR(glm::length(v), 2300.0f * kStep / kBallMass, 0.05f) << c.name;
        EXPECT_NEAR(glm::dot(glm::normalize(v), pc->shootDirection), 1.0f, 1e-3f) << c.name;
        const Vector3 w = body->angularVelocity();
        if (c.spin) {
            EXPECT_GT(std::abs(w.y), 0.0f) << c.name;
            EXPECT_EQ(PlayControlProbe::angularVelocity(*pc), spinPlanned) << "sides differ";
        } else {
            EXPECT_GT(w.x, 0.0f) << c.name;  // a forward roll about x
            EXPECT_NEAR(w.y, 0.0f, 1e-4f) << c.name;
        }
        EXPECT_FALSE(sound->isPlaying()) << c.name;
    }
}

TEST_F(RivalApproachTest, ClearingTheGameFreezesTheApproach) {
    plan({-1.15, 0.95, 0.1, -1.05, 2300.0});
    // One step puts the approach under way, so the test stops it in the middle and not before it
    // began.
    rt.frame(kStep);
    PlayControl::isGameStarted = false;
    const Vector3 at = ball->transform().localPosition();
    frames(30);
    // The comparison is exact: thirty frames without a game must not move the ball at all.
    // isAIShooting stays set, so the approach is suspended and not finished.
    EXPECT_EQ(ball->transform().localPosition(), at);
    EXPECT_TRUE(pc->isAIShooting);
    EXPECT_FALSE(pc->isBallSport);
}

}  // namespace
}  // namespace tenpin::test

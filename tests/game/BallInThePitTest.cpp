// The rolling ball past the end of the pin deck, on the real game scene: a ball slowed on the lane
// that rolls off the deck's end drops into the pit there, rather than floating at the lane's
// height until the curtain lets it go.
#include <gtest/gtest.h>

#include "app/GameHarness.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "scene/LaneScene.h"
#include "tests/support/SimulatorErrors.h"

namespace tenpin {
namespace {

using V = scene::LaneValues;

struct PitCase {
    const char* name;
    bool dropsPastDeckEnd;
    float speed;  // m/s, straight down the lane
};

class BallInThePit : public ::testing::TestWithParam<PitCase> {
  protected:
    void SetUp() override { Log::setQuiet(true); }
    void TearDown() override { Log::setQuiet(false); }
};

TEST_P(BallInThePit, DropsOnceItsCentreIsPastTheDeck) {
    const PitCase& c = GetParam();
    test::SimulatorErrors expected;  // a headless game: no ads SDK, no store
    app::GameHarness h;
    PlayControl& pc = h.control();
    pc.dropsPastDeckEnd = c.dropsPastDeckEnd;
    h.game.lane.pinsParent->setActive(false);  // a clear deck
    h.startGame({"You"});
    h.frame();

    // A throw under way, height-locked as the launch leaves it, a little short of the deck's end.
    GameObject& ball = *h.game.lane.ball;
    auto* body = ball.getComponent<Rigidbody>();
    const float lockedY = PlayControl::kBallStart.y;
    body->setIsKinematic(false);
    body->setConstraints(RigidbodyConstraints::FreezePositionY);
    ball.transform().setPosition(Vector3(V::centreX, lockedY, V::deckEndZ - 0.1f));
    body->setVelocity(Vector3(0.0f, 0.0f, c.speed));
    pc.isBallSport = true;

    // Over the deck the height stays locked; halfway from the deck's end to the curtain the
    // ball has dropped toward the pit, or with the drop off is still at the lane's height.
    const float halfwayZ = 0.5f * (V::deckEndZ + V::screenZ);
    float yOnDeck = -1.0f;
    float yHalfway = -1.0f;
    const bool reached = h.runUntil(
        [&] {
            const Vector3 p = ball.transform().position();
            if (p.z < V::deckEndZ) {
                yOnDeck = p.y;
            }
            if (p.z >= halfwayZ && yHalfway < -0.5f) {
                yHalfway = p.y;
            }
            return yHalfway > -0.5f;
        },
        3.0);
    ASSERT_TRUE(reached) << "the ball never got halfway to the curtain";
    EXPECT_FLOAT_EQ(yOnDeck, lockedY);
    if (c.dropsPastDeckEnd) {
        EXPECT_LT(yHalfway, lockedY - 0.02f) << "the ball floats over the pit";
    } else {
        EXPECT_FLOAT_EQ(yHalfway, lockedY);
    }

    // Either way the throw ends.
    ASSERT_TRUE(h.runUntil([&] { return pc.isFinishedHitBall; }, 10.0));
}

INSTANTIATE_TEST_SUITE_P(Pit, BallInThePit,
                         ::testing::Values(PitCase{"Slow", true, 0.6f}, PitCase{"Fast", true, 3.0f},
                                           PitCase{"SlowWithTheDropOff", false, 0.6f}),
                         [](const ::testing::TestParamInfo<PitCase>& c) { return c.param.name; });

}  // namespace
}  // namespace tenpin

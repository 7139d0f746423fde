// The sweeper on the real game scene: its states in order, its relay's pushes and stops, and
// the parking of fallen pins left on the deck.
#include <gtest/gtest.h>

#include <vector>

#include "app/GameHarness.h"
#include "game/PlayControl.h"
#include "lane/CleanerAnimation.h"
#include "lane/CollinsionEvent.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "scene/GameScene.h"
#include "tests/support/CaseName.h"
#include "tests/support/IdleAds.h"

namespace tenpin {
namespace {

class Sweeper : public ::testing::Test {
  protected:
    // The initialiser list follows the member order: the ads come first because the harness
    // options are built from them, and the references are bound only once the harness holds a
    // runtime and a scene. The components are then looked up in that scene, so the tests drive the
    // same relays the game uses.
    Sweeper()
        : harness(ads.options(startStep())),
          rt(harness.runtime()),
          scene(harness.scene()),
          game(harness.game) {
        sweeper = game.lane.ballCleaner->getComponent<CleanerAnimation>();
        bar = game.lane.ballCleaner->transform()
                  .find("CleanerBar")
                  ->gameObject()
                  .getComponent<CollinsionEvent>();
        floor = game.lane.floorGround->getComponent<CollinsionEvent>();
    }

    // Static because it runs while the base options are being put together, before the harness
    // exists.
    static app::GameHarness::Options startStep() {
        app::GameHarness::Options o;
        o.startFrame = 0.02f;
        return o;
    }

    test::IdleAds ads;  // outlives the harness
    app::GameHarness harness;
    Runtime& rt;
    Scene& scene;
    scene::GameSceneObjects& game;
    CleanerAnimation* sweeper = nullptr;
    CollinsionEvent* bar = nullptr;
    CollinsionEvent* floor = nullptr;
};

TEST_F(Sweeper, StaysStillUntilAskedThenRunsItsStatesInOrder) {
    const Vector3 home = game.lane.ballCleaner->transform().localPosition();
    sweeper->AnimationState = 2;  // whatever it holds, without `clean` it does not move
    rt.runFrames(30);
    EXPECT_EQ(game.lane.ballCleaner->transform().localPosition(), home);

    sweeper->AnimationState = 0;
    // This flag starts the run and is cleared again at its end, which is what stops the loop
    // below.
    sweeper->clean = true;
    std::vector<int> states{0};
    float deepest = home.z;
    // The cap of 3000 frames at 0.02 s allows a simulated minute, so a sweeper that never finishes
    // fails the checks instead of hanging the test.
    for (int i = 0; i < 3000 && sweeper->clean; ++i) {
        rt.frame(0.02f);
        // Only changes are recorded, so a state that lasts many frames appears once and a skipped
        // or repeated state shows up in the list.
        if (states.back() != sweeper->AnimationState) {
            states.push_back(sweeper->AnimationState);
        }
        deepest = std::max(deepest, game.lane.ballCleaner->transform().localPosition().z);
    }
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_FALSE(sweeper->clean);
    EXPECT_GT(deepest, sweeper->cleanZ - 0.15f);  // it swept to its depth, then turned back
    EXPECT_NEAR(game.lane.ballCleaner->transform().localPosition().z, home.z, 0.02f);
    EXPECT_GT(game.lane.ballCleaner->transform().localEulerAngles().x, 89.0f);  // raised
}

struct PushCase {
    float vz;
    // Slow pins gain 1 along the lane: 0.5 becomes 1.5, and -0.3, rolling back, becomes 0.7. A pin
    // already at 1.2 keeps its speed.
    float expected;
};

class SweeperPush : public Sweeper, public ::testing::WithParamInterface<PushCase> {};

TEST_P(SweeperPush, BarNudgesPinsTowardThePit) {
    const PushCase c = GetParam();
    GameObject& pin = *game.lane.pins[4];
    auto* body = pin.getComponent<Rigidbody>();
    body->wakeUp();
    body->setVelocity(Vector3(0.2f, 0.0f, c.vz));
    // The callback is called directly with only the touched object filled in, so the result does
    // not depend on the physics producing a contact.
    Collision touch;
    touch.gameObject = &pin;
    bar->onCollisionEnter(touch);
    EXPECT_FLOAT_EQ(body->velocity().z, c.expected);
    // The sideways speed must survive the nudge.
    EXPECT_FLOAT_EQ(body->velocity().x, 0.2f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SweeperPush,
                         ::testing::Values(PushCase{0.5f, 1.5f}, PushCase{1.2f, 1.2f},
                                           PushCase{-0.3f, 0.7f}),
                         [](const ::testing::TestParamInfo<PushCase>& c) {
                             return "PinSpeedAlongTheLane" + test::nameOf(c.param.vz);
                         });

// The two bodies are treated differently: a pin loses its velocity but stays dynamic, while the
// ball is also made kinematic.
TEST_F(Sweeper, FloorStopsPinsDeadAndHoldsTheBall) {
    GameObject& pin = *game.lane.pins[0];
    auto* pinBody = pin.getComponent<Rigidbody>();
    pinBody->wakeUp();
    pinBody->setVelocity(Vector3(1.0f, -2.0f, 3.0f));
    Collision touch;
    touch.gameObject = &pin;
    floor->onCollisionEnter(touch);
    EXPECT_EQ(pinBody->velocity(), Vector3(0.0f));
    EXPECT_FALSE(pinBody->isKinematic());

    auto* ballBody = game.lane.ball->getComponent<Rigidbody>();
    // Made dynamic first, so that the kinematic state found afterwards can only be the floor's
    // doing.
    ballBody->setIsKinematic(false);
    ballBody->setVelocity(Vector3(0.0f, 0.0f, 4.0f));
    touch.gameObject = game.lane.ball;
    floor->onCollisionEnter(touch);
    EXPECT_TRUE(ballBody->isKinematic());
    EXPECT_EQ(ballBody->velocity(), Vector3(0.0f));
}

TEST_F(Sweeper, ClearCheckParksFallenPinsStillOnTheDeck) {
    GameObject& onDeck = *game.lane.pins[1];
    GameObject& inPit = *game.lane.pins[2];
    onDeck.transform().setPosition(Vector3(-1.0f, 0.15f, 12.0f));
    inPit.transform().setPosition(Vector3(-0.8f, 0.0f, 12.3f));
    // The list is static, shared by every sweeper, and clearCheck must leave it empty or the same
    // pins would be handled again at the next check.
    CleanerAnimation::cleanColum = {&onDeck, &inPit};
    sweeper->clearCheck();
    EXPECT_TRUE(CleanerAnimation::cleanColum.empty());
    EXPECT_TRUE(onDeck.getComponent<Rigidbody>()->isKinematic());
    // Parking keeps x and z and lowers the pin to -0.4. The pin at z = 12.3 is left dynamic and
    // where it was.
    EXPECT_EQ(onDeck.transform().localPosition(), Vector3(-1.0f, -0.4f, 12.0f));
    EXPECT_FALSE(inPit.getComponent<Rigidbody>()->isKinematic());
    EXPECT_NEAR(inPit.transform().position().z, 12.3f, 1e-5f);
}

}  // namespace
}  // namespace tenpin

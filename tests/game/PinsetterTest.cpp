// The pinsetter's cycle on the real game scene, step by step: its pauses and trips in order,
// the sweep between the halves, a fresh rack set on the deck after a strike, and the standing
// pins set back after a first ball while the fallen ones stay where the sweep left them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameHarness.h"
#include "lane/CleanerAnimation.h"
#include "lane/PinStanding.h"
#include "platform/core/Log.h"
#include "scene/GameScene.h"
#include "tests/game/PlayControlFixture.h"
#include "tests/support/IdleAds.h"
#include "tests/support/TempPrefs.h"

namespace tenpin {
namespace {

// One phase of the cycle as the steps show it.
struct Phase {
    std::string what;  // "pause", "down", "up", "sweep"
    int steps;
};

// The game scene with a single game begun and the ball just thrown: the lane waits for the
// test to lay out the pins and the ball.
class Pinsetter : public ::testing::Test {
  protected:
    Pinsetter()
        : harness(ads.options(quietStart())),
          rt(harness.runtime()),
          game(harness.game),
          pc(harness.control()) {
        harness.startGame({"You"});
        pc.isResetingBall = false;
    }
    ~Pinsetter() override { Log::setQuiet(false); }

    static app::GameHarness::Options quietStart() {
        Log::setQuiet(true);
        app::GameHarness::Options o;
        o.startFrame = 0.02f;
        return o;
    }

    test::TempPrefs prefs{"tenpin-pinsetter"};  // outlives the harness
    test::IdleAds ads;
    app::GameHarness harness;
    Runtime& rt;
    scene::GameSceneObjects& game;
    PlayControl& pc;
};

TEST_F(Pinsetter, StrikeCycleRunsItsPhasesInOrderAndSetsAFreshRack) {
    // A strike: every pin in the pit, the ball at the end of the lane.
    for (size_t i = 0; i < game.lane.pins.size(); ++i) {
        Transform& t = game.lane.pins[i]->transform();
        t.setPosition(Vector3(-1.2f + 0.06f * static_cast<float>(i), 0.0f, 13.0f));
        t.setEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    }
    auto* ball = game.lane.ball->getComponent<Rigidbody>();
    ball->setIsKinematic(true);
    game.lane.ball->transform().setPosition(Vector3(-0.92f, 0.2f, 13.1f));
    pc.isBallSport = true;

    std::vector<Phase> phases;
    float lastY = pc.ballReseter->transform().localPosition().y;
    int steps = 0;
    while ((pc.isBallSport || pc.isResetingBall) && steps < 5000) {
        rt.frame(0.02f);  // one physics step
        ++steps;
        const float y = pc.ballReseter->transform().localPosition().y;
        std::string what = y < lastY - 1e-4f ? "down" : (y > lastY + 1e-4f ? "up" : "pause");
        if (what == "pause" && pc.isCleanerWorking) {
            what = "sweep";
        }
        if (!pc.isBallSport) {
            what = "return";  // the ball is back; the camera comes home
        }
        if (phases.empty() || phases.back().what != what) {
            phases.push_back({what, 0});
        }
        ++phases.back().steps;
        lastY = y;
    }

    // Trips, the sweep and the return in order; the pinsetter also halts on steps on which a
    // pin moves (its cycle only advances while the pins are still), so the short halts inside a
    // trip are folded into it, and the long pauses between trips are kept.
    std::vector<Phase> folded;
    for (const Phase& p : phases) {
        if (p.what == "pause" && p.steps < 10 && !folded.empty()) {
            continue;
        }
        if (!folded.empty() && folded.back().what == p.what) {
            folded.back().steps += p.steps;
        } else {
            folded.push_back(p);
        }
    }
    std::vector<std::string> order;
    for (const Phase& p : folded) {
        order.push_back(p.what);
    }
    ASSERT_EQ(order, (std::vector<std::string>{"pause", "down", "pause", "up", "sweep", "pause",
                                               "down", "pause", "up", "return"}));
    // One second's pause at the bottom and before the second half, plus the few steps on which
    // a pin in the pit still moved (the first pause waits for the pins to come to rest as
    // well); 28 steps of 0.02 m between -0.35 and -0.9 each way.
    for (size_t i : {2u, 5u, 7u}) {
        EXPECT_GE(folded[i].steps, 49) << i;
        EXPECT_LE(folded[i].steps, 56) << i;
    }
    EXPECT_GE(folded[0].steps, 50);
    for (size_t i : {1u, 3u, 6u, 8u}) {
        EXPECT_EQ(folded[i].steps, 28) << i;
    }
    EXPECT_FALSE(pc.isResetingBall);
    // A fresh rack stands on the deck, every pin on its spot.
    for (GameObject* pin : game.lane.pins) {
        EXPECT_FALSE(isPinDown(pin->transform())) << pin->name();
        const Transform* marker =
            game.lane.pinsPos->transform().find("pin_" + pinNumberText(pin->name()));
        ASSERT_NE(marker, nullptr);
        const Vector3 p = pin->transform().localPosition();
        EXPECT_NEAR(p.x, marker->localPosition().x, 0.005f) << pin->name();
        EXPECT_NEAR(p.z, marker->localPosition().z, 0.005f) << pin->name();
        EXPECT_NEAR(p.y, scene::LaneValues::pinStandY, 0.004f) << pin->name();
    }
}

TEST_F(Pinsetter, AfterAFirstBallTheStandingPinsAreSetBackAndParkedPinsStayParked) {
    // Pins 1 to 6 down in the pit, 7 to 10 standing.
    for (size_t i = 0; i < 6; ++i) {
        Transform& t = game.lane.pins[i]->transform();
        t.setPosition(Vector3(-1.2f + 0.1f * static_cast<float>(i), 0.0f, 13.0f));
        t.setEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    }
    auto* ball = game.lane.ball->getComponent<Rigidbody>();
    ball->setIsKinematic(true);
    game.lane.ball->transform().setPosition(Vector3(-0.92f, 0.2f, 13.1f));
    pc.isBallSport = true;

    // Once the sweep is over, pins 1 to 3 lie parked under the lane, as the sweep's check
    // leaves a fallen pin it found still on the deck (kickbacks and gutters can hold one).
    std::vector<bool> everParked(game.lane.pins.size(), false);
    bool swept = false;
    int steps = 0;
    while ((pc.isBallSport || pc.isResetingBall) && steps < 5000) {
        const bool sweeping = pc.isCleanerWorking;
        rt.frame(0.02f);
        ++steps;
        if (sweeping && !pc.isCleanerWorking && !swept) {
            swept = true;
            for (size_t i = 0; i < 3; ++i) {
                GameObject& pin = *game.lane.pins[i];
                pin.getComponent<Rigidbody>()->setIsKinematic(true);
                pin.transform().setLocalPosition(Vector3(-0.9f + 0.1f * static_cast<float>(i),
                                                         CleanerAnimation::kParkedY, 12.0f));
            }
        }
        for (size_t i = 0; i < game.lane.pins.size(); ++i) {
            everParked[i] = everParked[i] || CleanerAnimation::isParked(*game.lane.pins[i]);
        }
    }
    ASSERT_TRUE(swept) << "the cycle swept the deck";
    rt.runFrames(150);  // three seconds more: the set pins settle, nothing falls away

    ASSERT_FALSE(pc.isResetingBall);
    int parked = 0;
    for (size_t i = 0; i < 6; ++i) {
        const GameObject& pin = *game.lane.pins[i];
        if (everParked[i]) {
            ++parked;
            EXPECT_TRUE(CleanerAnimation::isParked(pin))
                << pin.name() << " left its place under the lane at y "
                << pin.transform().position().y;
        }
        EXPECT_GT(pin.transform().position().y, -1.0f) << pin.name() << " fell out of the lane";
    }
    EXPECT_EQ(parked, 3);
    for (size_t i = 6; i < 10; ++i) {
        const GameObject& pin = *game.lane.pins[i];
        EXPECT_FALSE(isPinDown(pin.transform())) << pin.name();
        EXPECT_FALSE(pin.getComponent<Rigidbody>()->isKinematic())
            << pin.name() << " is released to play";
        EXPECT_NEAR(pin.transform().localPosition().y, scene::LaneValues::pinStandY, 0.004f)
            << pin.name();
    }
}

}  // namespace
}  // namespace tenpin

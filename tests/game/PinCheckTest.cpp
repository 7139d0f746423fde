// The pin check and the fresh rack on the real game scene: pins in their frame, spot markers
// and the pin diagram's lights.
#include <gtest/gtest.h>

#include <set>

#include "app/GameHarness.h"
#include "lane/CleanerAnimation.h"
#include "lane/PinStanding.h"
#include "platform/core/Log.h"
#include "scene/GameScene.h"
#include "tests/game/PlayControlFixture.h"
#include "tests/support/IdleAds.h"

namespace tenpin {
namespace {

// The pin check and the reset are driven directly through the probe, with no ball thrown. Each
// test lays chosen pins on their side, calls the check, and reads the outcome from the control's
// counters and lists and from the diagram's lights.
class PinCheckTest : public ::testing::Test {
  protected:
    PinCheckTest()
        : harness(ads.options(startStep())),
          rt(harness.runtime()),
          world(harness.physics()),
          scene(harness.scene()),
          game(harness.game),
          pc(game.control) {
        UICore::isShowScorePanel = true;  // the sheet is in: the check does not slide it
    }

    // Static because it runs in the initialiser list, before the harness it configures exists.
    static app::GameHarness::Options startStep() {
        app::GameHarness::Options o;
        o.startFrame = 0.02f;  // start-up
        return o;
    }

    // Pins are numbered from 1 but stored from 0, so pin 10 is pins[9].
    GameObject& pin(int n) { return *game.lane.pins[static_cast<size_t>(n - 1)]; }
    // Lays pin n on its side where it stood, as a fallen pin lies.
    void knockDown(int n) {
        Transform& t = pin(n).transform();
        Vector3 p = t.localPosition();
        p.y = 0.06f;
        t.setLocalPosition(p);
        t.setLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));
    }
    // A light that cannot be found counts as unlit. Only the light's own active flag is read, not
    // whether its parents are shown.
    bool lit(int n) {
        Transform* light = game.ui.hitIndicator->transform().find("indicator_" + std::to_string(n));
        return light != nullptr && light->gameObject().activeSelf();
    }

    test::IdleAds ads;  // outlives the harness
    // Must stay above the references below: members are initialised in declaration order, and
    // these are taken from the harness.
    app::GameHarness harness;
    Runtime& rt;
    PhysicsWorld& world;
    Scene& scene;
    scene::GameSceneObjects& game;
    PlayControl* pc = nullptr;
};

TEST_F(PinCheckTest, FirstThrowRecordsTheStandingPinsAndCountsTheFallen) {
    for (int n : {1, 2, 3, 5, 6, 8, 9}) {
        knockDown(n);
    }
    PlayControlProbe::checkBallColumn(*pc);
    EXPECT_EQ(pc->roundFirstNum, 7);
    // The list holds pin numbers, not array indices: with seven of the ten down, 4, 7 and 10
    // remain.
    EXPECT_EQ(pc->leftBallColumnIdx, (std::vector<int>{4, 7, 10}));
    ASSERT_EQ(pc->leftBallColumn.size(), 3u);
    EXPECT_EQ(pc->leftBallColumn[0], &pin(4));
    EXPECT_EQ(CleanerAnimation::cleanColum.size(), 7u);
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(lit(n), n == 4 || n == 7 || n == 10) << n;
    }
    EXPECT_TRUE(pc->isFinishedCheckBallColumn);

    // Asked again for the same throw: nothing changes.
    knockDown(4);
    // The finished flag is still set from the first call. A recount here would give eight fallen
    // and two standing.
    PlayControlProbe::checkBallColumn(*pc);
    EXPECT_EQ(pc->roundFirstNum, 7);
    EXPECT_EQ(pc->leftBallColumn.size(), 3u);
    EXPECT_EQ(CleanerAnimation::cleanColum.size(), 7u);
}

TEST_F(PinCheckTest, SecondThrowLeavesTheFirstCountAlone) {
    for (int n : {1, 2, 3, 5, 6, 8, 9}) {
        knockDown(n);
    }
    PlayControlProbe::checkBallColumn(*pc);
    // With the flag cleared the check runs again, this time as the second ball of the round.
    pc->isFinishedCheckBallColumn = false;
    pc->isLeftRound = true;
    knockDown(4);
    knockDown(10);
    PlayControlProbe::checkBallColumn(*pc);
    // Nine pins now lie on the deck, but the first ball's count stays at seven while the standing
    // list shrinks to pin 7.
    EXPECT_EQ(pc->roundFirstNum, 7);
    EXPECT_EQ(pc->leftBallColumnIdx, (std::vector<int>{7}));
    EXPECT_EQ(pc->leftBallColumn.size(), 1u);
    EXPECT_TRUE(lit(7));
    EXPECT_FALSE(lit(4));
}

TEST_F(PinCheckTest, StrikeLeavesNothingStanding) {
    for (int n = 1; n <= 10; ++n) {
        knockDown(n);
    }
    PlayControlProbe::checkBallColumn(*pc);
    EXPECT_EQ(pc->roundFirstNum, 10);
    EXPECT_TRUE(pc->leftBallColumn.empty());
    EXPECT_TRUE(pc->leftBallColumnIdx.empty());
}

TEST_F(PinCheckTest, FreshRackGoesOnTheSpotsAboveTheLaneAndSkipsAMissingMarker) {
    for (int n = 1; n <= 10; ++n) {
        knockDown(n);
    }
    // The strike check first brings the count to 10 and puts the lights out, so the zero and the
    // lit pins below can only come from the reset.
    PlayControlProbe::checkBallColumn(*pc);
    // Markers are looked up by name, so renaming one makes it missing.
    game.lane.pinsPos->transform().find("pin_7")->gameObject().setName("pin_7_lost");
    LogCapture log;
    PlayControlProbe::resetAllBallColumn(*pc);
    // Exactly one error: the other nine markers were found, and the missing one did not stop the
    // loop over the rest.
    EXPECT_EQ(log.errors(), (std::vector<std::string>{"pin_7is not found!"}));
    EXPECT_EQ(pc->roundFirstNum, 0);
    EXPECT_TRUE(pc->isResetAllColumn);
    for (int n = 1; n <= 10; ++n) {
        const Transform& t = pin(n).transform();
        // Checked before the branch, so it holds for pin 7 too, although that pin was not moved.
        EXPECT_TRUE(pin(n).getComponent<Rigidbody>()->isKinematic()) << n;
        if (n == 7) {
            EXPECT_FLOAT_EQ(t.localPosition().y, 0.06f);  // left where it lay
            EXPECT_FALSE(lit(7));
            continue;
        }
        const Transform* marker = game.lane.pinsPos->transform().find("pin_" + std::to_string(n));
        ASSERT_NE(marker, nullptr);
        EXPECT_FLOAT_EQ(t.localPosition().x, marker->localPosition().x) << n;
        // The height is a fixed value; only x and z are compared with the marker.
        EXPECT_FLOAT_EQ(t.localPosition().y, 0.6495f) << n;
        EXPECT_FLOAT_EQ(t.localPosition().z, marker->localPosition().z) << n;
        EXPECT_TRUE(lit(n)) << n;
    }
}

}  // namespace
}  // namespace tenpin

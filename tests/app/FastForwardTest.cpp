// The fast-forward through the machine cycle: a press held off the buttons from each count to
// the ball's return runs game time faster and changes nothing else.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/ThrowSimulator.h"
#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "tests/support/SimulatorErrors.h"
#include "ui/UICore.h"

namespace tenpin::test {
namespace {

// What each physics step of a game saw of the clock, and the steps the pins were counted on.
struct StepLog {
    std::vector<double> times;
    std::vector<float> lengths;
    std::vector<size_t> counts;
};

class StepClock : public Component {
  public:
    StepLog* log = nullptr;
    PlayControl* pc = nullptr;

    void fixedUpdate() override {
        log->times.push_back(Time::time());
        log->lengths.push_back(Time::deltaTime());
        if (pc->isFinishedCheckBallColumn && !counted_) {
            log->counts.push_back(log->times.size());
        }
        counted_ = pc->isFinishedCheckBallColumn;
    }

  private:
    bool counted_ = false;
};

struct GameRun {
    app::GameResult result;
    StepLog steps;
};

GameRun play(bool fastForward, bool matched) {
    GameRun run;
    Random::seed(5);
    // Each run from the same player: the last game's average would pick another rival level.
    DataController::averageScore = 0;
    DataController::bestScore = 0;
    DataController::turkeyCombo = 0;
    DataController::strikeReward = 0;
    app::setFrameObserver(
        [&run, clock = static_cast<StepClock*>(nullptr)](PlayControl& pc) mutable {
            if (clock == nullptr) {
                clock = pc.gameObject().addComponent<StepClock>();
                clock->log = &run.steps;
                clock->pc = &pc;
            }
            return true;
        });
    app::GameOptions options;
    options.kind = app::SwipeKind::Random;
    options.fastForward = fastForward;
    options.matched = matched;
    run.result = app::simulateGame(options);
    app::setFrameObserver({});
    return run;
}

double medianSeconds(std::vector<double> waits) {
    std::sort(waits.begin(), waits.end());
    return waits.empty() ? 0.0 : waits[waits.size() / 2];
}

class FastForwardTest : public ::testing::TestWithParam<bool> {
  protected:
    SimulatorErrors expected;
};

// Hooked and straight swipes drawn at random; in a matched game the rival's throws too, which
// start on the step the camera is home.
TEST_P(FastForwardTest, AGameFastForwardedHasTheSameSheetsAndEveryStepTheSameTime) {
    const GameRun normal = play(false, GetParam());
    const GameRun fast = play(true, GetParam());
    ASSERT_TRUE(normal.result.completed);
    ASSERT_TRUE(fast.result.completed);
    ASSERT_EQ(fast.result.players.size(), normal.result.players.size());
    for (size_t p = 0; p < normal.result.players.size(); ++p) {
        EXPECT_EQ(fast.result.players[p].slots, normal.result.players[p].slots) << p;
        EXPECT_EQ(fast.result.players[p].totals, normal.result.players[p].totals) << p;
    }
    EXPECT_EQ(fast.result.marks, normal.result.marks);
    EXPECT_EQ(fast.result.banners, normal.result.banners);

    // The same game time on every step: steps of the same length, the clock one step further
    // each time, and the pins counted on the same steps of the game.
    for (const GameRun* r : {&normal, &fast}) {
        ASSERT_GT(r->steps.times.size(), 1000u);
        for (size_t k = 0; k < r->steps.times.size(); ++k) {
            ASSERT_EQ(r->steps.lengths[k], Time::fixedDeltaTime()) << "step " << k;
            ASSERT_NEAR(r->steps.times[k] - r->steps.times[0], k * 0.02, 1e-4) << "step " << k;
        }
    }
    EXPECT_EQ(fast.steps.counts, normal.steps.counts);

    // The wait for the next ball: the Parts' 13 to 16 seconds, a quarter of it fast.
    EXPECT_GT(medianSeconds(normal.result.waitSeconds), 12.0);
    EXPECT_LE(medianSeconds(fast.result.waitSeconds), 4.0);
    EXPECT_EQ(fast.result.waitSeconds.size(), normal.result.waitSeconds.size());
}

INSTANTIATE_TEST_SUITE_P(Games, FastForwardTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Matched" : "Single"; });

}  // namespace
}  // namespace tenpin::test

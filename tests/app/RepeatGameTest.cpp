// A seeded game played again in the same process plays the same: nothing a game leaves in the
// class-wide state (flags, lists, switches) reaches the next one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ThrowSimulator.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "tests/support/SimulatorErrors.h"

namespace tenpin::test {
namespace {

struct Played {
    app::GameResult result;
    std::vector<Vector3> places;  // the ball's and the pins' at the game's last frame
    std::vector<Quaternion> turns;
};

Played play(const app::GameOptions& options, std::uint64_t seed) {
    Played p;
    app::setFrameObserver([&p](PlayControl& pc) {
        p.places = {pc.transform().position()};
        p.turns = {pc.transform().rotation()};
        for (const GameObject* pin : pc.ballColumn) {
            p.places.push_back(pin->transform().position());
            p.turns.push_back(pin->transform().rotation());
        }
        return true;
    });
    Random::seed(seed);
    p.result = app::simulateGame(options);
    app::setFrameObserver({});
    return p;
}

struct RepeatCase {
    const char* name;
    bool rivalOnly;
    std::uint64_t seed;
};

class RepeatGame : public ::testing::TestWithParam<RepeatCase> {
  protected:
    SimulatorErrors expected;
};

TEST_P(RepeatGame, TheSameSeedPlaysTheSameSheetAndEndsInTheSamePoses) {
    const RepeatCase& c = GetParam();
    app::GameOptions options;
    options.kind = app::SwipeKind::Random;
    options.rivalOnly = c.rivalOnly;
    options.level = 0;
    const Played first = play(options, c.seed);
    const Played again = play(options, c.seed);
    ASSERT_TRUE(first.result.completed);
    ASSERT_TRUE(again.result.completed);
    EXPECT_EQ(again.result.marks, first.result.marks);
    ASSERT_EQ(again.result.players.size(), first.result.players.size());
    for (size_t i = 0; i < first.result.players.size(); ++i) {
        EXPECT_EQ(again.result.players[i].slots, first.result.players[i].slots) << i;
        EXPECT_EQ(again.result.players[i].totals, first.result.players[i].totals) << i;
    }
    EXPECT_EQ(again.result.simulatedSeconds, first.result.simulatedSeconds);
    ASSERT_EQ(again.places.size(), 11u);
    // Bit for bit: the same steps on the same state give the same floats.
    EXPECT_EQ(again.places, first.places);
    EXPECT_EQ(again.turns, first.turns);
}

INSTANTIATE_TEST_SUITE_P(Games, RepeatGame,
                         ::testing::Values(RepeatCase{"RivalOnly", true, 18},
                                           RepeatCase{"SingleRandomSwipes", false, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tenpin::test

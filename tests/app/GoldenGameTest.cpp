// The golden game: one whole game bowled by the rival from a fixed seed on the real game scene,
// whose sheet and the pins' poses at the end of every throw must match the stored values. Any
// change to the physics (the engine's step, a collider, a mass, a material, the lane's values,
// the launch or the curve) changes them, so such a change shows here and its new values are
// stored on purpose.
//
// To regenerate after a deliberate physics change: run
//     build/debug/tests/tenpin-tests --gtest_filter='GoldenGame.*'
// The failure prints the new sheet and hash; check the change's carry curves (`tenpin carry`)
// and rival levels (`tenpin simulate --games 100 --rival-only --level L`) first, then paste the
// printed values into kGoldenSheet and kGoldenPoseHash below and say so in the commit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/ThrowSimulator.h"
#include "game/PlayControl.h"
#include "lane/PinStanding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "tests/support/SimulatorErrors.h"

namespace tenpin::app {
namespace {

constexpr std::uint64_t kSeed = 18;
constexpr int kLevel = 0;  // precise and imprecise hooks, straight balls and spares
const char* const kGoldenSheet =
    " 7/ X- X- X- 8/ 53 8/ 71 X- 9/ X | 20 50 78 98 113 121 138 146 166 186";
constexpr std::uint64_t kGoldenPoseHash = 0xa43cdb47a79767daull;

// FNV-1a over 64-bit words.
class Hash {
  public:
    void add(std::int64_t v) {
        for (int i = 0; i < 8; ++i) {
            h_ ^= static_cast<std::uint64_t>(v >> (8 * i)) & 0xffu;
            h_ *= 0x100000001b3ull;
        }
    }
    std::uint64_t value() const { return h_; }

  private:
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

// Where every pin lies when a throw ends, in the order of their numbers: the position to the
// millimetre and the axis to a hundredth, so rounding noise far below what a player sees does
// not count, and a pin's turn about its own axis (which its round shape hides) does not either.
void addPoses(Hash& hash, const PlayControl& pc) {
    std::vector<const GameObject*> pins(pc.ballColumn.begin(), pc.ballColumn.end());
    std::sort(pins.begin(), pins.end(), [](const GameObject* a, const GameObject* b) {
        return pinNumber(a->name()).value_or(0) < pinNumber(b->name()).value_or(0);
    });
    for (const GameObject* pin : pins) {
        const Vector3 p = pin->transform().position();
        const Vector3 up = pin->transform().up();
        for (float v : {p.x, p.y, p.z}) {
            hash.add(std::llround(v * 1000.0f));
        }
        for (float v : {up.x, up.y, up.z}) {
            hash.add(std::llround(v * 100.0f));
        }
    }
}

std::string sheetOf(const GameResult& r) {
    std::string out;
    for (size_t i = 0; i < r.marks.size(); ++i) {
        out += (i % 2 == 0 ? " " : "") + (r.marks[i].empty() ? std::string(".") : r.marks[i]);
    }
    out += " |";
    for (int v : r.players.front().totals) {
        out += " " + std::to_string(v);
    }
    return out;
}

struct Golden {
    GameResult result;
    std::uint64_t poseHash = 0;
    int throwEnds = 0;
};

Golden playGoldenGame() {
    Golden g;
    Hash hash;
    bool ended = false;
    setFrameObserver([&](PlayControl& pc) {
        if (pc.isFinishedHitBall && !ended) {
            addPoses(hash, pc);
            ++g.throwEnds;
        }
        ended = pc.isFinishedHitBall;
        return true;
    });
    Log::setQuiet(true);
    Random::seed(kSeed);
    GameOptions options;
    options.rivalOnly = true;
    options.level = kLevel;
    g.result = simulateGame(options);
    Log::setQuiet(false);
    setFrameObserver({});
    g.poseHash = hash.value();
    return g;
}

TEST(GoldenGame, TheFixedSeedGamePlaysAsStored) {
    test::SimulatorErrors expected;
    const Golden g = playGoldenGame();
    ASSERT_TRUE(g.result.completed) << g.result.stuckState;
    ASSERT_EQ(g.result.players.size(), 1u);
    EXPECT_EQ(static_cast<size_t>(g.throwEnds), static_cast<size_t>(g.result.players[0].throws));
    const std::string sheet = sheetOf(g.result);
    EXPECT_EQ(sheet, kGoldenSheet) << "the physics changed; if that was meant, store the new sheet";
    EXPECT_EQ(g.poseHash, kGoldenPoseHash)
        << "the pins' poses changed; if that was meant, store the new hash: 0x" << std::hex
        << g.poseHash << "ull";
}

// What the stored value relies on: nothing carried from one game to the next (statics, the
// physics world, the generator) changes a replay, so the stored value is the one every game with
// the seed plays, the first in a process or a later one.
TEST(GoldenGame, TheSameSeedGivesTheSamePosesInOneProcess) {
    test::SimulatorErrors expected;
    const Golden first = playGoldenGame();
    const Golden second = playGoldenGame();
    EXPECT_EQ(first.poseHash, second.poseHash);
    EXPECT_EQ(sheetOf(first.result), sheetOf(second.result));
}

}  // namespace
}  // namespace tenpin::app

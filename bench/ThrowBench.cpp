// Headless throws on the game scene against real time: each iteration throws the four fixed
// swipes (straight, hook left, hook right, slow) at fresh racks, from the press until the pins
// have settled (building the scene is not part of a throw).
#include <benchmark/benchmark.h>

#include "app/ThrowSimulator.h"
#include "bench/BenchMain.h"
#include "platform/core/Random.h"

namespace {

void BM_HeadlessThrow(benchmark::State& state) {
    tenpin::Random::seed(1);
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        using tenpin::app::SwipeKind;
        for (SwipeKind kind :
             {SwipeKind::Straight, SwipeKind::HookLeft, SwipeKind::HookRight, SwipeKind::Slow}) {
            const tenpin::app::ThrowResult r = tenpin::app::simulateThrow(kind);
            wall += r.wallSeconds;
            simulated += r.simulatedSeconds;
            benchmark::DoNotOptimize(r.pinsDown);
        }
    }
    state.counters["simulated_per_wall"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_HeadlessThrow)->Unit(benchmark::kMillisecond);

const bool registered =
    tenpin::bench::addSpeed("throw_speed", "BM_HeadlessThrow", "simulated_per_wall");

}  // namespace

namespace {

// A whole single game of straight swipes on one lane, throws and lane cycles alike, against real
// time.
void BM_HeadlessGame(benchmark::State& state) {
    tenpin::Random::seed(1);
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const tenpin::app::GameResult r =
            tenpin::app::simulateGame(tenpin::app::SwipeKind::Straight);
        wall += r.wallSeconds;
        simulated += r.simulatedSeconds;
        benchmark::DoNotOptimize(r.players);
    }
    state.counters["simulated_per_wall"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_HeadlessGame)->Unit(benchmark::kMillisecond)->Iterations(3);

const bool registeredGame =
    tenpin::bench::addSpeed("game_speed", "BM_HeadlessGame", "simulated_per_wall");

}  // namespace

// Headless throws on the game scene against real time: a straight full-speed swipe at a fresh
// rack, from the press until the pins have settled.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/ThrowSimulator.h"
#include "bench/BenchMain.h"
#include "platform/core/Random.h"

namespace {

void BM_HeadlessThrow(benchmark::State& state) {
    tenpin::Random::seed(1);
    double simulated = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const tenpin::app::ThrowResult r =
            tenpin::app::simulateThrow(tenpin::app::SwipeKind::Straight);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        simulated += r.simulatedSeconds;
        benchmark::DoNotOptimize(r.pinsDown);
    }
    state.counters["simulated_per_wall"] = wall > 0.0 ? simulated / wall : 0.0;
}
BENCHMARK(BM_HeadlessThrow)->Unit(benchmark::kMillisecond);

const bool registered =
    tenpin::bench::addSpeed("throw_speed", "BM_HeadlessThrow", "simulated_per_wall");

}  // namespace

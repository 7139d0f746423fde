/*
 * Runs the benchmarks and prints the summary lines that tools read. Registration calls, usually
 * made while globals are initialised, fill three lists before main starts. main runs the
 * benchmarks through a console reporter that also stores times and counters by name, then looks
 * the registered names up in that store. A name with no stored result gets an unmeasured line.
 */
#include "bench/BenchMain.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <map>
#include <vector>

#include "platform/core/Log.h"

namespace tenpin::bench {

namespace {

struct Ratio {
    std::string name, numerator, denominator;
};

// A function-local static is built on its first call, so initialisers in other source files can
// register in whatever order they run; a plain global might not be constructed yet.
std::vector<Ratio>& ratios() {
    static std::vector<Ratio> all;
    return all;
}

struct Speed {
    std::string name, benchmark, counter;
};

std::vector<Speed>& speeds() {
    static std::vector<Speed> all;
    return all;
}

// The console report, keeping each benchmark's time per iteration.
class RecordingReporter : public benchmark::ConsoleReporter {
  public:
    explicit RecordingReporter(OutputOptions options) : ConsoleReporter(options) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Aggregate rows such as a mean or median are skipped. With repetitions, a later run
            // overwrites the earlier one of the same name.
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // By the plain function name too, so "BM_X/iterations:3" is found as "BM_X".
                for (const std::string& name : {run.benchmark_name(), run.run_name.function_name}) {
                    // This time is in the benchmark's own display unit, so both sides of a ratio
                    // need the same Unit: 1 ms over 1 ns would print as 1.000.
                    times[name] = run.GetAdjustedRealTime();
                    for (const auto& [key, counter] : run.counters) {
                        counters[name + "/" + key] = counter.value;
                    }
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> counters;
};

std::vector<std::function<std::string()>>& lines() {
    static std::vector<std::function<std::string()>> all;
    return all;
}

}  // namespace

bool addResultLine(std::function<std::string()> line) {
    lines().push_back(std::move(line));
    // Returning a value lets a namespace-scope constant make the call as its initialiser, and lets
    // calls be chained with &&.
    return true;
}

bool addRatio(const std::string& name, const std::string& numerator,
              const std::string& denominator) {
    ratios().push_back({name, numerator, denominator});
    return true;
}

bool addSpeed(const std::string& name, const std::string& benchmark, const std::string& counter) {
    speeds().push_back({name, benchmark, counter});
    return true;
}

}  // namespace tenpin::bench

int main(int argc, char** argv) {
    tenpin::Log::setQuiet(true);
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever remains is unknown and ends the
    // run before anything is measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Colours only on a terminal: in a file or a pipe the escapes would land in front of the
    // RESULT lines that tools read.
    tenpin::bench::RecordingReporter reporter(::isatty(::fileno(stdout)) != 0
                                                  ? benchmark::ConsoleReporter::OO_Defaults
                                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    int missing = 0;
    for (const auto& r : tenpin::bench::ratios()) {
        auto num = reporter.times.find(r.numerator);
        auto den = reporter.times.find(r.denominator);
        if (num == reporter.times.end() || den == reporter.times.end() || den->second <= 0.0) {
            std::printf("RESULT %s=unmeasured (filtered out)\n", r.name.c_str());
            ++missing;
            continue;
        }
        // For example, 6.0 over 4.0 prints 1.500.
        std::printf("RESULT %s=%.3f\n", r.name.c_str(), num->second / den->second);
    }
    for (const auto& sp : tenpin::bench::speeds()) {
        auto it = reporter.counters.find(sp.benchmark + "/" + sp.counter);
        if (it == reporter.counters.end()) {
            std::printf("RESULT %s=unmeasured (filtered out)\n", sp.name.c_str());
            continue;
        }
        std::printf("RESULT %s=%.1fx\n", sp.name.c_str(), it->second);
    }
    // The callbacks run only now, so they can read figures the benchmarks stored during the run.
    for (const auto& line : tenpin::bench::lines()) {
        std::printf("%s\n", line().c_str());
    }
    (void)missing;
    return 0;
}

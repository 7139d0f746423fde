#pragma once
// The benchmarks' shared main: runs every registered benchmark, then prints one line per ratio
// a program registered, `RESULT <name>=<numerator time / denominator time>`, from the same run,
// and one per registered speed counter.
#include <functional>
#include <string>

namespace tenpin::bench {

// Registers a ratio of two benchmarks' real times per iteration, by benchmark name.
bool addRatio(const std::string& name, const std::string& numerator,
              const std::string& denominator);

// Registers a counter of one benchmark (state.counters[counter]) to print as `RESULT name=<v>x`.
bool addSpeed(const std::string& name, const std::string& benchmark, const std::string& counter);

// Registers a line printed after every benchmark has run (after the ratios and speeds), for
// figures a benchmark measures itself: `line` returns the whole text, "RESULT a=1 b=2".
bool addResultLine(std::function<std::string()> line);

}  // namespace tenpin::bench

#pragma once
// The benchmarks' shared main: runs every registered benchmark, then prints one line per ratio
// a program registered, `RESULT <name>=<numerator time / denominator time>`, from the same run,
// and one per registered speed counter.
#include <string>

namespace tenpin::bench {

// Registers a ratio of two benchmarks' real times per iteration, by benchmark name.
bool addRatio(const std::string& name, const std::string& numerator,
              const std::string& denominator);

// Registers a counter of one benchmark (state.counters[counter]) to print as `RESULT name=<v>x`.
bool addSpeed(const std::string& name, const std::string& benchmark, const std::string& counter);

}  // namespace tenpin::bench

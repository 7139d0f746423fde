#pragma once
// What the headless simulator says of the parts of the game it runs without: no ads SDK and,
// where no store was opened for it, no preference store. Each says so once a process, so a test
// may see them or not; no other error is expected of it.
#include <source_location>

#include "tests/support/ExpectedErrors.h"

namespace tenpin::test {

class SimulatorErrors : public ExpectedErrors {
  public:
    explicit SimulatorErrors(std::source_location where = std::source_location::current())
        : ExpectedErrors({"the runtime has no ads SDK", "No preference store is open"}, Check::Only,
                         where) {}
};

}  // namespace tenpin::test

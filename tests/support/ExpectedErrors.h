#pragma once
// Errors a test means to provoke. Every test of the binary runs under a guard that fails it on an
// error line it did not expect (tests/support/TestMain.cpp); a test that provokes errors on
// purpose names them with an ExpectedErrors in the scope that provokes them:
//
//   ExpectedErrors expected{"is not a PNG"};
//   EXPECT_FALSE(Bitmap::load(path));
//
// When the guard goes out of scope, each fragment must be in at least one error line and each
// error line must hold one of the fragments; anything else fails the test with the lines seen.
// With `Only`, the fragments are what may be logged (by a tool that says a thing once a
// process, say) and none has to be. The collected lines stay readable through `log()`.
#include <source_location>
#include <string>
#include <vector>

#include "platform/core/Log.h"

namespace tenpin::test {

class ExpectedErrors {
  public:
    enum class Check { EachLogged, Only };

    ExpectedErrors(std::initializer_list<std::string> fragments, Check check = Check::EachLogged,
                   std::source_location where = std::source_location::current());
    ~ExpectedErrors();
    ExpectedErrors(const ExpectedErrors&) = delete;
    ExpectedErrors& operator=(const ExpectedErrors&) = delete;

    const LogCapture& log() const { return log_; }

  private:
    LogCapture log_;
    std::vector<std::string> fragments_;
    Check check_;
    std::source_location where_;
};

}  // namespace tenpin::test

// The platform's invariants stop a debug build with a message that says what to do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace tenpin {
namespace {

// Runs the frame it belongs to again, from inside it.
struct Reentrant : Component {
    // Calls back into the loop that is calling it, which the runtime must refuse.
    void update() override { Runtime::current()->frame(0.02f); }
};

struct BrokenCase {
    const char* name;
    // Breaks one invariant and is expected not to return.
    std::function<void()> breakIt;
    // GoogleTest matches this as a regular expression against the error output of the dying
    // process.
    const char* says;  // a piece of the message
};

class BrokenInvariant : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenInvariant, StopsADebugBuildWithWhatToDo) {
#ifdef NDEBUG
    // With NDEBUG defined the process would carry on and the death test would fail, so it is
    // skipped.
    GTEST_SKIP() << "invariants are checked in debug builds";
#else
    // This style starts the test program afresh for the child instead of only forking it, which
    // matters when threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The breaking call runs in the child process, so the other tests go on.
    EXPECT_DEATH(GetParam().breakIt(), GetParam().says);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenInvariant,
    ::testing::Values(BrokenCase{"LogCapturesEndedOutOfOrder",
                                 [] {
                                     // Held by pointer so that it can end while the inner capture
                                     // is alive; plain locals would end in the right order by
                                     // themselves.
                                     auto outer = std::make_unique<LogCapture>();
                                     LogCapture inner;
                                     outer.reset();
                                 },
                                 "end captures in the reverse order they began"},
                      BrokenCase{
                          "AFrameRunFromInsideAFrame",
                          [] {
                              Runtime rt;
                              rt.createScene("s").createObject("o").addComponent<Reentrant>();
                              rt.frame(0.02f);
                          },
                          "only the loop's owner runs frames"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tenpin

// `tenpin simulate`: its options and the machine-readable line of a run of throws.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/SimulateCommand.h"
#include "platform/core/Log.h"

namespace tenpin::app {
namespace {

// The leading newline in the search makes RESULT count only at the start of a line, and at + 1
// steps over it. The text runs on to the end of the output, so the final newline is kept for the
// checks on it.
std::string resultLine(const std::string& text) {
    const size_t at = text.rfind("\nRESULT ");
    return at == std::string::npos ? std::string() : text.substr(at + 1);
}

TEST(SimulateCommand, AThrowRunEndsWithItsResultLine) {
    LogCapture log;
    std::ostringstream out;
    ASSERT_EQ(
        runSimulate({"--throws", "2", "--swipe", "long", "--hold", "0.4", "--fps", "144"}, out), 0);
    const std::string result = resultLine(out.str());
    ASSERT_FALSE(result.empty()) << out.str();
    EXPECT_NE(result.find("RESULT throws=2 pins_per_throw="), std::string::npos) << result;
    // A prefix match: it fixes the sign and the first decimal, so -0.92 and -0.95 both pass.
    EXPECT_NE(result.find(" headpin_x=-0.9"), std::string::npos) << result;
    // The newline requires this field to be the last one and its value to be exactly 0.
    EXPECT_NE(result.find(" early_ends=0\n"), std::string::npos) << result;
    EXPECT_NE(out.str().find("at the head pin's row"), std::string::npos) << out.str();
}

struct BadOption {
    const char* name;
    std::vector<std::string> args;
    const char* error;
};

class SimulateRefuses : public ::testing::TestWithParam<BadOption> {};

TEST_P(SimulateRefuses, ABadFrameRateOrHoldWithAClearError) {
    LogCapture log;
    std::ostringstream out;
    // A refusal has to show in three places: status 2, the message in the log, and no RESULT text
    // that a script could read as a finished run.
    EXPECT_EQ(runSimulate(GetParam().args, out), 2);
    EXPECT_TRUE(log.containsError(GetParam().error)) << out.str();
    EXPECT_EQ(out.str().find("RESULT"), std::string::npos);
}

// 29 and 241 lie one step outside the accepted 30 to 240. A negative hold, a word and a hold of 11
// seconds share one message.
INSTANTIATE_TEST_SUITE_P(
    Options, SimulateRefuses,
    ::testing::Values(BadOption{"fpsTooLow", {"--fps", "29"}, "--fps is 30 to 240, not 29"},
                      BadOption{"fpsTooHigh", {"--fps", "241"}, "--fps is 30 to 240, not 241"},
                      BadOption{"holdNegative", {"--hold", "-0.5"}, "--hold takes seconds"},
                      BadOption{"holdNotANumber", {"--hold", "long"}, "--hold takes seconds"},
                      BadOption{"holdTooLong", {"--hold", "11"}, "--hold takes seconds"}),
    [](const auto& tc) { return std::string(tc.param.name); });

}  // namespace
}  // namespace tenpin::app

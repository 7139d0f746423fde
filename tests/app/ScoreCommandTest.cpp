// `tenpin score`: pin counts through the lane machinery of a headless game scene.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ScoreCommand.h"
#include "tests/support/SimulatorErrors.h"

namespace tenpin::app {
namespace {

struct ScoreCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string lastLine;       // of standard output
    std::string errorContains;  // of standard error
};

class ScoreCommand : public ::testing::TestWithParam<ScoreCase> {
  protected:
    test::SimulatorErrors expected;
};

// Trailing newlines are skipped first, then the text after the nearest earlier newline is taken.
// For "a\nbc\n", end is 3 and start is 1, so two characters from index 2 give "bc".
std::string lastLine(const std::string& text) {
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) {
        return "";
    }
    const size_t start = text.rfind('\n', end);
    // Without an earlier newline start is npos, and the unsigned end - start wraps round to end +
    // 1, the length from index 0.
    return text.substr(start == std::string::npos ? 0 : start + 1, end - start);
}

TEST_P(ScoreCommand, PrintsTheSheetOrRefuses) {
    const ScoreCase& c = GetParam();
    std::ostringstream out, err;
    EXPECT_EQ(runScore(c.args, out, err), c.status) << err.str();
    EXPECT_EQ(lastLine(out.str()), c.lastLine) << out.str();
    EXPECT_NE(err.str().find(c.errorContains), std::string::npos) << err.str();
}

std::vector<std::string> repeat(std::vector<std::string> frame, int times,
                                std::vector<std::string> tail = {}) {
    std::vector<std::string> out;
    for (int i = 0; i < times; ++i) {
        out.insert(out.end(), frame.begin(), frame.end());
    }
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
}

std::string caseName(const ::testing::TestParamInfo<ScoreCase>& c) {
    return c.param.name;
}

// In spareThenStrike the spare takes the strike as its bonus (20), the strike takes 4 and 2 (16),
// and the open frame adds 6, which makes 42. A refused count leaves the sheet as it was: after a 7
// only 3 pins stand, so the 5 is refused, and a thirteenth strike still leaves 300 as the last
// line.
INSTANTIATE_TEST_SUITE_P(
    Sequences, ScoreCommand,
    ::testing::Values(ScoreCase{"perfectGame", repeat({"10"}, 12), 0, "total: 300", ""},
                      ScoreCase{"spareThenStrike", {"7", "3", "10", "4", "2"}, 0, "total: 42", ""},
                      ScoreCase{"moreThanStanding", {"7", "5"}, 2, "total: 0", "between 0 and 3"},
                      ScoreCase{"negative", {"-1"}, 2, "total: 0", "between 0 and 10"},
                      ScoreCase{"afterTheGame", repeat({"10"}, 13), 2, "total: 300",
                                "the game is complete"},
                      ScoreCase{"notANumber", {"seven"}, 2, "", "is not a pin count"}),
    caseName);

TEST(ScoreCommandSheet, AnUnfinishedGameSaysSo) {
    test::SimulatorErrors expected;
    std::ostringstream out, err;
    // Stopping early is not an error, so the status is 0. The strike still waits for its two bonus
    // throws, which is why frame 2 shows a dash where frame 1 has its total.
    ASSERT_EQ(runScore({"9", "0", "10"}, out, err), 0);
    EXPECT_NE(out.str().find("frame 1: 9 0  9"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("frame 2: X -"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("the game is not complete"), std::string::npos);
}

}  // namespace
}  // namespace tenpin::app

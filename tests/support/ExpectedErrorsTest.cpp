// The test binary's own guard: an error line a test does not expect fails it, and a scoped
// ExpectedErrors takes the lines it names and fails on what it does not.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Log.h"
#include "tests/support/ExpectedErrors.h"

namespace tenpin::test {
namespace {

// Run only by the test below, in a process of its own.
TEST(UnexpectedErrors, DISABLED_PlantedErrorLine) {
    Log::error("a planted error");
}

// The listener in TestMain.cpp reports stray errors in OnTestEnd, after a test's body has
// returned, where no expectation in that body could catch the failure. So the binary runs itself
// again on the planted test and judges the child's exit status and output.
TEST(UnexpectedErrors, FailTheTestThatLogsThem) {
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The filter alone would not run a DISABLED_ test, hence the extra flag. popen pipes only
    // standard output, so 2>&1 adds standard error.
    const std::string command = "'" + self +
                                "' --gtest_also_run_disabled_tests "
                                "--gtest_filter=UnexpectedErrors.DISABLED_PlantedErrorLine 2>&1";
    FILE* run = ::popen(command.c_str(), "r");
    ASSERT_NE(run, nullptr);
    std::string output;
    char buf[512];
    // Read to the end before pclose: a child still writing would otherwise find the pipe closed.
    while (std::fgets(buf, sizeof buf, run) != nullptr) {
        output += buf;
    }
    const int status = ::pclose(run);
    // A failed test makes main return 1, but a crash also gives a non-zero status, so the texts
    // below pin down the reason.
    EXPECT_NE(status, 0) << output;
    EXPECT_NE(output.find("does not expect: \"a planted error\""), std::string::npos) << output;
    EXPECT_NE(output.find("[  FAILED  ] UnexpectedErrors.DISABLED_PlantedErrorLine"),
              std::string::npos)
        << output;
}

struct GuardCase {
    const char* name;
    std::function<void()> run;
    const char* failure;  // nullptr: the guard is content
};

class ExpectedErrorsGuard : public ::testing::TestWithParam<GuardCase> {};

TEST_P(ExpectedErrorsGuard, TakesWhatItNamesAndFailsOnTheRest) {
    const GuardCase& c = GetParam();
    if (c.failure == nullptr) {
        c.run();
    } else {
        // Needs exactly one non-fatal failure containing the text. The guard reports from its
        // destructor, so each case builds it inside run, where it dies before this macro looks.
        EXPECT_NONFATAL_FAILURE(c.run(), c.failure);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExpectedErrorsGuard,
    ::testing::Values(
        GuardCase{"NamedAndLogged",
                  [] {
                      ExpectedErrors expected{"refused"};
                      Log::error("Thing: refused a value");
                      Log::info("info lines are not its business");
                  },
                  nullptr},
        GuardCase{"LoggedButNotNamed",
                  [] {
                      ExpectedErrors expected{"refused"};
                      Log::error("Thing: refused a value");
                      // The line before holds "refused" and passes; this one alone yields the
                      // single failure.
                      Log::error("Other: broke");
                  },
                  "does not name: \"Other: broke\""},
        GuardCase{"NamedButNeverLogged", [] { ExpectedErrors expected{"refused"}; },
                  "an expected error was not logged: \"refused\""},
        GuardCase{"OnlyMayStaySilent",
                  [] {
                      ExpectedErrors expected{{"refused"}, ExpectedErrors::Check::Only};
                  },
                  nullptr},
        GuardCase{"OnlyStillRefusesOthers",
                  [] {
                      ExpectedErrors expected{{"refused"}, ExpectedErrors::Check::Only};
                      // Check::Only skips the report of the missing "refused", leaving one failure
                      // instead of two.
                      Log::error("Other: broke");
                  },
                  "does not name: \"Other: broke\""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tenpin::test

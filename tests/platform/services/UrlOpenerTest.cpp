// The URL opener: which addresses it refuses, the command it runs (the address as one argument,
// never through a shell), and a real start of a stand-in opener that records its arguments.
#include "platform/services/UrlOpener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "platform/core/Log.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;

TEST(UrlOpenerTest, WebAddressesBecomeOneArgumentOfXdgOpen) {
    // The scheme is matched without regard to case, yet the address is passed on as written: HTTP
    // stays in capitals.
    const char* urls[] = {
        "https://www.example.com/",
        "HTTP://example.com/a?b=c",
        // Shell metacharacters are only characters of the address.
        "https://example.com/?q=$(touch${IFS}/tmp/x)&r=`id`;echo|cat>'f'\"g\"\\",
    };
    for (const char* url : urls) {
        const auto argv = UrlOpener::command(url);
        ASSERT_TRUE(argv.has_value()) << url;
        EXPECT_EQ(*argv, (std::vector<std::string>{"xdg-open", url}));
    }
}

TEST(UrlOpenerTest, OtherAddressesAreRefusedAndLoggedAndNothingRuns) {
    struct Case {
        const char* url;
        const char* reason;
    };
    // Each reason is a piece of the expected log message. "--help" has no colon and so no scheme,
    // which also keeps it from reaching the opener as an option. "https:example.com" has a scheme
    // but no slashes to introduce a host, and a newline counts as a control character.
    const Case cases[] = {
        {"market://details?id=com.tenpin.bowling", "no app store"},
        {"market://dev?id=Tenpin+Games", "no app store"},
        {"file:///etc/passwd", "only http and https"},
        {"javascript:alert(1)", "only http and https"},
        {"--help", "no scheme"},
        {"https:///path-only", "names no host"},
        {"https:example.com", "names no host"},
        {"https://example.com/a b", "space or a control character"},
        {"https://example.com/\n--new-window", "space or a control character"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_FALSE(UrlOpener::command(c.url).has_value()) << c.url;
        // open must apply the same checks as command, so it is tried with the same address.
        EXPECT_FALSE(UrlOpener::open(c.url)) << c.url;
        EXPECT_TRUE(log.containsError(c.reason)) << c.url;
    }
}

// Runs open for real against a small script in a folder of its own, so that no browser starts and
// the arguments can be read back.
class UrlOpenerRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("tenpin-url-" + std::to_string(getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // A stand-in opener: writes each argument it gets on a line of its own.
        script_ = dir_ / "opener";
        // The script writes to args.part and renames it when done, so args never appears half
        // written. Streaming a path puts it in double quotes, which the shell then reads as one
        // word. The temporary stream closes at the end of the statement, which matters because
        // Linux will not execute a file that is still open for writing.
        std::ofstream(script_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                               << (dir_ / "args.part") << " && mv " << (dir_ / "args.part") << " "
                               << (dir_ / "args") << "\n";
        fs::permissions(script_, fs::perms::owner_all);
        UrlOpener::setProgram(script_.string());
    }
    void TearDown() override {
        // The program is set for the whole process, so it is replaced before the script it names
        // is deleted.
        UrlOpener::setProgram("");
        fs::remove_all(dir_);
    }
    // The arguments the stand-in recorded, once it has run.
    std::string recorded() {
        // The script runs in a process of its own and may finish after open returns, so its file
        // is polled for up to ten seconds. If it never appears the result is an empty string, and
        // the comparison fails instead of hanging.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!fs::exists(dir_ / "args") && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::stringstream s;
        s << std::ifstream(dir_ / "args").rdbuf();
        return s.str();
    }
    fs::path dir_, script_;
};

TEST_F(UrlOpenerRunTest, TheOpenerGetsTheAddressVerbatimAndNoShellReadsIt) {
    const fs::path marker = dir_ / "pwned";
    // A shell expands ${IFS} to white space, so this would run as touch with the marker's path. A
    // literal space would not do, since the address would be refused before anything started.
    const std::string touch = "touch${IFS}" + marker.string();
    const std::string url =
        "https://example.com/?a=1;" + touch + "&b=$(" + touch + ")`" + touch + "`|" + touch + "'\"";
    ASSERT_TRUE(UrlOpener::open(url));
    // The script ends each argument with a newline, so an address split in two would show an extra
    // line. Waiting for the record first also means the script has run before the marker is looked
    // for.
    EXPECT_EQ(recorded(), url + "\n") << "one argument, exactly the address";
    EXPECT_FALSE(fs::exists(marker)) << "part of the address was run as a command";
}

TEST_F(UrlOpenerRunTest, AnOpenerThatCannotStartIsLogged) {
    // Replaces the script from SetUp with a path that does not exist, so the address is accepted
    // and only the start can fail.
    UrlOpener::setProgram((dir_ / "no-such-opener").string());
    LogCapture log;
    EXPECT_FALSE(UrlOpener::open("https://example.com/"));
    EXPECT_TRUE(log.containsError("cannot start"));
}

}  // namespace
}  // namespace tenpin

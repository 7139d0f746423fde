// The test binary's main: gtest's, with a listener that runs every test under a log capture.
// An error line that no capture of the test's own collected fails the test; info lines are
// passed on to standard error when the test ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/core/Log.h"
#include "tests/support/ExpectedErrors.h"

namespace tenpin::test {
namespace {

class UnexpectedErrorsFail : public ::testing::EmptyTestEventListener {
  public:
    void OnTestStart(const ::testing::TestInfo&) override {
        capture_ = std::make_unique<LogCapture>();
    }

    void OnTestEnd(const ::testing::TestInfo&) override {
        if (capture_ == nullptr) {
            return;
        }
        const std::vector<LogLine> lines = capture_->lines();
        capture_.reset();
        for (const LogLine& line : lines) {
            if (line.level == LogLevel::Info) {
                std::fprintf(stderr, "%s\n", line.text.c_str());
            } else {
                ADD_FAILURE() << "an error was logged that the test does not expect: \""
                              << line.text << "\" (if the test provokes it on purpose, name it "
                              << "with an ExpectedErrors in the scope that provokes it)";
            }
        }
    }

  private:
    std::unique_ptr<LogCapture> capture_;
};

}  // namespace

ExpectedErrors::ExpectedErrors(std::initializer_list<std::string> fragments, Check check,
                               std::source_location where)
    : fragments_(fragments), check_(check), where_(where) {}

ExpectedErrors::~ExpectedErrors() {
    const std::vector<std::string> errors = log_.errors();
    auto holds = [](const std::string& line, const std::string& fragment) {
        return line.find(fragment) != std::string::npos;
    };
    std::string seen;
    for (const std::string& e : errors) {
        seen += "\n  \"" + e + "\"";
    }
    for (const std::string& fragment : fragments_) {
        bool found = false;
        for (const std::string& e : errors) {
            found = found || holds(e, fragment);
        }
        if (!found && check_ == Check::EachLogged) {
            ADD_FAILURE_AT(where_.file_name(), static_cast<int>(where_.line()))
                << "an expected error was not logged: \"" << fragment
                << "\"; the errors were:" << (seen.empty() ? std::string(" none") : seen);
        }
    }
    for (const std::string& e : errors) {
        bool named = false;
        for (const std::string& fragment : fragments_) {
            named = named || holds(e, fragment);
        }
        if (!named) {
            ADD_FAILURE_AT(where_.file_name(), static_cast<int>(where_.line()))
                << "an error was logged that this guard does not name: \"" << e << "\"";
        }
    }
}

}  // namespace tenpin::test

// Under the address sanitizer: the leak check at exit does not walk the threads' dynamic TLS.
// With Mesa's threads about (the drawing tests), that walk met a garbage block now and then and
// crashed the check ("Tracer caught signal 11"), most often on a busy or two-core machine. A
// pointer held only in TLS then looks leaked; SDL's, GLib's and the dynamic loader's are such, and
// are not ours to find.
#if defined(__SANITIZE_ADDRESS__)
#define TENPIN_TESTS_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TENPIN_TESTS_UNDER_ASAN 1
#endif
#endif
#ifdef TENPIN_TESTS_UNDER_ASAN
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2-2.0.so\n"
           "leak:libglib-2.0.so\n"
           "leak:_dl_map_object_deps\n"
           "leak:add_to_global_resize\n";
}
#endif

int main(int argc, char** argv) {
    // The tests that draw run on Mesa's software rasterizer. Its shader disk cache writes under
    // the home folder and runs a thread of its own; with it on, the leak checker's stop of every
    // thread at exit crashed in most drawing tests on two cores under the address sanitizer.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new tenpin::test::UnexpectedErrorsFail);
    return RUN_ALL_TESTS();
}

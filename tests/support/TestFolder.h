#pragma once
// The running test's own folder: <temp>/<prefix>-<pid>-<suite>-<test>, made fresh and removed
// with everything in it when it goes. The process id keeps build trees that run the same test at
// once apart; a parameterised test's slashes become underscores, so the folder is one level and
// nothing of it is left behind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace tenpin::test {

class TestFolder {
  public:
    explicit TestFolder(const std::string& prefix = "tenpin") {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = prefix + "-" + std::to_string(::getpid()) + "-" +
                           info->test_suite_name() + "-" + info->name();
        for (char& c : name) {
            c = c == '/' ? '_' : c;
        }
        path_ = std::filesystem::temp_directory_path() / name;
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        std::filesystem::create_directories(path_, ec);
        if (ec) {
            ADD_FAILURE() << "no test folder " << path_ << ": " << ec.message();
        }
    }
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

}  // namespace tenpin::test

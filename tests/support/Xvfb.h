#pragma once
// An Xvfb server for tests that run the game binary in a real X window: started on the first
// free display from :91 up, stopped with the suite. Tests skip when Xvfb is not installed.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

extern char** environ;

namespace tenpin::test {

// The program's path on $PATH, or nothing.
inline std::optional<std::string> findOnPath(const std::string& program) {
    namespace fs = std::filesystem;
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t colon = dirs.find(':', start);
        const std::string dir =
            dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
        if (colon == std::string::npos) {
            break;
        }
        start = colon + 1;
    }
    return std::nullopt;
}

// An Xvfb server on the first free display from :91 up, for the whole suite.
class Xvfb {
  public:
    Xvfb() = default;
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool start() {
        namespace fs = std::filesystem;
        const std::optional<std::string> xvfb = findOnPath("Xvfb");
        if (!xvfb) {
            return false;
        }
        // TENPIN_XVFB_DISPLAY=N tries display :N only (a machine shared by several suites).
        int firstDisplay = 91, lastDisplay = 159;
        if (const char* only = std::getenv("TENPIN_XVFB_DISPLAY"); only != nullptr && *only) {
            firstDisplay = lastDisplay = std::atoi(only);
        }
        for (int n = firstDisplay; n <= lastDisplay; ++n) {
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
                fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
                continue;
            }
            const std::string display = ":" + std::to_string(n);
            const char* argv[] = {xvfb->c_str(),  display.c_str(), "-screen", "0",
                                  "1280x1024x24", "-nolisten",     "tcp",     nullptr};
            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init(&actions);
            posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
            pid_t pid = 0;
            const int rc = posix_spawn(&pid, xvfb->c_str(), &actions, nullptr,
                                       const_cast<char* const*>(argv), environ);
            posix_spawn_file_actions_destroy(&actions);
            if (rc != 0) {
                return false;
            }
            // Ready once its socket is there; gone at once when the display was taken.
            for (int i = 0; i < 100; ++i) {
                int status = 0;
                if (waitpid(pid, &status, WNOHANG) == pid) {
                    pid = 0;
                    break;
                }
                if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                    // The socket may be another test's server that took the display first;
                    // then ours gives up at once.
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                    if (waitpid(pid, &status, WNOHANG) == pid) {
                        pid = 0;
                        break;
                    }
                    pid_ = pid;
                    display_ = display;
                    return true;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (pid != 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
        }
        return false;
    }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = 0;
    std::string display_;
};

// A started server, or nullptr when Xvfb is missing or no display could be had.
inline std::unique_ptr<Xvfb> startXvfb() {
    auto server = std::make_unique<Xvfb>();
    return server->start() ? std::move(server) : nullptr;
}

// A new folder for the running test: <temp>/<prefix>-<pid>-<test name>.
inline std::filesystem::path makeTestFolder(const std::string& prefix) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        (prefix + "-" + std::to_string(::getpid()) + "-" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace tenpin::test

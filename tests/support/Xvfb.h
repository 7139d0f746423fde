#pragma once
// An Xvfb server for tests that run the game binary in a real X window: started on a display
// the server finds free, stopped with the suite. Tests skip when Xvfb is not installed.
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

// An Xvfb server on a free display, for the whole suite.
class Xvfb {
  public:
    Xvfb() = default;
    ~Xvfb() { stop(); }
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool start() {
        const std::optional<std::string> xvfb = findOnPath("Xvfb");
        if (!xvfb) {
            return false;
        }
        // TENPIN_XVFB_DISPLAY=N takes display :N only (a machine shared by several suites).
        if (const char* only = std::getenv("TENPIN_XVFB_DISPLAY"); only != nullptr && *only) {
            return startOn(*xvfb, std::atoi(only));
        }
        return startOnAFreeDisplay(*xvfb);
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
    // The server picks a free display itself and writes its number on a pipe (-displayfd), so
    // suites run side by side never race for one display.
    bool startOnAFreeDisplay(const std::string& xvfb) {
        // Both ends close on exec and sit above 3, where the child's copy of the write end goes.
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            return false;
        }
        const int fds[2] = {::fcntl(pipeFds[0], F_DUPFD_CLOEXEC, 10),
                            ::fcntl(pipeFds[1], F_DUPFD_CLOEXEC, 10)};
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        if (fds[0] < 0 || fds[1] < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
        const char* argv[] = {xvfb.c_str(),   "-displayfd", "3",   "-screen", "0",
                              "1280x1024x24", "-nolisten",  "tcp", nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            ::close(fds[0]);
            return false;
        }
        std::string number;
        char c = 0;
        while (::read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        ::close(fds[0]);
        if (number.empty()) {  // the server ended without a display
            waitpid(pid, nullptr, 0);
            return false;
        }
        pid_ = pid;
        display_ = ":" + number;
        return true;
    }

    bool startOn(const std::string& xvfb, int n) {
        namespace fs = std::filesystem;
        if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n)) ||
            fs::exists("/tmp/.X" + std::to_string(n) + "-lock")) {
            return false;
        }
        const std::string display = ":" + std::to_string(n);
        const char* argv[] = {xvfb.c_str(),   display.c_str(), "-screen", "0",
                              "1280x1024x24", "-nolisten",     "tcp",     nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, xvfb.c_str(), &actions, nullptr,
                                   const_cast<char* const*>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            return false;
        }
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                return false;
            }
            if (fs::exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                pid_ = pid;
                display_ = display;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        return false;
    }

    pid_t pid_ = 0;
    std::string display_;
};

// A started server, or nullptr when Xvfb is missing or no display could be had.
inline std::unique_ptr<Xvfb> startXvfb() {
    auto server = std::make_unique<Xvfb>();
    return server->start() ? std::move(server) : nullptr;
}

}  // namespace tenpin::test

// The real game binary in an X window under Xvfb, played as a player would with xdotool: the
// menu, a click on a game button, the camera's glide to the lane, a swipe on the ball, the mark
// on the sheet, the quit dialog and the way back to the menu; and a matched game against a
// connectivity probe answered by a loopback server. The binary's --trace lines say what is on the
// screen and where its buttons and the ball are.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestFolder.h"
#include "tests/support/Xvfb.h"

namespace tenpin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using test::Xvfb;

// Every wait for the game is this long at most: a debug or sanitizer build on software GL loads
// and draws slowly on a shared machine.
constexpr double kPatience = 90.0;

struct Pixel {
    long x = 0, y = 0;
};

// One trace line: the game clock and what follows it.
struct TraceLine {
    double clock = 0.0;
    std::string text;
};

// The game binary with --trace, on the suite's display. Its standard output is read on a thread;
// the test waits for lines and keeps the latest place of every clickable button.
class GameProcess {
  public:
    GameProcess(const std::string& display, const fs::path& folder, std::vector<std::string> args)
        : display_(display), stderrPath_(folder / "stderr.txt") {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) {
            return;
        }
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry = *e;
            if (entry.rfind("DISPLAY=", 0) != 0 && entry.rfind("SDL_VIDEODRIVER=", 0) != 0) {
                env.push_back(entry);
            }
        }
        // The GL driver's own leaks cannot be told from the game's by library name; the unit
        // tests check the game's code for leaks.
        for (const char* e : {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2",
                              "LSAN_OPTIONS=detect_leaks=0"}) {
            env.emplace_back(e);
        }
        env.push_back("DISPLAY=" + display);
        std::vector<std::string> argv = {TENPIN_BINARY, "play", "--trace", "--set",
                                         "dataFolder=" + (folder / "data").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargv, cenv;
        for (std::string& a : argv) {
            cargv.push_back(a.data());
        }
        cargv.push_back(nullptr);
        for (std::string& e : env) {
            cenv.push_back(e.data());
        }
        cenv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, stderrPath_.c_str(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int rc =
            posix_spawn(&pid_, TENPIN_BINARY, &actions, nullptr, cargv.data(), cenv.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(pipeFds[1]);
        if (rc != 0) {
            pid_ = 0;
            ::close(pipeFds[0]);
            return;
        }
        reader_ = std::thread([this, fd = pipeFds[0]] { read(fd); });
    }
    ~GameProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        if (reader_.joinable()) {
            reader_.join();
        }
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool running() const { return pid_ > 0; }

    // The first line not yet waited for whose text matches `pattern` in whole, from the frame of
    // the last line waited for on (lines of one frame come in no promised order), within
    // kPatience seconds; its groups go to `groups`.
    std::optional<TraceLine> waitFor(const std::string& pattern,
                                     std::vector<std::string>* groups = nullptr) {
        const std::regex re(pattern);
        std::unique_lock lock(mutex_);
        const auto deadline = Clock::now() + std::chrono::duration<double>(kPatience);
        while (true) {
            for (size_t i = cursor_; i < lines_.size(); ++i) {
                std::smatch m;
                if (!taken_[i] && std::regex_match(lines_[i].text, m, re)) {
                    if (groups != nullptr) {
                        groups->assign(m.begin() + 1, m.end());
                    }
                    taken_[i] = true;
                    cursor_ = i;
                    while (cursor_ > 0 && lines_[cursor_ - 1].clock == lines_[i].clock) {
                        --cursor_;
                    }
                    return lines_[i];
                }
            }
            if (ended_ || changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
                return std::nullopt;
            }
        }
    }

    // Whether any line so far, waited for or not, matches `pattern` in whole.
    bool seen(const std::string& pattern) {
        const std::regex re(pattern);
        std::lock_guard lock(mutex_);
        for (const TraceLine& l : lines_) {
            if (std::regex_match(l.text, re)) {
                return true;
            }
        }
        return false;
    }

    // Where the button at `path` is once it can be clicked (within kPatience seconds).
    std::optional<Pixel> button(const std::string& path) {
        std::unique_lock lock(mutex_);
        const bool found =
            changed_.wait_until(lock, Clock::now() + std::chrono::duration<double>(kPatience),
                                [&] { return buttons_.count(path) != 0 || ended_; });
        if (!found || buttons_.count(path) == 0) {
            return std::nullopt;
        }
        return buttons_.at(path);
    }

    // The lines not waited for since the frame of the last one waited for.
    std::vector<TraceLine> pending() {
        std::lock_guard lock(mutex_);
        std::vector<TraceLine> out;
        for (size_t i = cursor_; i < lines_.size(); ++i) {
            if (!taken_[i]) {
                out.push_back(lines_[i]);
            }
        }
        return out;
    }

    // Runs xdotool on the game's window ("%1" in `commands` is the window).
    bool xdotool(const std::string& commands) {
        const std::string line = "DISPLAY=" + display_ +
                                 " xdotool search --sync --name '^Tenpin$' " + commands +
                                 " >/dev/null 2>&1";
        return std::system(line.c_str()) == 0;
    }

    bool click(const Pixel& p) {
        return xdotool("mousemove --window %1 " + std::to_string(p.x) + " " + std::to_string(p.y) +
                       " click 1");
    }

    // Presses at `from`, drags to `to` in `moves` moves about a frame apart, and releases.
    bool swipe(const Pixel& from, const Pixel& to, int moves) {
        std::ostringstream c;
        c << "mousemove --window %1 " << from.x << " " << from.y << " mousedown 1";
        for (int i = 1; i <= moves; ++i) {
            c << " sleep 0.03 mousemove --window %1 " << from.x + (to.x - from.x) * i / moves << " "
              << from.y + (to.y - from.y) * i / moves;
        }
        c << " sleep 0.03 mouseup 1";
        return xdotool(c.str());
    }

    bool key(const std::string& name) { return xdotool("windowfocus --sync %1 key " + name); }

    // What the game wrote to its standard error and the trace so far, for failure messages.
    std::string report() {
        std::ifstream err(stderrPath_);
        std::stringstream all;
        all << "--- stderr\n" << err.rdbuf() << "--- trace\n";
        std::lock_guard lock(mutex_);
        for (const TraceLine& l : lines_) {
            all << l.clock << " " << l.text << "\n";
        }
        return all.str();
    }

  private:
    void read(int fd) {
        FILE* in = ::fdopen(fd, "r");
        char buffer[1024];
        while (in != nullptr && std::fgets(buffer, sizeof buffer, in) != nullptr) {
            std::string text = buffer;
            if (!text.empty() && text.back() == '\n') {
                text.pop_back();
            }
            TraceLine line;
            const size_t space = text.find(' ');
            char* end = nullptr;
            line.clock = std::strtod(text.c_str(), &end);
            if (space == std::string::npos || end != text.c_str() + space) {
                continue;  // not a trace line
            }
            line.text = text.substr(space + 1);
            std::lock_guard lock(mutex_);
            std::smatch m;
            static const std::regex shown("button (\\S+) (-?[0-9]+) (-?[0-9]+)");
            static const std::regex gone("button-gone (\\S+)");
            if (std::regex_match(line.text, m, shown)) {
                buttons_[m[1]] = {std::stol(m[2]), std::stol(m[3])};
            } else if (std::regex_match(line.text, m, gone)) {
                buttons_.erase(m[1]);
            }
            lines_.push_back(std::move(line));
            taken_.push_back(false);
            changed_.notify_all();
        }
        if (in != nullptr) {
            std::fclose(in);
        }
        std::lock_guard lock(mutex_);
        ended_ = true;
        changed_.notify_all();
    }

    std::string display_;
    fs::path stderrPath_;
    pid_t pid_ = 0;
    std::thread reader_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<TraceLine> lines_;
    std::vector<bool> taken_;
    size_t cursor_ = 0;
    std::map<std::string, Pixel> buttons_;
    bool ended_ = false;
};

class EndToEndTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (test::findOnPath("xdotool")) {
            xvfb_ = test::startXvfb();
        }
    }
    static void TearDownTestSuite() { xvfb_.reset(); }
    void SetUp() override {
        if (xvfb_ == nullptr) {
            GTEST_SKIP() << "Xvfb or xdotool is not installed (or no display could be started); "
                            "install the xvfb and xdotool packages to play the game end to end";
        }
    }

    std::unique_ptr<GameProcess> start(const std::string& probeUrl) {
        return std::make_unique<GameProcess>(
            xvfb_->display(), folder_.path(),
            std::vector<std::string>{"--set", "probe.url=" + probeUrl, "--set",
                                     "probe.chineseUrl=" + probeUrl});
    }

    // From the ball waiting on the approach: a swipe up the lane, and the launch.
    static void throwBall(GameProcess& game) {
        std::vector<std::string> at;
        ASSERT_TRUE(game.waitFor("ready (-?[0-9]+) (-?[0-9]+) (-?[0-9]+) (-?[0-9]+)", &at))
            << "the ball never waited for a throw\n"
            << game.report();
        const Pixel ball{std::stol(at[0]), std::stol(at[1])};
        const Pixel aim{std::stol(at[2]), std::stol(at[3])};
        ASSERT_LT(aim.y, ball.y) << "down the lane is up the screen";
        ASSERT_TRUE(game.swipe(ball, {aim.x, ball.y + (aim.y - ball.y) * 5 / 4}, 12));
        ASSERT_TRUE(game.waitFor("thrown 0")) << "the swipe threw nothing\n" << game.report();
    }

    // The quit dialog from the in-game button; resume; the dialog again from Esc; quit.
    static void quitToMenu(GameProcess& game) {
        const std::optional<Pixel> exit = game.button("UICanvas/ExitBtn");
        ASSERT_TRUE(exit) << game.report();
        ASSERT_TRUE(game.click(*exit));
        const auto shown = game.waitFor("shown UICanvas/CommonInfoDialog");
        ASSERT_TRUE(shown) << game.report();
        ASSERT_TRUE(game.waitFor("held 1")) << game.report();
        // The game holds still: its clock stands while the dialog is open.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        const std::optional<Pixel> resume = game.button("UICanvas/CommonInfoDialog/ResumeBtn");
        ASSERT_TRUE(resume) << game.report();
        ASSERT_TRUE(game.click(*resume));
        const auto resumed = game.waitFor("hidden UICanvas/CommonInfoDialog");
        ASSERT_TRUE(resumed) << game.report();
        EXPECT_NEAR(resumed->clock, shown->clock, 0.05) << "the game moved while held";
        ASSERT_TRUE(game.waitFor("held 0")) << game.report();

        // Esc is the phone's back key: in a game it opens the quit dialog.
        ASSERT_TRUE(game.key("Escape"));
        ASSERT_TRUE(game.waitFor("shown UICanvas/CommonInfoDialog")) << game.report();
        const std::optional<Pixel> quit = game.button("UICanvas/CommonInfoDialog/QuitBtn");
        ASSERT_TRUE(quit) << game.report();
        ASSERT_TRUE(game.click(*quit));
        ASSERT_TRUE(game.waitFor("game ended")) << game.report();
        ASSERT_TRUE(game.waitFor("shown UICanvas/MainMenu")) << game.report();
        EXPECT_TRUE(game.button("UICanvas/MainMenu/SingleGameBtn")) << game.report();
    }

    static std::unique_ptr<Xvfb> xvfb_;
    test::TestFolder folder_{"tenpin-e2e"};
};

std::unique_ptr<Xvfb> EndToEndTest::xvfb_;

TEST_F(EndToEndTest, ASingleGameFromTheMenuThrowsMarksTheSheetAndQuitsToTheMenu) {
    // Nobody answers the probe here; a single game never asks.
    auto game = start(test::LoopbackServer::refusingUrl());
    ASSERT_TRUE(game->running());
    ASSERT_TRUE(game->waitFor("shown UICanvas/MainMenu")) << game->report();
    ASSERT_TRUE(game->waitFor("coins 2000")) << "a new player's balance\n" << game->report();
    const std::optional<Pixel> single = game->button("UICanvas/MainMenu/SingleGameBtn");
    ASSERT_TRUE(single) << game->report();
    ASSERT_TRUE(game->click(*single));
    ASSERT_TRUE(game->waitFor("hidden UICanvas/MainMenu")) << game->report();
    ASSERT_TRUE(game->waitFor("game started You")) << game->report();
    throwBall(*game);
    // The first ball's mark: some pins fell.
    std::vector<std::string> mark;
    ASSERT_TRUE(game->waitFor("text UICanvas/ScorePanel/round_1 (.*)", &mark)) << game->report();
    EXPECT_TRUE(std::regex_match(mark[0], std::regex("[1-9X]"))) << "mark \"" << mark[0] << "\"";
    quitToMenu(*game);
    for (const TraceLine& l : game->pending()) {
        EXPECT_NE(l.text.rfind("coins ", 0), 0u) << "a single game costs nothing: " << l.text;
    }
}

TEST_F(EndToEndTest, AMatchedGameBeginsSevenToTenSecondsAfterTheProbeAnswersAndTakesItsFee) {
    test::LoopbackServer probe(test::LoopbackServer::status(200, "OK"));
    auto game = start(probe.url("/generate_204"));
    ASSERT_TRUE(game->running());
    ASSERT_TRUE(game->waitFor("coins 2000")) << game->report();
    const std::optional<Pixel> multi = game->button("UICanvas/MainMenu/MultiGameBtn");
    ASSERT_TRUE(multi) << game->report();
    ASSERT_TRUE(game->click(*multi));
    ASSERT_TRUE(game->waitFor("shown UICanvas/MatchUI")) << game->report();
    ASSERT_TRUE(game->waitFor("probe 1 0")) << "the probe never started\n" << game->report();
    const auto answered = game->waitFor("probe [02] 1");
    ASSERT_TRUE(answered) << "the probe never answered online\n" << game->report();
    EXPECT_GE(probe.connections(), 1);
    ASSERT_TRUE(game->waitFor("hidden UICanvas/MatchUI")) << game->report();
    const auto started = game->waitFor("game started You,Player 2");
    ASSERT_TRUE(started) << game->report();
    const double wait = started->clock - answered->clock;
    EXPECT_GE(wait, 7.0 - 0.05) << game->report();
    EXPECT_LE(wait, 10.0 + 0.1) << game->report();
    const auto paid = game->waitFor("coins 1800");
    ASSERT_TRUE(paid) << "the fee is 200\n" << game->report();
    EXPECT_NEAR(paid->clock, started->clock, 0.05) << "taken as the game begins";
    throwBall(*game);
    quitToMenu(*game);
}

// The pace and feedback of the cycle, as a new player meets them: the help card on a fresh store,
// the REPLAY button (or a strike's own replay), a tap on the lane that skips it and runs the
// machine at four times the pace until the ball is back, and a banner for a mark.
TEST_F(EndToEndTest, APressHurriesTheCycleABannerCelebratesAndAReplayIsSkipped) {
    auto game = start(test::LoopbackServer::refusingUrl());
    ASSERT_TRUE(game->running());
    const std::optional<Pixel> single = game->button("UICanvas/MainMenu/SingleGameBtn");
    ASSERT_TRUE(single) << game->report();
    ASSERT_TRUE(game->click(*single));
    ASSERT_TRUE(game->waitFor("game started You")) << game->report();
    ASSERT_TRUE(game->waitFor("shown UICanvas/HelpInfo")) << "the first-run help\n"
                                                          << game->report();
    // Upper middle of the 540 x 960 window: the lane beyond the ball, no button there.
    const Pixel lane{270, 430};
    bool replayed = false;
    for (int t = 0; t < 8 && !(replayed && game->seen("shown UICanvas/Banner")); ++t) {
        throwBall(*game);
        // The count: the ball's mark in a cell of its own (a readout may repeat the last one).
        ASSERT_TRUE(
            game->waitFor("text UICanvas/ScorePanel/(round|leftRound|attachRound)_[0-9]+ .*"))
            << "the count\n"
            << game->report();
        if (!replayed) {
            if (!game->seen("shown UICanvas/ReplayInfo")) {  // a strike replays by itself
                const std::optional<Pixel> replay = game->button("UICanvas/ReplayBtn");
                ASSERT_TRUE(replay) << game->report();
                ASSERT_TRUE(game->click(*replay));
            }
            ASSERT_TRUE(game->waitFor("shown UICanvas/ReplayInfo")) << game->report();
            ASSERT_TRUE(game->click(lane));
            ASSERT_TRUE(game->waitFor("hidden UICanvas/ReplayInfo")) << "skipped by a tap\n"
                                                                     << game->report();
            replayed = true;
        } else {
            ASSERT_TRUE(game->click(lane));
        }
        ASSERT_TRUE(game->waitFor("timescale 4")) << "the tap hurries the cycle\n"
                                                  << game->report();
        ASSERT_TRUE(game->waitFor("timescale 1")) << "at the game's pace once the ball is back\n"
                                                  << game->report();
    }
    EXPECT_TRUE(replayed);
    EXPECT_TRUE(game->seen("text UICanvas/ScorePanel/ShotReadout/Text Speed .*")) << "the readout\n"
                                                                                  << game->report();
    EXPECT_TRUE(game->seen("shown UICanvas/Banner")) << "no mark in eight balls\n"
                                                     << game->report();
}

}  // namespace
}  // namespace tenpin

#include "app/SoakCommand.h"

#include <malloc.h>
#include <unistd.h>

#include <csignal>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <utility>

#include "app/CommandLine.h"
#include "app/LocalProbe.h"
#include "app/PlayTrace.h"
#include "app/UserData.h"
#include "app/WindowCommand.h"
#include "data/DataController.h"
#include "game/GameStatics.h"
#include "game/PlayControl.h"
#include "platform/ads/DesktopAds.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/TempFolder.h"
#include "platform/core/Time.h"
#include "platform/input/PointerGate.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/services/Settings.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/GameWindow.h"
#include "platform/window/WindowLoop.h"

namespace tenpin::app {

namespace {

namespace fs = std::filesystem;

const char* kSoakUsage =
    "soak --window [--games N] [--seed S] [--probe-port P] [--speed X] [--no-extras] "
    "[--width W] [--height H] [--render-scale S] [--set NAME=VALUE]...";

// Seconds of the game's physics clock a game may take before the soak calls it stuck (a whole
// matched game takes about fifteen minutes), and that a tap on a menu button may go without
// effect.
constexpr double kSingleGameLimit = 20.0 * 60.0;
constexpr double kMatchedGameLimit = 40.0 * 60.0;
constexpr double kTapPatience = 30.0;
// Real seconds without a game starting or ending, a swipe or an ad closed before the soak
// gives up (a screen the script does not know, a game that holds still).
constexpr double kIdleLimit = 900.0;
// Frames the menu is up before the GL objects are counted: the renderer releases what has not
// been drawn for 300 frames, looking every 60.
constexpr long long kMenuSettleFrames = 400;
// Frames of a swipe from the press on the ball to its release.
constexpr int kSwipeFrames = 10;
// What a player does besides throwing, when the soak's extras are on: the share of the player's
// throws whose replay is watched (once, whoever threw last when the button shows), and the chance
// in each frame of a game of a tap on the lane off every button (while the machine works it hurries
// the pinsetter and skips a replay).
constexpr double kReplayShare = 0.5;
constexpr double kLaneTapChance = 1.0 / 240.0;

// Set by SIGINT or SIGTERM: the soak stops after the frame and still reports what it measured.
volatile std::sig_atomic_t gInterrupted = 0;

void interrupted(int /*signal*/) {
    gInterrupted = 1;
}

// The bytes malloc has handed out and not had back, in kB: the live share of the resident
// memory (ours, the GL driver's and the sound device's alike); the rest is code, the driver's
// own mappings and freed pages malloc keeps.
long heapInUseKb() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
}

// Free pages malloc keeps for reuse count in the resident memory until they are given back; a
// reading after this one tells live growth from pages held.
void returnFreePages() {
    malloc_trim(0);
}

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    if (!(statm >> pages >> resident)) {
        return 0;
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

using Pixel = std::pair<long, long>;

// Pointer events posted one frame after another through the window's event queue.
class PointerScript {
  public:
    bool busy() const { return !steps_.empty(); }

    void tap(const Pixel& at) {
        steps_.push_back({PointerEvent::Type::Down, at});
        steps_.push_back({PointerEvent::Type::Up, at});
    }

    // Press on the ball, up the screen through the aim point to a quarter beyond it, release.
    void swipe(const Pixel& from, const Pixel& aim) {
        const Pixel to{from.first + (aim.first - from.first) * 5 / 4,
                       from.second + (aim.second - from.second) * 5 / 4};
        steps_.push_back({PointerEvent::Type::Down, from});
        for (int i = 1; i <= kSwipeFrames; ++i) {
            steps_.push_back({PointerEvent::Type::Move,
                              {from.first + (to.first - from.first) * i / kSwipeFrames,
                               from.second + (to.second - from.second) * i / kSwipeFrames}});
        }
        steps_.push_back({PointerEvent::Type::Up, to});
    }

    void next(GameWindow& window) {
        if (steps_.empty()) {
            return;
        }
        const auto [type, at] = steps_.front();
        steps_.pop_front();
        window.postMouse(type,
                         Vector2(static_cast<float>(at.first), static_cast<float>(at.second)));
    }

  private:
    std::deque<std::pair<PointerEvent::Type, Pixel>> steps_;
};

const Pixel* findButton(const std::map<std::string, Pixel>& buttons, const std::string& suffix) {
    for (const auto& [path, at] : buttons) {
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return &at;
        }
    }
    return nullptr;
}

// Plays the games: called after every frame, false once they are all done (or one is stuck).
class SoakPlayer {
  public:
    SoakPlayer(Runtime& rt, GameWindow& window, long long games, bool extras, std::uint64_t seed,
               std::ostream& out)
        : rt_(rt), window_(window), games_(games), extras_(extras), draw_(seed), out_(out) {}

    bool afterFrame() {
        if (gInterrupted != 0) {
            out_ << "interrupted after " << ended_ << " games\n";
            return false;
        }
        noteGameState();
        if (script_.busy()) {
            script_.next(window_);
            return true;
        }
        const std::map<std::string, Pixel> buttons =
            clickableButtons(rt_, window_.drawableHeight());
        if (noteStuck(buttons)) {
            return false;
        }
        if (const Pixel* close = findButton(buttons, "FullScreenAd/CloseBtn")) {
            ++adsClosed_;
            lastProgress_ = Time::realtimeSinceStartup();
            script_.tap(*close);
            return true;
        }
        if (const std::optional<BallWaiting> ball = ballWaitingForThrow(window_.drawableHeight())) {
            ++throws_;
            lastProgress_ = Time::realtimeSinceStartup();
            script_.swipe(ball->ball, ball->aim);
            return true;
        }
        if (extras_ && inGame_ && playerExtras(buttons)) {
            return true;
        }
        if (const Pixel* back = findButton(buttons, "GameOver/BackToMainBtn")) {
            script_.tap(*back);
            return true;
        }
        const Pixel* single = findButton(buttons, "MainMenu/SingleGameBtn");
        const Pixel* multi = findButton(buttons, "MainMenu/MultiGameBtn");
        if (inGame_ || single == nullptr) {
            menuFrames_ = 0;
            return true;
        }
        // The first time the menu is up and after the last game, the counts wait until the
        // renderer has let go of what the menu does not draw (the loading screen's, a game's).
        if (++menuFrames_ < kMenuSettleFrames && (!glStart_ || ended_ >= games_)) {
            return true;
        }
        if (!glStart_) {
            glStart_ = window_.glObjectCount();
            returnFreePages();
            rssStartKb_ = residentKb();
        }
        if (ended_ >= games_) {
            return false;
        }
        // One tap per game; again only if it came to nothing.
        if (tapAt_ && gameClock() - *tapAt_ < kTapPatience) {
            return true;
        }
        const bool wantMatched = started_ % 2 == 0 && DataController::coins >= 200;
        const Pixel* button = wantMatched && multi != nullptr ? multi : single;
        script_.tap(*button);
        tapAt_ = gameClock();
        return true;
    }

    // The game's physics clock: the steps run so far times the step. It is what the game's
    // waits count; a frame clock sped up by --speed runs ahead of it where the machine cannot
    // run the steps that would keep up.
    double gameClock() const {
        return static_cast<double>(rt_.stepCount()) * static_cast<double>(Time::fixedDeltaTime());
    }

    bool stuck() const { return stuck_; }
    long long ended() const { return ended_; }

    void report() {
        const long glEnd = window_.glObjectCount();
        returnFreePages();
        // From the first game's end on: the first game loads what every later one reuses. The
        // resident figures are read after malloc_trim(0), the untrimmed one just before it.
        const double slope = leastSquaresSlope(rssAtGameEnd_);
        std::vector<double> outside;
        for (size_t i = 0; i < rssAtGameEnd_.size(); ++i) {
            outside.push_back(rssAtGameEnd_[i] - heapAtGameEnd_[i]);
        }
        out_ << std::fixed << std::setprecision(1) << "RESULT games=" << ended_
             << " stuck=" << (stuck_ ? 1 : 0) << " throws=" << throws_
             << " ads_closed=" << adsClosed_ << " replays=" << replays_
             << " lane_taps=" << laneTaps_ << " gl_objects_start=" << glStart_.value_or(0)
             << " gl_objects_end=" << glEnd << " rss_start_kb=" << rssStartKb_
             << " rss_end_kb=" << residentKb() << " rss_slope_kb_per_game=" << slope
             << " rss_untrimmed_slope_kb_per_game=" << leastSquaresSlope(untrimmedAtGameEnd_)
             << " heap_slope_kb_per_game=" << leastSquaresSlope(heapAtGameEnd_)
             << " outside_heap_slope_kb_per_game=" << leastSquaresSlope(outside) << "\n";
    }

  private:
    // Notes a game starting or ending.
    void noteGameState() {
        const bool started = PlayControl::isGameStarted;
        if (started != inGame_) {
            lastProgress_ = Time::realtimeSinceStartup();
        }
        if (started && !inGame_) {
            inGame_ = true;
            ++started_;
            matched_ = PlayControl::playerInfo.size() > 1;
            gameBegan_ = gameClock();
            wallBegan_ = Time::realtimeSinceStartup();
            framesBegan_ = Time::frameCount();
            tapAt_.reset();
            out_ << "game " << started_ << " started: " << (matched_ ? "matched" : "single")
                 << std::endl;
        } else if (!started && inGame_) {
            inGame_ = false;
            gameEnded();
        }
    }

    // Reports and notes a soak that has stopped moving: nothing happening for too long, or a
    // game running past its limit.
    bool noteStuck(const std::map<std::string, Pixel>& buttons) {
        if (Time::realtimeSinceStartup() - lastProgress_ > kIdleLimit) {
            out_ << "stuck: nothing happened for " << kIdleLimit << " s; clickable:";
            for (const auto& [path, at] : buttons) {
                out_ << " " << path;
            }
            out_ << "\n";
            stuck_ = true;
            return true;
        }
        if (inGame_ &&
            gameClock() - gameBegan_ > (matched_ ? kMatchedGameLimit : kSingleGameLimit)) {
            out_ << "game " << started_ << ": did not finish\n";
            stuck_ = true;
            return true;
        }
        return false;
    }

    // A tap on the replay button once in a while, and on the lane; true when one was queued.
    bool playerExtras(const std::map<std::string, Pixel>& buttons) {
        std::uniform_real_distribution<double> chance(0.0, 1.0);
        const Pixel* replay = findButton(buttons, "ReplayBtn");
        if (replay != nullptr && replayDrawnAt_ != throws_) {
            replayDrawnAt_ = throws_;  // one draw per throw of the player's
            if (chance(draw_) < kReplayShare) {
                ++replays_;
                script_.tap(*replay);
                return true;
            }
        }
        if (chance(draw_) >= kLaneTapChance) {
            return false;
        }
        const long width = window_.drawableWidth();
        const long height = window_.drawableHeight();
        const Pixel lane{width / 2, height * 2 / 5};
        // The pointer's y runs up the screen, the window's pixels down it.
        const Vector2 at(static_cast<float>(lane.first), static_cast<float>(height - lane.second));
        if (EventSystem::buttonAt(rt_, at) != nullptr) {
            return false;
        }
        ++laneTaps_;
        script_.tap(lane);
        return true;
    }

    void gameEnded() {
        ++ended_;
        const long untrimmed = residentKb();
        returnFreePages();
        const long rss = residentKb();
        const long heap = heapInUseKb();
        untrimmedAtGameEnd_.push_back(static_cast<double>(untrimmed));
        rssAtGameEnd_.push_back(static_cast<double>(rss));
        heapAtGameEnd_.push_back(static_cast<double>(heap));
        const double wall = Time::realtimeSinceStartup() - wallBegan_;
        const long long frames = Time::frameCount() - framesBegan_;
        out_ << "game " << ended_ << ": " << (matched_ ? "matched" : "single") << ", " << std::fixed
             << std::setprecision(1) << (gameClock() - gameBegan_) << " game s in " << wall
             << " s (" << (wall > 0.0 ? frames / wall : 0.0) << " frames/s), rss " << untrimmed
             << " kB (" << rss << " kB after malloc_trim), heap in use " << heap << " kB, coins "
             << DataController::coins << std::endl;
    }

    Runtime& rt_;
    GameWindow& window_;
    long long games_;
    bool extras_;
    std::mt19937_64 draw_;
    std::ostream& out_;
    PointerScript script_;
    bool inGame_ = false;
    bool matched_ = false;
    bool stuck_ = false;
    long long started_ = 0;
    long long ended_ = 0;
    long long throws_ = 0;
    long long adsClosed_ = 0;
    long long replays_ = 0;
    long long laneTaps_ = 0;
    long long replayDrawnAt_ = -1;
    double gameBegan_ = 0.0;
    double lastProgress_ = 0.0;
    double wallBegan_ = 0.0;
    long long framesBegan_ = 0;
    std::optional<double> tapAt_;
    std::optional<long> glStart_;
    long long menuFrames_ = 0;
    long rssStartKb_ = 0;
    std::vector<double> rssAtGameEnd_;
    std::vector<double> untrimmedAtGameEnd_;
    std::vector<double> heapAtGameEnd_;
};

}  // namespace

double leastSquaresSlope(const std::vector<double>& values) {
    const size_t n = values.size();
    if (n < 2) {
        return 0.0;
    }
    double meanX = 0.0, meanY = 0.0;
    for (size_t i = 0; i < n; ++i) {
        meanX += static_cast<double>(i);
        meanY += values[i];
    }
    meanX /= static_cast<double>(n);
    meanY /= static_cast<double>(n);
    double sxy = 0.0, sxx = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double dx = static_cast<double>(i) - meanX;
        sxy += dx * (values[i] - meanY);
        sxx += dx * dx;
    }
    return sxy / sxx;
}

int runSoak(const std::vector<std::string>& argsIn, std::ostream& out) {
    std::vector<std::string> args = argsIn;
    // A data folder of the soak's own, so the player's store is never touched.
    const TempFolder scratch("tenpin-soak");
    if (!scratch.path().empty()) {
        Settings::set(Settings::kDataFolder, scratch.path().string());
    }
    if (!takeSettingOverrides(args)) {
        return 2;
    }
    const bool inWindow = takeFlag(args, "--window");
    if (!inWindow) {
        Log::error("soak: only the window's soak is built; run it with --window");
        return 2;
    }
    WindowOptions options;
    const GameStaticsScope statics;
    Runtime rt;
    PhysicsWorld::install(rt);
    GameWindow window;
    if (!openWindow(args, options, window)) {
        return 2;
    }
    CommandLine cl(args);
    const bool extras = !cl.flag("--no-extras");
    const long long games = cl.intOption("--games", 2);
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    const long long probePort = cl.intOption("--probe-port", 0);
    const std::string speedText = cl.option("--speed", "1");
    if (!cl.finish(kSoakUsage)) {
        return 2;
    }
    char* end = nullptr;
    const float speed = std::strtof(speedText.c_str(), &end);
    if (games < 1 || probePort < 0 || probePort > 65535 || end == nullptr || *end != '\0' ||
        !(speed >= 0.25f && speed <= 8.0f)) {
        Log::error(
            "soak: --games takes a positive whole number, --probe-port a port (0: any free one), "
            "--speed a number from 0.25 to 8");
        return 2;
    }
    LocalProbe probe(static_cast<int>(probePort));
    if (!probe.listening()) {
        return 1;
    }
    Settings::set(Settings::kProbeUrl, probe.url());
    Settings::set(Settings::kChineseProbeUrl, probe.url());

    Random::seed(seed);
    openUserPreferences();
    std::optional<WindowGame> game = startWindowGame(rt, window);
    if (!game) {
        return 1;
    }
    DesktopAds& ads = *game->ads;
    Time::setTimeScale(speed);
    window.setBackHandler([&window] { window.requestQuit(); });
    SoakPlayer player(rt, window, games, extras, seed, out);
    std::signal(SIGINT, interrupted);
    std::signal(SIGTERM, interrupted);
    LoopOptions loop;
    loop.afterFrame = [&player] { return player.afterFrame(); };
    loop.visibilityChanged = [&](bool visible) { ads.windowVisibilityChanged(visible); };
    const int status = runWindowLoop(window, rt, loop);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    player.report();
    out << "probe answered " << probe.answered() << " requests\n";
    endWindowGame();
    if (status != 0) {
        return status;
    }
    return player.stuck() || player.ended() < games ? 1 : 0;
}

}  // namespace tenpin::app

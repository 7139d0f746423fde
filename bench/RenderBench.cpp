// Rendering figures, in a real window (SDL's offscreen driver unless a display is set) at
// 540 x 960 with llvmpipe on two threads: the frame time of the game scene during a whole
// throw with shadows and reflections on (median and 99th percentile: update, draw and the GL
// finishing), the throw's rolling frames beside its replay's frames in one run, the same for an
// empty frame, the game's start-up to its first frame, and its resident memory.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ThrowSimulator.h"
#include "bench/BenchMain.h"
#include "feedback/PaceDirector.h"
#include "feedback/ReplayPlayer.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/window/GameWindow.h"

extern char** environ;

namespace tenpin::bench {

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double frameMedian = -1, frameP99 = -1, empty = -1, startup = -1, rss = -1;
    double throwMedian = -1, throwP99 = -1, replayMedian = -1, replayP99 = -1;
} gFigures;

void useHeadlessDriver() {
    if (std::getenv("SDL_VIDEODRIVER") == nullptr && std::getenv("DISPLAY") == nullptr) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) {
        return -1.0;
    }
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    return v[i];
}

// Frames of neither kind (the machine between two replays), not counted.
std::vector<double>& uncounted() {
    static std::vector<double> sink;
    sink.clear();
    return sink;
}

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

bool openWindow(GameWindow& window) {
    WindowConfig config;
    config.vsync = false;
    return window.open(config);
}

// One whole straight throw on the game scene, every frame drawn; the frame's time runs from the
// end of the previous one.
void BM_RenderGameFrame(benchmark::State& state) {
    useHeadlessDriver();
    GameWindow window;
    if (!openWindow(window)) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        times.clear();
        Clock::time_point last{};
        app::setFrameObserver([&](PlayControl&) {
            window.present();
            window.finish();
            const Clock::time_point now = Clock::now();
            if (last != Clock::time_point{}) {
                times.push_back(ms(now - last));
            }
            last = now;
            return true;
        });
        const app::ThrowResult r = app::simulateThrow({app::SwipeShape{}}, {}, true);
        app::setFrameObserver({});
        benchmark::DoNotOptimize(r.pinsDown);
    }
    gFigures.frameMedian = percentile(times, 0.5);
    gFigures.frameP99 = percentile(times, 0.99);
    state.counters["frames"] = static_cast<double>(times.size());
    state.counters["median_ms"] = gFigures.frameMedian;
    state.counters["p99_ms"] = gFigures.frameP99;
}
BENCHMARK(BM_RenderGameFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same throw, then its replay during the machine cycle (asked for again each time it ends,
// until the ball is back): the frames while the ball rolls and the frames of the replay, in one
// run, so that a replay's cost stands beside the throw's.
void BM_RenderThrowAndReplay(benchmark::State& state) {
    useHeadlessDriver();
    GameWindow window;
    if (!openWindow(window)) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<double> rolling, replaying;
    for (auto _ : state) {
        rolling.clear();
        replaying.clear();
        Clock::time_point last{};
        feedback::PaceDirector* director = nullptr;
        app::setFrameObserver([&](PlayControl& pc) {
            if (director == nullptr) {
                GameObject* host = GameObject::find("PaceFeedback");
                director = host != nullptr ? host->getComponent<feedback::PaceDirector>() : nullptr;
            }
            // What this frame was: the one just run, before anything is asked of the next.
            const bool roll = pc.isBallSport && !pc.isFinishedHitBall;
            const bool replay =
                director != nullptr && director->replay != nullptr && director->replay->playing();
            window.present();
            window.finish();
            const Clock::time_point now = Clock::now();
            if (last != Clock::time_point{}) {
                (roll ? rolling : replay ? replaying : uncounted()).push_back(ms(now - last));
            }
            last = now;
            if (director != nullptr && !replay && director->inMachineCycle()) {
                director->playReplay();
            }
            return true;
        });
        const app::ThrowResult r = app::simulateThrow({app::SwipeShape{}}, {}, true);
        app::setFrameObserver({});
        benchmark::DoNotOptimize(r.pinsDown);
    }
    gFigures.throwMedian = percentile(rolling, 0.5);
    gFigures.throwP99 = percentile(rolling, 0.99);
    gFigures.replayMedian = percentile(replaying, 0.5);
    gFigures.replayP99 = percentile(replaying, 0.99);
    state.counters["throw_frames"] = static_cast<double>(rolling.size());
    state.counters["replay_frames"] = static_cast<double>(replaying.size());
    state.counters["throw_p99_ms"] = gFigures.throwP99;
    state.counters["replay_p99_ms"] = gFigures.replayP99;
}
BENCHMARK(BM_RenderThrowAndReplay)->Iterations(1)->Unit(benchmark::kMillisecond);

// A scene with only a camera: the frame's fixed cost (the loop, clearing, resolving, showing).
void BM_RenderEmptyFrame(benchmark::State& state) {
    useHeadlessDriver();
    GameWindow window;
    if (!openWindow(window)) {
        state.SkipWithError("no window");
        return;
    }
    Runtime rt;
    GameObject& cam = rt.createScene("empty").createObject("Camera");
    cam.setTag("MainCamera");
    cam.addComponent<Camera>();
    std::vector<double> times;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        rt.frame(1.0f / 60.0f);
        window.present();
        window.finish();
        times.push_back(ms(Clock::now() - t0));
    }
    gFigures.empty = percentile(times, 0.5);
    state.counters["median_ms"] = gFigures.empty;
}
BENCHMARK(BM_RenderEmptyFrame)->Iterations(300)->Unit(benchmark::kMillisecond);

// Runs the game binary; its output and its peak resident memory (kilobytes).
bool runGame(const std::vector<std::string>& args, std::string& output, long& maxRssKb) {
    const std::string out = (std::filesystem::temp_directory_path() /
                             ("tenpin-bench-" + std::to_string(::getpid()) + ".txt"))
                                .string();
    std::vector<const char*> argv{TENPIN_BINARY};
    for (const std::string& a : args) {
        argv.push_back(a.c_str());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, TENPIN_BINARY, &actions, nullptr,
                               const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        return false;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    maxRssKb = usage.ru_maxrss;
    output.clear();
    if (FILE* f = std::fopen(out.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, f) != nullptr) {
            output += buffer;
        }
        std::fclose(f);
    }
    std::filesystem::remove(out);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// From starting the process to its first frame shown, and the memory of a game played for five
// seconds of game time.
void BM_GameStartup(benchmark::State& state) {
    useHeadlessDriver();
    const std::string shot = (std::filesystem::temp_directory_path() /
                              ("tenpin-bench-" + std::to_string(::getpid()) + ".png"))
                                 .string();
    std::vector<double> startups;
    long rss = 0;
    for (auto _ : state) {
        std::string output;
        const long long t0 =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        if (!runGame({"play", "--frames", "300", "--screenshot", shot, "--report-first-frame"},
                     output, rss)) {
            state.SkipWithError("the game did not run");
            return;
        }
        const size_t at = output.find("first_frame_steady_ns=");
        if (at == std::string::npos) {
            state.SkipWithError("the game reported no first frame");
            return;
        }
        const long long t1 = std::stoll(output.substr(at + 22));
        startups.push_back(static_cast<double>(t1 - t0) / 1e6);
    }
    std::filesystem::remove(shot);
    gFigures.startup = percentile(startups, 0.5);
    gFigures.rss = static_cast<double>(rss) / 1024.0;
    state.counters["startup_ms"] = gFigures.startup;
    state.counters["rss_mb"] = gFigures.rss;
}
BENCHMARK(BM_GameStartup)->Iterations(3)->Unit(benchmark::kMillisecond);

std::string fixed(double v) {
    if (v < 0.0) {
        return "unmeasured";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", v);
    return text;
}

const bool kLines =
    addResultLine([] {
        return "RESULT frame_ms_median=" + fixed(gFigures.frameMedian) +
               " frame_ms_p99=" + fixed(gFigures.frameP99) + " empty_ms=" + fixed(gFigures.empty);
    }) &&
    addResultLine([] {
        const bool both = gFigures.throwP99 > 0.0 && gFigures.replayP99 > 0.0;
        return "RESULT throw_frame_ms_median=" + fixed(gFigures.throwMedian) +
               " throw_frame_ms_p99=" + fixed(gFigures.throwP99) +
               " replay_frame_ms_median=" + fixed(gFigures.replayMedian) +
               " replay_frame_ms_p99=" + fixed(gFigures.replayP99) + " replay_over_throw_p99=" +
               fixed(both ? gFigures.replayP99 / gFigures.throwP99 : -1.0);
    }) &&
    addResultLine([] { return "RESULT startup_ms=" + fixed(gFigures.startup); }) &&
    addResultLine([] { return "RESULT rss_mb=" + fixed(gFigures.rss); });

}  // namespace

}  // namespace tenpin::bench

// Rendering figures, in a real window (SDL's offscreen driver unless a display is set) at
// 540 x 960 with llvmpipe on two threads: the frame time of the game scene during a whole
// throw with shadows and reflections on (median and 99th percentile: update, draw and the GL
// finishing), the throw's rolling frames beside its replay's frames in rounds of one run, the
// same for an empty frame, the game's start-up to its first frame, and its resident memory.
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
#include "platform/render/Bitmap.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/GameWindow.h"

extern char** environ;

namespace tenpin::bench {

namespace {

using Clock = std::chrono::steady_clock;

struct Figures {
    double frameMedian = -1, frameP99 = -1, empty = -1, startup = -1, rss = -1;
    double throwMedian = -1, throwP99 = -1, replayMedian = -1, replayP99 = -1;
    double comparedFrames = 0;
    int rounds = 0;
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

// One kind of frame of BM_RenderThrowAndReplay in one round: each frame's time (from the end
// of the previous one: update, draw and the GL finishing), its drawing alone (the present and
// the finish), and what the renderer did.
struct PhaseFrames {
    std::vector<double> total, draw;
    double drawCalls = 0, mainDrawCalls = 0, shadowCasterDraws = 0, mirrors = 0, probes = 0;

    void add(double frameMs, double drawMs, const RenderStats& s) {
        total.push_back(frameMs);
        draw.push_back(drawMs);
        drawCalls += s.drawCalls;
        mainDrawCalls += s.mainDrawCalls;
        shadowCasterDraws += s.shadowCasterDraws;
        mirrors += s.mirrors;
        probes += s.probeCaptured ? 1 : 0;
    }
    void clear() { *this = PhaseFrames{}; }
};

// `n` of `v`'s values spread evenly over it (all of it when it holds no more), so that two
// percentiles compare the same order statistic.
std::vector<double> spread(const std::vector<double>& v, size_t n) {
    if (n >= v.size()) {
        return v;
    }
    std::vector<double> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(v[i * v.size() / n]);
    }
    return out;
}

double median(std::vector<double> v) {
    return percentile(std::move(v), 0.5);
}

// Where BM_RenderThrowAndReplay saves pictures (TENPIN_BENCH_SHOTS=<folder>): the first round's
// throw as the ball nears the pins and its replay at a few points of its run, named by what
// they show. Those frames are not timed.
struct ReplayShots {
    std::string folder;
    int throwFrame = 150;
    std::vector<double> replayAt{0.05, 0.2, 0.35, 0.6};  // of the replay's steps
    size_t nextReplay = 0;
    bool throwTaken = false;

    bool on() const { return !folder.empty(); }
    void save(const Bitmap& image, const std::string& name) const {
        const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
        if (!writePng(path, image)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
        }
    }
};

// Rounds of a straight throw and then its replay, played once during the machine cycle: the
// frames while the ball rolls beside the frames of the replay, interleaved round by round so
// that the machine's load falls on both alike. Each round compares the same number of frames
// of each (the longer kind's spread evenly over it); the figures are the medians of the rounds'.
void BM_RenderThrowAndReplay(benchmark::State& state) {
    useHeadlessDriver();
    GameWindow window;
    if (!openWindow(window)) {
        state.SkipWithError("no window");
        return;
    }
    ReplayShots shots;
    if (const char* folder = std::getenv("TENPIN_BENCH_SHOTS")) {
        shots.folder = folder;
        std::filesystem::create_directories(shots.folder);
    }
    std::vector<double> throwP99, replayP99, throwMedian, replayMedian, throwDraw, replayDraw;
    PhaseFrames rolling, replaying, throwSum, replaySum;
    size_t compared = 0;
    bool replayed = true;
    int round = 0;
    for (auto _ : state) {
        rolling.clear();
        replaying.clear();
        Clock::time_point last{};
        feedback::PaceDirector* director = nullptr;
        bool replayStarted = false;
        int frame = 0;
        app::setFrameObserver([&](PlayControl& pc) {
            const Clock::time_point updated = Clock::now();
            if (director == nullptr) {
                GameObject* host = GameObject::find("PaceFeedback");
                director = host != nullptr ? host->getComponent<feedback::PaceDirector>() : nullptr;
            }
            // What this frame was: the one just run, before anything is asked of the next.
            const bool roll = pc.isBallSport && !pc.isFinishedHitBall;
            const feedback::ReplayPlayer* player = director != nullptr ? director->replay : nullptr;
            const bool replay = player != nullptr && player->playing();
            if (replayStarted && !replay) {
                return false;  // played once: the round is over
            }
            replayStarted = replayStarted || replay;
            ++frame;
            std::string shot;
            if (shots.on() && round == 0) {
                if (roll && !shots.throwTaken && frame >= shots.throwFrame) {
                    shot = "throw";
                    shots.throwTaken = true;
                } else if (replay && shots.nextReplay < shots.replayAt.size()) {
                    const double at = shots.replayAt[shots.nextReplay];
                    const double step =
                        player->firstStep() + at * (player->lastStep() - player->firstStep());
                    if (player->shownStep() >= step) {
                        char name[32];
                        std::snprintf(name, sizeof name, "replay-%02d", static_cast<int>(at * 100));
                        shot = name;
                        ++shots.nextReplay;
                    }
                }
            }
            Bitmap picture;
            window.present(shot.empty() ? nullptr : &picture);
            window.finish();
            const Clock::time_point now = Clock::now();
            if (!shot.empty()) {
                shots.save(picture, shot);
            } else if (last != Clock::time_point{} && (roll || replay)) {
                (roll ? rolling : replaying)
                    .add(ms(now - last), ms(now - updated), window.renderer().lastStats());
            }
            last = Clock::now();
            if (director != nullptr && !replay && director->inMachineCycle()) {
                director->playReplay();
            }
            return true;
        });
        const app::ThrowResult r = app::simulateThrow({app::SwipeShape{}}, {}, true);
        app::setFrameObserver({});
        benchmark::DoNotOptimize(r.pinsDown);
        ++round;
        replayed = replayed && replayStarted;
        const size_t n = std::min(rolling.total.size(), replaying.total.size());
        if (n == 0) {
            continue;
        }
        compared += n;
        throwP99.push_back(percentile(spread(rolling.total, n), 0.99));
        replayP99.push_back(percentile(spread(replaying.total, n), 0.99));
        throwMedian.push_back(median(rolling.total));
        replayMedian.push_back(median(replaying.total));
        throwDraw.push_back(median(rolling.draw));
        replayDraw.push_back(median(replaying.draw));
        for (auto [from, to] :
             {std::pair{&rolling, &throwSum}, std::pair{&replaying, &replaySum}}) {
            to->total.insert(to->total.end(), from->total.begin(), from->total.end());
            to->drawCalls += from->drawCalls;
            to->mainDrawCalls += from->mainDrawCalls;
            to->shadowCasterDraws += from->shadowCasterDraws;
            to->mirrors += from->mirrors;
            to->probes += from->probes;
        }
    }
    if (!replayed || throwP99.empty()) {
        state.SkipWithError("a round had no replay");
        return;
    }
    gFigures.rounds = static_cast<int>(throwP99.size());
    gFigures.throwP99 = median(throwP99);
    gFigures.replayP99 = median(replayP99);
    gFigures.throwMedian = median(throwMedian);
    gFigures.replayMedian = median(replayMedian);
    gFigures.comparedFrames = static_cast<double>(compared) / gFigures.rounds;
    state.counters["rounds"] = gFigures.rounds;
    state.counters["frames"] = gFigures.comparedFrames;
    state.counters["throw_p99_ms"] = gFigures.throwP99;
    state.counters["replay_p99_ms"] = gFigures.replayP99;
    state.counters["throw_draw_ms"] = median(throwDraw);
    state.counters["replay_draw_ms"] = median(replayDraw);
    // Per frame, what each kind drew: for finding where a replay frame costs more.
    for (auto [name, sum] : {std::pair{"throw", &throwSum}, std::pair{"replay", &replaySum}}) {
        const double frames = std::max<double>(1.0, static_cast<double>(sum->total.size()));
        const std::string prefix = name;
        state.counters[prefix + "_draws"] = sum->drawCalls / frames;
        state.counters[prefix + "_main_draws"] = sum->mainDrawCalls / frames;
        state.counters[prefix + "_shadow_draws"] = sum->shadowCasterDraws / frames;
        state.counters[prefix + "_mirrors"] = sum->mirrors / frames;
        state.counters[prefix + "_probes"] = sum->probes / frames;
    }
}
BENCHMARK(BM_RenderThrowAndReplay)->Iterations(5)->Unit(benchmark::kMillisecond);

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
        // Medians over the rounds of each round's p99 and median frame times.
        const bool both = gFigures.throwP99 > 0.0 && gFigures.replayP99 > 0.0;
        return "RESULT replay_p99_ms=" + fixed(gFigures.replayP99) +
               " throw_p99_ms=" + fixed(gFigures.throwP99) +
               " ratio=" + fixed(both ? gFigures.replayP99 / gFigures.throwP99 : -1.0) +
               " replay_median_ms=" + fixed(gFigures.replayMedian) +
               " throw_median_ms=" + fixed(gFigures.throwMedian) +
               " rounds=" + std::to_string(gFigures.rounds) +
               " frames_per_round=" + fixed(gFigures.comparedFrames);
    }) &&
    addResultLine([] { return "RESULT startup_ms=" + fixed(gFigures.startup); }) &&
    addResultLine([] { return "RESULT rss_mb=" + fixed(gFigures.rss); });

}  // namespace

}  // namespace tenpin::bench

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
#include <time.h>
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
} gFigures;

// BM_RenderThrowAndReplay's: medians over its rounds (milliseconds), and the medians of the
// rounds' replay / throw ratios.
struct ReplayFigures {
    int rounds = 0;
    double framesPerRound = 0;
    double throwP99 = -1, replayP99 = -1, ratio = -1;
    double throwMedian = -1, replayMedian = -1, medianRatio = -1;
    double throwCpuP99 = -1, replayCpuP99 = -1, cpuRatio = -1, cpuMedianRatio = -1;
} gReplay;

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

// The CPU time of the whole process (every thread: the game's and the software GL's), which
// the machine's other load changes far less than the time on the clock.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// One kind of frame of BM_RenderThrowAndReplay in one round: each frame's time (from the end
// of the previous one: update, draw and the GL finishing), its CPU time over the same span, and
// what the renderer did.
struct PhaseFrames {
    std::vector<double> wall, cpu;
    double drawCalls = 0, mainDrawCalls = 0, shadowCasterDraws = 0, mirrors = 0, probes = 0;

    void add(double wallMs, double cpuMs, const RenderStats& s) {
        wall.push_back(wallMs);
        cpu.push_back(cpuMs);
        drawCalls += s.drawCalls;
        mainDrawCalls += s.mainDrawCalls;
        shadowCasterDraws += s.shadowCasterDraws;
        mirrors += s.mirrors;
        probes += s.probeCaptured ? 1 : 0;
    }
    void addCounts(const PhaseFrames& o) {
        drawCalls += o.drawCalls;
        mainDrawCalls += o.mainDrawCalls;
        shadowCasterDraws += o.shadowCasterDraws;
        mirrors += o.mirrors;
        probes += o.probes;
        frames += o.wall.size();
    }
    size_t frames = 0;  // of the counts added up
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

// Per round, a figure of the throw's frames and the same of the replay's; the figures of the
// run are the medians over the rounds, the ratio the median of the rounds' own ratios (a round's
// two figures are measured seconds apart, under much the same load).
struct PairedFigure {
    std::vector<double> throwSide, replaySide, ratios;
    void add(double t, double r) {
        throwSide.push_back(t);
        replaySide.push_back(r);
        ratios.push_back(t > 0.0 ? r / t : -1.0);
    }
};

// Where BM_RenderThrowAndReplay saves pictures (TENPIN_BENCH_SHOTS=<folder>): the first round's
// throw as the ball nears the pins and its replay at a few points of its run. Those frames are
// not timed.
struct ReplayShots {
    std::string folder;
    int throwFrame = 150;
    std::vector<double> replayAt{0.05, 0.2, 0.35, 0.6, 0.9};  // of the replay's steps
    size_t nextReplay = 0;
    bool throwTaken = false;

    bool on() const { return !folder.empty(); }
    // The picture's name for this frame, or "" for none.
    std::string due(bool roll, int frame, const feedback::ReplayPlayer* player) {
        if (roll && !throwTaken && frame >= throwFrame) {
            throwTaken = true;
            return "throw";
        }
        if (player == nullptr || !player->playing() || nextReplay >= replayAt.size()) {
            return "";
        }
        const double at = replayAt[nextReplay];
        if (player->shownStep() <
            player->firstStep() + at * (player->lastStep() - player->firstStep())) {
            return "";
        }
        ++nextReplay;
        char name[32];
        std::snprintf(name, sizeof name, "replay-%02d", static_cast<int>(at * 100));
        return name;
    }
    void save(const Bitmap& image, const std::string& name) const {
        const std::string path = (std::filesystem::path(folder) / (name + ".png")).string();
        if (!writePng(path, image)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
        }
    }
};

// The rounds' figures for BM_RenderThrowAndReplay: each round's throw and replay frames
// compared, and what the renderer drew for each kind.
struct ThrowReplayTally {
    PairedFigure p99, med, cpuP99, cpuMed;
    PhaseFrames throwCounts, replayCounts;
    size_t compared = 0;

    // A round's frames: the same number of each kind compared (the longer kind's spread evenly
    // over it); a round without both kinds is left out.
    void addRound(const PhaseFrames& rolling, const PhaseFrames& replaying) {
        const size_t n = std::min(rolling.wall.size(), replaying.wall.size());
        if (n == 0) {
            return;
        }
        compared += n;
        p99.add(percentile(spread(rolling.wall, n), 0.99),
                percentile(spread(replaying.wall, n), 0.99));
        med.add(median(rolling.wall), median(replaying.wall));
        cpuP99.add(percentile(spread(rolling.cpu, n), 0.99),
                   percentile(spread(replaying.cpu, n), 0.99));
        cpuMed.add(median(rolling.cpu), median(replaying.cpu));
        throwCounts.addCounts(rolling);
        replayCounts.addCounts(replaying);
    }

    // The medians over the rounds into gReplay (for the RESULT lines) and the counters.
    void publish(benchmark::State& state) const {
        ReplayFigures& f = gReplay;
        f.rounds = static_cast<int>(p99.ratios.size());
        f.framesPerRound = static_cast<double>(compared) / f.rounds;
        f.throwP99 = median(p99.throwSide);
        f.replayP99 = median(p99.replaySide);
        f.ratio = median(p99.ratios);
        f.throwMedian = median(med.throwSide);
        f.replayMedian = median(med.replaySide);
        f.medianRatio = median(med.ratios);
        f.throwCpuP99 = median(cpuP99.throwSide);
        f.replayCpuP99 = median(cpuP99.replaySide);
        f.cpuRatio = median(cpuP99.ratios);
        f.cpuMedianRatio = median(cpuMed.ratios);
        state.counters["rounds"] = f.rounds;
        state.counters["frames"] = f.framesPerRound;
        state.counters["throw_p99_ms"] = f.throwP99;
        state.counters["replay_p99_ms"] = f.replayP99;
        state.counters["throw_cpu_med_ms"] = median(cpuMed.throwSide);
        state.counters["replay_cpu_med_ms"] = median(cpuMed.replaySide);
        // Per frame, what each kind drew: for finding where a replay frame costs more.
        for (auto [name, c] :
             {std::pair{"throw", &throwCounts}, std::pair{"replay", &replayCounts}}) {
            const double frames = std::max<double>(1.0, static_cast<double>(c->frames));
            const std::string prefix = name;
            state.counters[prefix + "_draws"] = c->drawCalls / frames;
            state.counters[prefix + "_main_draws"] = c->mainDrawCalls / frames;
            state.counters[prefix + "_shadow_draws"] = c->shadowCasterDraws / frames;
            state.counters[prefix + "_probes"] = c->probes / frames;
        }
    }
};

// Rounds of a straight throw and then its replay, played once during the machine cycle: the
// frames while the ball rolls beside the frames of the replay, interleaved round by round so
// that the machine's load falls on both alike. Each round compares the same number of frames
// of each (the longer kind's spread evenly over it): their p99s and medians on the clock and in
// CPU time. The RESULT lines give the medians over the rounds and the median of the rounds'
// own replay / throw ratios; the counters, per frame of each kind, what the renderer drew.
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
    ThrowReplayTally tally;
    bool everyRoundReplayed = true;
    int round = 0;
    for (auto _ : state) {
        PhaseFrames rolling, replaying;
        Clock::time_point last{};
        double lastCpu = 0.0;
        feedback::PaceDirector* director = nullptr;
        bool replayStarted = false;
        int frame = 0;
        app::setFrameObserver([&](PlayControl& pc) {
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
            const std::string shot =
                shots.on() && round == 0 ? shots.due(roll, frame, player) : std::string();
            Bitmap picture;
            window.present(shot.empty() ? nullptr : &picture);
            window.finish();
            const Clock::time_point now = Clock::now();
            const double nowCpu = processCpuMs();
            if (!shot.empty()) {
                shots.save(picture, shot);
            } else if (last != Clock::time_point{} && (roll || replay)) {
                (roll ? rolling : replaying)
                    .add(ms(now - last), nowCpu - lastCpu, window.renderer().lastStats());
            }
            last = Clock::now();
            lastCpu = processCpuMs();
            if (director != nullptr && !replay && director->inMachineCycle()) {
                director->playReplay();
            }
            return true;
        });
        const app::ThrowResult r = app::simulateThrow({app::SwipeShape{}}, {}, true);
        app::setFrameObserver({});
        benchmark::DoNotOptimize(r.pinsDown);
        ++round;
        everyRoundReplayed = everyRoundReplayed && replayStarted;
        tally.addRound(rolling, replaying);
    }
    if (!everyRoundReplayed || tally.p99.ratios.empty()) {
        state.SkipWithError("a round had no replay");
        return;
    }
    tally.publish(state);
}
BENCHMARK(BM_RenderThrowAndReplay)->Iterations(11)->Unit(benchmark::kMillisecond);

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
        const ReplayFigures& f = gReplay;
        return "RESULT replay_p99_ms=" + fixed(f.replayP99) + " throw_p99_ms=" + fixed(f.throwP99) +
               " ratio=" + fixed(f.ratio) + " replay_median_ms=" + fixed(f.replayMedian) +
               " throw_median_ms=" + fixed(f.throwMedian) +
               " median_ratio=" + fixed(f.medianRatio) + " rounds=" + std::to_string(f.rounds) +
               " frames_per_round=" + fixed(f.framesPerRound);
    }) &&
    addResultLine([] {
        const ReplayFigures& f = gReplay;
        return "RESULT replay_cpu_p99_ms=" + fixed(f.replayCpuP99) +
               " throw_cpu_p99_ms=" + fixed(f.throwCpuP99) + " cpu_ratio=" + fixed(f.cpuRatio) +
               " cpu_median_ratio=" + fixed(f.cpuMedianRatio);
    }) &&
    addResultLine([] { return "RESULT startup_ms=" + fixed(gFigures.startup); }) &&
    addResultLine([] { return "RESULT rss_mb=" + fixed(gFigures.rss); });

}  // namespace

}  // namespace tenpin::bench

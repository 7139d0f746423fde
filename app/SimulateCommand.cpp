/*
 * Simulates bowling from the command line, either whole games or separate throws, and prints a
 * line for each and a closing RESULT line. runSimulate() reads and checks the options, seeds the
 * random numbers, sets the frame rate and then hands over to runGames() or runThrows(), which add
 * up the simulator's results as they come. With a window, an observer is installed before the run;
 * it is given the controller frame by frame and its return value says whether to go on. Two guards
 * reset the observer and the frame rate when the function is left, on the early returns too.
 */
#include "app/SimulateCommand.h"

#include <algorithm>
#include <charconv>
#include <iomanip>
#include <optional>
#include <ostream>
#include <vector>

#include "app/CommandLine.h"
#include "app/ThrowSimulator.h"
#include "app/WindowCommand.h"
#include "game/PlayControl.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/render/Bitmap.h"
#include "platform/window/GameWindow.h"
#include "platform/window/WindowLoop.h"

namespace tenpin::app {

namespace {

// Sums for one side, user or rival, over the games. Only raw counts are stored and the rates are
// worked out on request, so a rate weighs each chance equally rather than each game.
struct Totals {
    long long games = 0, points = 0, strikes = 0, spares = 0, chances = 0, singles = 0,
              singleChances = 0, splits = 0, gutters = 0;
    void add(const PlayerGame& p) {
        ++games;
        splits += p.splits;
        gutters += p.gutters;
        // The totals run on from frame to frame, so the last one is the game's score. A game
        // without any adds 0 points but still counts as a game in the average.
        points += p.totals.empty() ? 0 : p.totals.back();
        strikes += p.strikes;
        spares += p.spares;
        chances += p.spareChances;
        singles += p.singlePinSpares;
        singleChances += p.singlePinChances;
    }
    static double share(long long part, long long whole) {
        // A percentage, with 0 when there was nothing to count: 3 of 12 gives 25, and 0 of 0 gives
        // 0 instead of a division by zero.
        return whole > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
    }
    double average() const {
        return games > 0 ? static_cast<double>(points) / static_cast<double>(games) : 0.0;
    }
    // A strike chance per frame; the tenth's bonus racks do not add chances.
    double strikeRate() const { return share(strikes, games * 10); }
    double spareRate() const { return share(spares, chances); }
};

void printTotals(std::ostream& out, const PlayerGame& p) {
    for (int v : p.totals) {
        out << " " << v;
    }
}

// The median of the waits, in the seconds a player waits.
double medianSeconds(std::vector<double> waits) {
    if (waits.empty()) {
        return 0.0;
    }
    // Sorting is done on the function's own copy, so the caller's order is kept. For 1, 2, 9 the
    // result is 2; for 1, 2, 4, 9 it is the mean of the middle two, 3.
    std::sort(waits.begin(), waits.end());
    const size_t n = waits.size();
    return n % 2 == 1 ? waits[n / 2] : 0.5 * (waits[n / 2 - 1] + waits[n / 2]);
}

int runGames(long long games, const GameOptions& options, std::ostream& out) {
    double simulated = 0.0, wall = 0.0;
    long long stuck = 0, stopped = 0, g = 0, banners = 0;
    std::vector<double> waits;
    Totals user, rival;
    // The callback runs once per game and prints before it adds up, so a long run shows its
    // progress. Waits are pooled over the games, which makes the median one over waits and not
    // over games.
    simulateGames(options, games, [&](const GameResult& r) {
        ++g;
        banners += r.banners;
        waits.insert(waits.end(), r.waitSeconds.begin(), r.waitSeconds.end());
        simulated += r.simulatedSeconds;
        wall += r.wallSeconds;
        out << "game " << g << ":";
        if (r.players.size() == 1) {
            // Marks come in pairs, and a space goes before each even index. An empty mark prints
            // as a dot unless it is the last, which prints nothing: "7", "/", "X", "" with more to
            // follow reads " 7/ X.".
            for (size_t i = 0; i < r.marks.size(); ++i) {
                out << (i % 2 == 0 ? " " : "")
                    << (r.marks[i].empty() ? (i + 1 < r.marks.size() ? "." : "") : r.marks[i]);
            }
            out << " |";
            printTotals(out, r.players.front());
        } else {
            for (size_t i = 0; i < r.players.size(); ++i) {
                out << (i > 0 ? " |" : "") << " " << r.players[i].name << ":";
                printTotals(out, r.players[i]);
            }
        }
        // The order of the cases matters: a stopped or given-up game is not complete either, but
        // must not count as stuck. All of them still go into the totals below.
        if (r.stopped) {
            ++stopped;
            out << " (stopped)";
        } else if (!r.givenUp.empty()) {
            out << " (given up at the " << r.givenUp << ")";
        } else if (!r.completed) {
            ++stuck;
            out << " (did not finish: " << r.stuckState << ")";
        }
        out << "\n";
        // In a rival-only run the first and only player counted is the rival; otherwise the first
        // is the user and a second, if there is one, the rival.
        if (options.rivalOnly) {
            rival.add(r.players.front());
        } else {
            user.add(r.players.front());
            if (r.players.size() > 1) {
                rival.add(r.players[1]);
            }
        }
    });
    // The side whose average and rates lead the RESULT line. The plain counts further on are sums
    // over both sides.
    const Totals& main = options.rivalOnly ? rival : user;
    // A precision set on the stream holds until the next one, so the order of the fields decides
    // their decimals: one for the rates, two for the median wait, then one again for the rival's
    // part. The speed is simulated seconds per real second: 300 simulated in 10 gives 30.0x.
    out << std::fixed << std::setprecision(1) << "RESULT games=" << games
        << " average=" << main.average() << " strike_rate=" << main.strikeRate()
        << "% spare_rate=" << main.spareRate() << "% stuck=" << stuck << " stopped=" << stopped
        << " speed=" << (wall > 0.0 ? simulated / wall : 0.0) << "x" << std::setprecision(2)
        << " wait_median_s=" << medianSeconds(waits) << " banners=" << banners
        << " strikes=" << user.strikes + rival.strikes << " spares=" << user.spares + rival.spares
        << " splits=" << user.splits + rival.splits << " gutters=" << user.gutters + rival.gutters
        << std::setprecision(1);
    if (options.matched || options.rivalOnly) {
        out << " rival_average=" << rival.average() << " rival_strike_rate=" << rival.strikeRate()
            << "% rival_spare_rate=" << rival.spareRate()
            << "% rival_single_pin_spares=" << Totals::share(rival.singles, rival.singleChances)
            << "% (" << rival.singleChances << " chances)";
    }
    out << "\n";
    return 0;
}

// A throw that ends this soon after its launch (seconds) ended before its ball reached the pins.
constexpr float kEarlyEnd = 0.1f;
// The longest hold before a release that --hold takes, seconds.
constexpr float kMaxHold = 10.0f;

// Seconds from 0 to kMaxHold, or nothing.
std::optional<float> parseHold(const std::string& text) {
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Written as a negated comparison so that "nan", which from_chars accepts, is refused too;
    // "inf" fails the upper limit. Text left over, as in "1.5s", is refused because the parse must
    // reach the end.
    if (ec != std::errc() || ptr != end || !(value >= 0.0f) || value > kMaxHold) {
        return std::nullopt;
    }
    return value;
}

// Where a throw is "mid-throw" for the screenshot: half way from the foul line to the pins.
constexpr float kMidThrowZ = 2.2f;

// Shows the simulator's frames in the window: at real speed, or, for a screenshot, only the
// one frame of the picture.
// With `shotFrame` above 0 the picture is of that frame of the simulation instead (the pins
// falling, the score sheet a few frames into a game).
FrameObserver windowObserver(GameWindow& window, FramePacer& pacer, const std::string& shot,
                             long long shotFrame, std::ostream& out) {
    // The window, the pacer and the stream are held by reference and must outlive the observer,
    // while the path is copied. The frame counter lives inside the lambda, which is why it is
    // mutable.
    return [&window, &pacer, shot, shotFrame, &out, frame = 0LL](PlayControl& pc) mutable {
        if (shot.empty()) {
            return pacer.afterFrame();
        }
        window.pumpEvents();
        ++frame;
        // A given frame number counts the observer's calls from 1, so 5 means the fifth. Without
        // one, the picture is taken on the first frame where the ball is rolling and has come 2.2
        // along z.
        const bool now = shotFrame > 0
                             ? frame >= shotFrame
                             : pc.isBallSport && pc.transform().position().z >= kMidThrowZ;
        if (!now) {
            // Keeps the simulation going until the picture is due, unless the window is asked to
            // close first.
            return !window.quitRequested();
        }
        Bitmap picture;
        window.present(&picture);
        if (writePng(shot, picture)) {
            out << ballPixelLine(shot, window.drawableHeight()) << "\n";
        }
        // One picture is the whole task, so the run ends here whether or not the file could be
        // written.
        return false;
    };
}

// The checks of the options that go with --games; reports the first that fails.
bool checkGameOptions(GameOptions& options, long long level, const std::string& giveUp,
                      long long games) {
    if (options.matched && options.rivalOnly) {
        Log::error("simulate: --matched and --rival-only exclude each other");
        return false;
    }
    // -1 is the default and means that no level was given; it passes this check and leaves
    // options.level untouched below.
    if (level < -1 || level > 3) {
        Log::error("simulate: the rival's level is 0 to 3, not " + std::to_string(level));
        return false;
    }
    if (level >= 0) {
        options.level = static_cast<int>(level);
    }
    if (!giveUp.empty() && giveUp != "random") {
        Log::error("simulate: --give-up takes \"random\", not \"" + giveUp + "\"");
        return false;
    }
    // Any text that got past the check above is "random", so it is enough to keep whether there
    // was one.
    options.giveUp = !giveUp.empty();
    if ((options.matched || options.rivalOnly || options.level || options.giveUp ||
         options.fastForward) &&
        games < 1) {
        Log::error(
            "simulate: --matched, --rival-only, --level, --give-up and --fast-forward go with "
            "--games N");
        return false;
    }
    return true;
}

// One throw's line.
void printThrow(std::ostream& out, long long i, SwipeKind kind, const ThrowResult& r) {
    out << "throw " << i << ": " << swipeKindName(kind);
    // A throw that never left has nothing measured, so its line ends here.
    if (!r.launched) {
        out << " not launched\n";
        return;
    }
    out << (r.hooked ? " hooked" : " straight") << ", pins " << r.pinsDown
        << (r.gutter ? ", gutter" : "") << ", " << r.speedAtPins << " m/s at the pins after "
        << r.secondsToPins << " s, entry " << r.angleAtPins << " degrees";
    if (r.hooked) {
        out << ", " << r.sideways << " m sideways after the hook point";
    }
    if (r.headPinX) {
        // Three decimals for this value only. The rest of the line counts on the two decimals that
        // runThrows() set, so they are put back at once.
        out << ", x " << std::setprecision(3) << *r.headPinX << std::setprecision(2)
            << " at the head pin's row";
    }
    // Three outcomes: the throw never ended, it ended with pins still moving, or everything
    // settled. Only the last two have a time to show.
    if (!r.ended) {
        out << ", did not end\n";
    } else {
        out << (r.timedOut ? ", pins still moving at " : ", settled at ") << r.secondsToEnd
            << " s\n";
    }
}

// Throws `throws` fresh throws of the kind, each on its own scene, and reports them.
int runThrows(long long throws, SwipeKind kind, float hold, std::ostream& out) {
    double simulated = 0.0;
    double wall = 0.0;  // the throws' own time: building each fresh scene is not simulation
    long long pins = 0;
    // Speed lost from the release to the pins and the angle of entry, over the throws that
    // reached the pins on the lane (a gutter ball's are the gutter's).
    double releaseSpeed = 0.0, speedAtPins = 0.0, entryAngle = 0.0;
    long long reached = 0;
    long long earlyEnds = 0;  // throws that ended within kEarlyEnd of their launch
    double headPinXSum = 0.0;
    long long headPinXCount = 0;
    // The swipes are drawn before any throw draws for itself, so that the same seed makes the
    // same swipes whatever else changes (the hold, the frame rate), throw by throw.
    std::vector<SwipeShape> shapes;
    for (long long i = 1; i <= throws; ++i) {
        shapes.push_back(swipeShapeFor(kind));
        // Set after the shape is drawn, so a different hold leaves the drawn swipe as it was.
        shapes.back().holdSeconds = hold;
    }
    out << std::fixed << std::setprecision(2);
    for (long long i = 1; i <= throws; ++i) {
        const ThrowResult r = simulateThrow({shapes[static_cast<size_t>(i - 1)]});
        simulated += r.simulatedSeconds;
        wall += r.wallSeconds;
        pins += r.pinsDown;
        // Throws that fail this test are left out of the speed and angle figures, but their pins
        // still count in pins_per_throw.
        if (r.launched && !r.gutter && r.speedAtPins > 0.0f) {
            releaseSpeed += r.launchSpeed;
            speedAtPins += r.speedAtPins;
            entryAngle += r.angleAtPins;
            ++reached;
        }
        if (r.launched && r.ended && r.secondsToEnd <= kEarlyEnd) {
            ++earlyEnds;
        }
        if (r.headPinX) {
            headPinXSum += *r.headPinX;
            ++headPinXCount;
        }
        printThrow(out, i, kind, r);
    }
    // Dividing by throws needs at least one, which runSimulate() checks before it calls.
    out << "RESULT throws=" << throws
        << " pins_per_throw=" << static_cast<double>(pins) / static_cast<double>(throws)
        << " speed=" << std::setprecision(1) << (wall > 0.0 ? simulated / wall : 0.0) << "x";
    // The loss is a percentage of the summed release speeds: 16 at release and 14 at the pins,
    // summed over the throws, gives 12.5. With no throw that reached the pins both figures are 0.
    out << " speed_loss="
        << (releaseSpeed > 0.0 ? 100.0 * (releaseSpeed - speedAtPins) / releaseSpeed : 0.0)
        << " entry_angle=" << (reached > 0 ? entryAngle / static_cast<double>(reached) : 0.0);
    out << " headpin_x=";
    // The word "none" keeps a run without a measurement apart from a true mean of 0.000.
    if (headPinXCount > 0) {
        out << std::setprecision(3) << headPinXSum / static_cast<double>(headPinXCount);
    } else {
        out << "none";
    }
    out << " early_ends=" << earlyEnds << "\n";
    return 0;
}

}  // namespace

int runSimulate(const std::vector<std::string>& argsIn, std::ostream& out) {
    // A working copy, since the window flag is taken out of the list before CommandLine gets the
    // rest.
    std::vector<std::string> args = argsIn;
    GameWindow window;
    WindowOptions windowOptions;
    const bool inWindow = takeFlag(args, "--window");
    // The window is opened only when asked for, and a failure to open it ends the command before
    // any other option is looked at.
    if (inWindow && !openWindow(args, windowOptions, window)) {
        return 2;
    }
    CommandLine cl(args);
    const long long shotFrame = cl.intOption("--shot-frame", 0);
    FramePacer pacer(window);
    if (inWindow) {
        setFrameObserver(windowObserver(window, pacer, windowOptions.screenshot, shotFrame, out));
    }
    // Declared after the window and the pacer, so it is destroyed before them: the observer refers
    // to both and has to be removed while they still exist.
    struct ObserverReset {
        ~ObserverReset() { setFrameObserver({}); }
    } reset;
    const long long throws = cl.intOption("--throws", 10);
    const long long games = cl.intOption("--games", 0);
    const std::string kindText = cl.option("--swipe", "straight");
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    const std::string holdText = cl.option("--hold", "0");
    const long long fps = cl.intOption("--fps", 60);
    GameOptions options;
    options.matched = cl.flag("--matched");
    options.rivalOnly = cl.flag("--rival-only");
    options.fastForward = cl.flag("--fast-forward");
    const std::string giveUp = cl.option("--give-up", "");
    const long long level = cl.intOption("--level", -1);
    const std::string usage =
        "simulate [--throws N | --games N [--matched | --rival-only] [--level 0-3] "
        "[--give-up random] [--fast-forward]] "
        "[--swipe straight|hook-left|hook-right|slow|random|long] [--seed S] [--hold SECONDS] "
        "[--fps 30-240] [--window [--screenshot PATH [--shot-frame N]]]";
    // The options are all read above this call, and their values are judged only after it
    // succeeds.
    if (!cl.finish(usage)) {
        return 2;
    }
    const std::optional<SwipeKind> kind = parseSwipeKind(kindText);
    // The throw count is checked even when --games is given, so --throws 0 is refused there as
    // well.
    if (!kind || throws < 1) {
        Log::error("simulate: unknown swipe kind \"" + kindText + "\" or no throws");
        return 2;
    }
    const std::optional<float> hold = parseHold(holdText);
    if (!hold) {
        Log::error("simulate: --hold takes seconds from 0 to 10, not \"" + holdText + "\"");
        return 2;
    }
    if (fps < kMinFrameRate || fps > kMaxFrameRate) {
        Log::error("simulate: --fps is " + std::to_string(kMinFrameRate) + " to " +
                   std::to_string(kMaxFrameRate) + ", not " + std::to_string(fps));
        return 2;
    }
    options.holdSeconds = *hold;
    if (!checkGameOptions(options, level, giveUp, games)) {
        return 2;
    }
    // Seeded after the checks and right before the run, so the first draw of a run starts from the
    // seed.
    Random::seed(seed);
    setFrameRate(static_cast<int>(fps));
    // Puts back 60, the same rate that --fps defaults to, so a later user of the simulator in this
    // process does not inherit this run's.
    struct FrameRateReset {
        ~FrameRateReset() { setFrameRate(60); }
    } frameRateReset;
    // Games take precedence over throws. A count of 0 or less falls through to the throws.
    if (games > 0) {
        options.kind = *kind;
        return runGames(games, options, out);
    }
    return runThrows(throws, *kind, *hold, out);
}

}  // namespace tenpin::app

#include "app/SimulateCommand.h"

#include <iomanip>
#include <ostream>

#include "app/CommandLine.h"
#include "app/ThrowSimulator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace tenpin::app {

namespace {

int runGames(long long games, SwipeKind kind, std::ostream& out) {
    double simulated = 0.0, wall = 0.0;
    long long total = 0, strikes = 0, frames = 0, spares = 0, chances = 0, stuck = 0;
    for (long long g = 1; g <= games; ++g) {
        const GameResult r = simulateGame(kind);
        simulated += r.simulatedSeconds;
        wall += r.wallSeconds;
        out << "game " << g << ":";
        for (size_t i = 0; i < r.marks.size(); ++i) {
            out << (i % 2 == 0 ? " " : "")
                << (r.marks[i].empty() ? (i + 1 < r.marks.size() ? "." : "") : r.marks[i]);
        }
        out << " |";
        for (int v : r.totals) {
            out << " " << v;
        }
        if (!r.completed) {
            ++stuck;
            out << " (did not finish: " << r.stuckState << ")";
        }
        out << "\n";
        total += r.totals.empty() ? 0 : r.totals.back();
        strikes += r.strikes;
        frames += 10;  // a strike chance per frame, and the tenth's bonus racks count too
        spares += r.spares;
        chances += r.spareChances;
    }
    out << std::fixed << std::setprecision(1) << "RESULT games=" << games
        << " average=" << static_cast<double>(total) / static_cast<double>(games)
        << " strike_rate=" << 100.0 * static_cast<double>(strikes) / static_cast<double>(frames)
        << "% spare_rate="
        << (chances > 0 ? 100.0 * static_cast<double>(spares) / static_cast<double>(chances) : 0.0)
        << "% stuck=" << stuck << " speed=" << (wall > 0.0 ? simulated / wall : 0.0) << "x\n";
    return 0;
}

}  // namespace

int runSimulate(const std::vector<std::string>& args, std::ostream& out) {
    CommandLine cl(args);
    const long long throws = cl.intOption("--throws", 10);
    const long long games = cl.intOption("--games", 0);
    const std::string kindText = cl.option("--swipe", "straight");
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    const std::string usage =
        "simulate [--throws N | --games N] [--swipe straight|hook-left|hook-right|slow|random] "
        "[--seed S]";
    if (!cl.finish(usage)) {
        return 2;
    }
    const std::optional<SwipeKind> kind = parseSwipeKind(kindText);
    if (!kind || throws < 1) {
        Log::error("simulate: unknown swipe kind \"" + kindText + "\" or no throws");
        return 2;
    }
    Random::seed(seed);
    if (games > 0) {
        return runGames(games, *kind, out);
    }
    double simulated = 0.0;
    double wall = 0.0;  // the throws' own time: building each fresh scene is not simulation
    long long pins = 0;
    out << std::fixed << std::setprecision(2);
    for (long long i = 1; i <= throws; ++i) {
        const ThrowResult r = simulateThrow(*kind);
        simulated += r.simulatedSeconds;
        wall += r.wallSeconds;
        pins += r.pinsDown;
        out << "throw " << i << ": " << swipeKindName(*kind);
        if (!r.launched) {
            out << " not launched\n";
            continue;
        }
        out << (r.hooked ? " hooked" : " straight") << ", pins " << r.pinsDown
            << (r.gutter ? ", gutter" : "") << ", " << r.speedAtPins << " m/s at the pins after "
            << r.secondsToPins << " s";
        if (r.hooked) {
            out << ", " << r.sideways << " m sideways after the hook point";
        }
        if (!r.ended) {
            out << ", did not end\n";
        } else {
            out << (r.timedOut ? ", pins still moving at " : ", settled at ") << r.secondsToEnd
                << " s\n";
        }
    }
    out << "RESULT throws=" << throws
        << " pins_per_throw=" << static_cast<double>(pins) / static_cast<double>(throws)
        << " speed=" << std::setprecision(1) << (wall > 0.0 ? simulated / wall : 0.0) << "x\n";
    return 0;
}

}  // namespace tenpin::app

#include "app/SimulateCommand.h"

#include <iomanip>
#include <ostream>

#include "app/CommandLine.h"
#include "app/ThrowSimulator.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace tenpin::app {

int runSimulate(const std::vector<std::string>& args, std::ostream& out) {
    CommandLine cl(args);
    const long long throws = cl.intOption("--throws", 10);
    const std::string kindText = cl.option("--swipe", "straight");
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    const std::string usage =
        "simulate [--throws N] [--swipe straight|hook-left|hook-right|slow|random] [--seed S]";
    if (!cl.finish(usage)) {
        return 2;
    }
    const std::optional<SwipeKind> kind = parseSwipeKind(kindText);
    if (!kind || throws < 1) {
        Log::error("simulate: unknown swipe kind \"" + kindText + "\" or no throws");
        return 2;
    }
    Random::seed(seed);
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

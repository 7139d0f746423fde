#include "app/CarryTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <map>
#include <ostream>
#include <sstream>

#include "app/CommandLine.h"
#include "app/GameHarness.h"
#include "game/PlayControl.h"
#include "lane/PinStanding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "scene/LaneScene.h"
#include "ui/UICore.h"

namespace tenpin::app {

namespace {

using V = scene::LaneValues;

constexpr float kFrame = 1.0f / 60.0f;
constexpr double kThrowLimit = 30.0;  // simulated seconds
constexpr float kPocket = 0.06f;      // the pocket's line beside the head pin's centre
// Where the ball is measured on its way in: short of the head pin by more than the reach of a
// pocket hit (the ball's and the pin's radii), so no pin has touched it yet.
constexpr float kAtPinsZ = 10.9f;
// The ball's home x and its mirror image about the lane's centre line.
constexpr float kHomeX = PlayControl::kBallStart.x;
constexpr float kMirrorHomeX = 2.0f * V::centreX - kHomeX;

// The pocket a planned throw heads for: a hook pushing toward smaller x meets the head pin from
// its right (1-3); a straight throw aimed right of the centre line likewise.
PocketSide sideOf(const PlayControl& pc) {
    if (PlayControl::shootParam.angularAngle > 0.0f) {
        return PlayControl::shootParam.angularDirection == 1 ? PocketSide::OneThree
                                                             : PocketSide::OneTwo;
    }
    return pc.AIAimShootPos.x > V::centreX ? PocketSide::OneThree : PocketSide::OneTwo;
}

}  // namespace

float pocketX(PocketSide side, float offset) {
    return side == PocketSide::OneThree ? V::centreX + kPocket - offset
                                        : V::centreX - kPocket + offset;
}

std::string leaveText(const std::vector<int>& standing) {
    if (standing.empty()) {
        return "X";
    }
    std::string out;
    for (int n : standing) {
        out += (out.empty() ? "" : "-") + std::to_string(n);
    }
    return out;
}

namespace {

// Runs the frames until the lane is ready for a throw; returns the simulated time they took.
double waitUntilReady(GameHarness& h, PlayControl& pc) {
    double t = 0.0;
    const auto ready = [&] {
        return !pc.isBallSport && !pc.isResetingBall && !PlayControl::isOverReseting &&
               !pc.isAIShooting;
    };
    while (!ready() && t < kThrowLimit) {
        h.frame(kFrame);
        t += kFrame;
    }
    return t;
}

// The ball is placed on the approach as a player places it, and the rival plans from there.
void planThrow(const CarryPlan& plan, GameObject& ball, PlayControl& pc) {
    std::optional<float> start = plan.startX;
    if (!start && plan.mode != CarryMode::Rival) {
        start = plan.side == PocketSide::OneThree ? kHomeX : kMirrorHomeX;
    }
    if (plan.mode != CarryMode::Rival) {
        Vector3 p = ball.transform().position();
        p.x = *start;
        ball.transform().setPosition(p);
        pc.curBallPos = p;
    }
    // The rival draws its start x, then whether it hooks (below 0.9), then the side it aims at
    // (1 aims left and hooks right into the 1-2 pocket, 2 the mirror image); the top level makes
    // every throw precise. The other draws come from the plan's seed.
    Random::seed(plan.seed);
    switch (plan.mode) {
        case CarryMode::Hook:
            Random::script({*start, 0.0, plan.side == PocketSide::OneThree ? 2.0 : 1.0});
            break;
        case CarryMode::Straight:
            Random::script({*start, 0.95});
            break;
        case CarryMode::Rival:
            if (start) {
                Random::script({*start});
            }
            break;
    }
    pc.throwAsRival();
    Random::clearScript();
}

// The whole throw moves sideways: the ball where it waits, the start it glides to, the aim
// and the camera that the launch waits for. The direction and the hook's start depend only
// on differences, so they stay; so does the moment of the launch, and with it the frames
// of the curve push against the physics steps, on which the hook depends.
void shiftThrow(GameObject& ball, PlayControl& pc, float shift) {
    const Vector3 across(shift, 0.0f, 0.0f);
    ball.transform().setPosition(ball.transform().position() + across);
    if (pc.mainCam != nullptr) {
        Transform& cam = pc.mainCam->transform();
        cam.setPosition(cam.position() + across);
    }
    pc.AIShootStartPos.x += shift;
    pc.AIAimShootPos.x += shift;
}

// Follows the ball from the launch to the pins (or, without pins, to the head pin's line),
// measuring its speed, its entry angle and where it crosses that line.
void followThrow(GameHarness& h, PlayControl& pc, GameObject& ball, double t, bool withPins,
                 CarryThrow& result) {
    Rigidbody* body = ball.getComponent<Rigidbody>();
    int framesSinceLaunch = 0;
    Vector3 last = ball.transform().position();
    bool crossed = false;
    bool measured = false;
    const double limit = t + kThrowLimit;
    while (t < limit) {
        h.frame(kFrame);
        t += kFrame;
        const Vector3 now = ball.transform().position();
        if (pc.isBallSport) {
            result.launched = true;
            if (++framesSinceLaunch == 3) {
                result.launchSpeed = glm::length(body->velocity());
            }
            if (!measured && now.z >= kAtPinsZ) {
                measured = true;
                const Vector3 v = body->velocity();
                result.speedAtPins = glm::length(v);
                result.entryAngle =
                    std::atan2(std::abs(v.x), std::max(v.z, 1e-6f)) * math::kRad2Deg;
            }
            if (!crossed && now.z >= V::headPinZ && last.z < V::headPinZ) {
                crossed = true;
                const float f = (V::headPinZ - last.z) / (now.z - last.z);
                result.crossX = last.x + f * (now.x - last.x);
                result.reachedPins = true;
                if (!withPins) {
                    break;
                }
            }
            if (pc.curHitColumnNum > 0) {
                result.reachedPins = true;
            }
        }
        last = now;
        if (withPins && pc.isFinishedHitBall) {
            break;
        }
    }
}

// The numbers of the pins left standing, in order.
std::vector<int> standingPins(const PlayControl& pc) {
    std::vector<int> standing;
    for (GameObject* pin : pc.ballColumn) {
        if (!isPinDown(pin->transform())) {
            standing.push_back(pinNumber(pin->name()).value_or(0));
        }
    }
    std::sort(standing.begin(), standing.end());
    return standing;
}

}  // namespace

CarryThrow carryThrow(const CarryPlan& plan, float shift, bool withPins) {
    CarryThrow result;
    GameHarness h;
    const scene::GameSceneObjects& game = h.game;
    PlayControl& pc = h.control();
    if (!withPins) {
        game.lane.pinsParent->setActive(false);
    }
    // The camera is at the lane, as in a game under way: it starts in the game's pose, and the
    // menu's glide to there, which snaps it back to that pose on its first step, would take back
    // the sideways shift below.
    UICore::isShowingUI = false;
    h.startGame({"Player 2"});
    pc.curAIRivalLevelIdx = plan.mode == CarryMode::Rival ? plan.level : 3;
    const double t = waitUntilReady(h, pc);

    GameObject& ball = *game.lane.ball;
    planThrow(plan, ball, pc);
    result.side = sideOf(pc);
    result.curveAngle = PlayControl::shootParam.angularAngle;
    shiftThrow(ball, pc, shift);
    followThrow(h, pc, ball, t, withPins, result);
    if (withPins) {
        result.standing = standingPins(pc);
    }
    return result;
}

CarryCalibration calibrateCarry(const CarryPlan& plan) {
    const CarryThrow dry = carryThrow(plan, 0.0f, false);
    CarryCalibration c;
    c.ok = dry.launched && dry.reachedPins;
    c.side = dry.side;
    c.crossX = dry.crossX;
    c.curveAngle = dry.curveAngle;
    return c;
}

float shiftFor(const CarryCalibration& c, float offset) {
    return pocketX(c.side, offset) - c.crossX;
}

namespace {

// "A..B" in whole centimetres.
bool parseOffsets(const std::string& text, int& from, int& to) {
    const size_t dots = text.find("..");
    if (dots == std::string::npos) {
        return false;
    }
    const auto whole = [](std::string_view s, int& v) {
        if (!s.empty() && s.front() == '+') {
            s.remove_prefix(1);
        }
        const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        return ec == std::errc() && end == s.data() + s.size() && !s.empty();
    };
    return whole(std::string_view(text).substr(0, dots), from) &&
           whole(std::string_view(text).substr(dots + 2), to) && from <= to;
}

bool parseX(const std::string& text, float& x) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::uint64_t planSeed(std::uint64_t seed, long long index) {
    // splitmix64 of the pair, so neighbouring seeds give unrelated plans
    std::uint64_t z = seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(index) + 1;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct OffsetTally {
    int throws = 0;
    int strikes = 0;
    long long pins = 0;
    std::map<std::string, int> leaves;
    double strikeRate() const { return throws > 0 ? 100.0 * strikes / throws : 0.0; }
};

// What the command line asks for.
struct CarryRun {
    CarryPlan plan;
    int from = 0;
    int to = 0;
    long long throws = 0;
    std::uint64_t seed = 0;
};

// Reads the command line; reports a bad option and returns nothing.
std::optional<CarryRun> parseCarry(const std::vector<std::string>& args) {
    CommandLine cl(args);
    const std::string modeText = cl.option("--mode", "hook");
    const std::string sideText = cl.option("--side", "1-3");
    const long long level = cl.intOption("--level", 3);
    const std::string startText = cl.option("--start", "");
    const std::string offsetsText = cl.option("--offsets", "-6..6");
    const long long throws = cl.intOption("--throws", 40);
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    const std::string usage =
        "carry [--mode hook|straight|rival] [--side 1-3|1-2] [--level 0-3] [--start X] "
        "[--offsets A..B] [--throws N] [--seed S]";
    if (!cl.finish(usage)) {
        return std::nullopt;
    }
    CarryRun run;
    CarryPlan& plan = run.plan;
    if (modeText == "hook") {
        plan.mode = CarryMode::Hook;
    } else if (modeText == "straight") {
        plan.mode = CarryMode::Straight;
    } else if (modeText == "rival") {
        plan.mode = CarryMode::Rival;
    } else {
        Log::error("carry: the mode is hook, straight or rival, not \"" + modeText + "\"");
        return std::nullopt;
    }
    if (sideText == "1-3") {
        plan.side = PocketSide::OneThree;
    } else if (sideText == "1-2") {
        plan.side = PocketSide::OneTwo;
    } else {
        Log::error("carry: the side is 1-3 or 1-2, not \"" + sideText + "\"");
        return std::nullopt;
    }
    if (level < 0 || level > 3) {
        Log::error("carry: the rival's level is 0 to 3, not " + std::to_string(level));
        return std::nullopt;
    }
    plan.level = static_cast<int>(level);
    if (!startText.empty()) {
        float x = 0.0f;
        if (!parseX(startText, x) || !(x > V::surfaceLeftX && x < V::surfaceRightX)) {
            Log::error(
                "carry: --start wants a lane x on the approach, between -1.49 and -0.35, "
                "not \"" +
                startText + "\"");
            return std::nullopt;
        }
        plan.startX = x;
    }
    if (!parseOffsets(offsetsText, run.from, run.to) || run.from < -30 || run.to > 30) {
        Log::error(
            "carry: --offsets wants A..B in whole centimetres, A <= B, within -30..30, "
            "not \"" +
            offsetsText + "\"");
        return std::nullopt;
    }
    if (throws < 1) {
        Log::error("carry: --throws wants at least 1");
        return std::nullopt;
    }
    run.throws = throws;
    run.seed = seed;
    return run;
}

// The tallies of every offset, and the ball's speeds and entry angle summed over the throws
// that measured them.
struct CarryTotals {
    std::map<int, OffsetTally> tallies;
    double launchSpeed = 0.0;
    double speedAtPins = 0.0;
    double angle = 0.0;
    long long measured = 0;
    size_t throws = 0;
};

// Plans the throws, keeps those that reach the pins, and throws each at every offset.
CarryTotals throwAtOffsets(const CarryRun& run) {
    std::vector<CarryPlan> plans;
    std::vector<CarryCalibration> calibrations;
    for (long long i = 0; i < run.throws; ++i) {
        CarryPlan p = run.plan;
        p.seed = planSeed(run.seed, i);
        const CarryCalibration c = calibrateCarry(p);
        if (c.ok) {
            plans.push_back(p);
            calibrations.push_back(c);
        }
    }
    CarryTotals totals;
    totals.throws = plans.size();
    for (int cm = run.from; cm <= run.to; ++cm) {
        OffsetTally& tally = totals.tallies[cm];
        for (size_t i = 0; i < plans.size(); ++i) {
            const CarryThrow r = carryThrow(plans[i], shiftFor(calibrations[i], 0.01f * cm), true);
            if (!r.launched) {
                continue;
            }
            ++tally.throws;
            tally.strikes += r.standing.empty() ? 1 : 0;
            tally.pins += 10 - static_cast<long long>(r.standing.size());
            ++tally.leaves[leaveText(r.standing)];
            if (r.speedAtPins > 0.0f) {
                totals.launchSpeed += r.launchSpeed;
                totals.speedAtPins += r.speedAtPins;
                totals.angle += r.entryAngle;
                ++totals.measured;
            }
        }
    }
    return totals;
}

// Prints a line for each offset; returns the best offset.
int printOffsets(std::ostream& out, std::map<int, OffsetTally>& tallies, int from) {
    int best = from;
    for (const auto& [cm, tally] : tallies) {
        out << "offset " << (cm > 0 ? "+" : "") << cm << " cm: strike " << tally.strikeRate()
            << "%, pins "
            << (tally.throws > 0 ? static_cast<double>(tally.pins) / tally.throws : 0.0);
        std::vector<std::pair<int, std::string>> leaves;
        for (const auto& [leave, n] : tally.leaves) {
            if (leave != "X") {
                leaves.emplace_back(-n, leave);
            }
        }
        std::sort(leaves.begin(), leaves.end());
        out << ", leaves";
        for (size_t k = 0; k < leaves.size() && k < 3; ++k) {
            out << (k > 0 ? "," : "") << " " << leaves[k].second << " x" << -leaves[k].first;
        }
        if (leaves.empty()) {
            out << " none";
        }
        out << "\n";
        // The best: the highest strike rate, the one nearer the pocket on a tie.
        const double b = tallies[best].strikeRate();
        if (tally.strikeRate() > b || (tally.strikeRate() == b && std::abs(cm) < std::abs(best))) {
            best = cm;
        }
    }
    return best;
}

}  // namespace

int runCarry(const std::vector<std::string>& args, std::ostream& out) {
    const std::optional<CarryRun> run = parseCarry(args);
    if (!run) {
        return 2;
    }

    Log::setQuiet(true);  // each fresh scene logs its missing ads SDK
    CarryTotals totals = throwAtOffsets(*run);
    Log::setQuiet(false);
    std::map<int, OffsetTally>& tallies = totals.tallies;

    out << std::fixed << std::setprecision(1);
    const int best = printOffsets(out, tallies, run->from);
    const auto rateAt = [&](int cm) {
        const auto it = tallies.find(cm);
        std::ostringstream s;
        s << std::fixed << std::setprecision(1);
        if (it == tallies.end()) {
            s << "unmeasured";
        } else {
            s << it->second.strikeRate();
        }
        return s.str();
    };
    const double launchSpeed = totals.launchSpeed;
    const double loss =
        launchSpeed > 0.0 ? 100.0 * (launchSpeed - totals.speedAtPins) / launchSpeed : 0.0;
    out << "RESULT best_strike_rate=" << tallies[best].strikeRate() << " best_offset_cm=" << best
        << " high3_strike_rate=" << rateAt(3) << " high4_strike_rate=" << rateAt(4)
        << " light3_strike_rate=" << rateAt(-3) << " speed_loss=" << loss << " entry_angle="
        << (totals.measured > 0 ? totals.angle / static_cast<double>(totals.measured) : 0.0)
        << " throws=" << totals.throws << "\n";
    return 0;
}

}  // namespace tenpin::app

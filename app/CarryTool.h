#pragma once
// Pin carry against where the ball meets the pins: single rival throws at fresh racks, each
// planned and launched by the game controller's own rival code, shifted sideways so that the
// ball's centre crosses the head pin's row at a chosen distance from the pocket. `tenpin carry`
// prints the strike rate over that distance.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tenpin::app {

enum class CarryMode {
    Hook,      // the rival's precise hooked throw into the chosen pocket
    Straight,  // the rival's precise straight throw into the chosen pocket
    Rival,     // the rival's own full-rack throws at a level, into whichever pocket it chose
};

// The pocket between the head pin and pin 3 (on the head pin's right, larger x) or pin 2.
enum class PocketSide { OneThree, OneTwo };

// The pocket's line: 6 cm beside the head pin's centre, where a ball's centre crosses the head
// pin's row to strike. An offset (metres) above 0 is high (toward the head pin), below 0 light.
float pocketX(PocketSide side, float offset);

struct CarryPlan {
    CarryMode mode = CarryMode::Hook;
    PocketSide side = PocketSide::OneThree;  // hook and straight; the rival chooses its own
    // Lane x the throw starts from (the ball is placed there on the approach before the rival
    // plans). Hook and straight default to the ball's home (1-3) or its mirror image about the
    // lane's centre line (1-2); the rival mode defaults to the rival's own draw.
    std::optional<float> startX;
    int level = 3;           // the rival's level (the rival mode)
    std::uint64_t seed = 1;  // the plan's random draws
};

struct CarryThrow {
    bool launched = false;
    bool reachedPins = false;  // the ball's centre crossed the head pin's row (or met a pin)
    PocketSide side = PocketSide::OneThree;  // the pocket the throw heads for
    float curveAngle = 0.0f;    // the plan's curve angle, degrees (0: a straight throw)
    float crossX = 0.0f;        // lane x where the ball's centre crossed the head pin's row
    float launchSpeed = 0.0f;   // m/s once the launch force has acted
    float speedAtPins = 0.0f;   // m/s just before the ball meets the head pin
    float entryAngle = 0.0f;    // degrees between the ball's path and the lane's axis there
    std::vector<int> standing;  // the pins left standing, by number, ascending
};

// One throw as planned at a fresh rack, shifted sideways by `shift` metres. Without pins
// (`withPins` false) the deck is clear and the throw stops once the ball crosses the head pin's
// row, which is where it would have crossed with them.
CarryThrow carryThrow(const CarryPlan& plan, float shift, bool withPins);

// The plan's own crossing without any shift, then the throw at the rack shifted so that it
// crosses `offset` metres from its pocket.
struct CarryCalibration {
    bool ok = false;
    PocketSide side = PocketSide::OneThree;
    float curveAngle = 0.0f;
    float crossX = 0.0f;
};
CarryCalibration calibrateCarry(const CarryPlan& plan);
float shiftFor(const CarryCalibration& c, float offset);

// The leave written as its pins joined by "-" ("4-7-10"); "X" for a strike.
std::string leaveText(const std::vector<int>& standing);

// `tenpin carry [--mode hook|straight|rival] [--side 1-3|1-2] [--level L] [--start X]
// [--offsets A..B] [--throws N] [--seed S]`
int runCarry(const std::vector<std::string>& args, std::ostream& out);

}  // namespace tenpin::app

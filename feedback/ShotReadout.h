#pragma once
// The shot readout under the sheet: the ball's speed at release and at the pins, the board it
// crossed the pins' row on and its entry angle. The figures are measured on the physics steps
// of a throw (ShotMeter); the line is formatted in the system's units. Pure apart from the
// locale read by usesMiles().
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace tenpin::feedback {

struct ShotFigures {
    float releaseSpeed = 0.0f;  // m/s once the launch force has acted (its first step)
    float pinsSpeed = 0.0f;     // m/s where the ball reaches the pins' row
    float pinsX = 0.0f;         // lane x there
    int board = 0;              // 1 (right edge) to 39 (left edge); 0 before the pins' row
    float entryAngle = 0.0f;    // degrees between the ball's path and the lane's length there
    bool reachedPins = false;
};

struct ShotGeometry {
    // The lane's surface edges (lane x) and the row the figures "at the pins" are read at: the
    // front of the pin deck, just before the ball can touch the head pin.
    static constexpr float rightEdgeX = -0.35f;
    static constexpr float leftEdgeX = -1.49f;
    static constexpr int boards = 39;
    static constexpr float pinsRowZ = 10.9f;
};

// The board under lane x, counted from the right edge: 1 to 39 (clamped).
int boardAt(float laneX);
// The angle in degrees between a velocity's path on the lane and the lane's length (0 straight
// down the lane); a ball not moving forward has none (0).
float entryAngleOf(const Vector3& velocity);

// Follows one throw on physics steps, from the step of the launch: the next one gives the
// release speed, the first at or past the pins' row the rest.
class ShotMeter {
  public:
    void begin() { figures_ = {}, steps_ = 0; }
    // One physics step of the rolling ball (position and velocity in lane coordinates).
    void step(const Vector3& position, const Vector3& velocity);
    const ShotFigures& figures() const { return figures_; }

  private:
    ShotFigures figures_;
    int steps_ = 0;
};

// Miles per hour where the locale's region measures roads in miles (the United States, the
// United Kingdom, Liberia, Myanmar); `locale` is a POSIX name ("en_US.UTF-8").
bool usesMilesIn(std::string_view locale);
// The same for the process's locale (LC_ALL, then LC_MEASUREMENT, then LANG).
bool usesMiles();

// "28.4 km/h" or "17.6 mph" from metres per second.
std::string speedText(float metresPerSecond, bool miles);
// The readout line, localised ("ShotReadout": "Speed 26.4 → 25.3 km/h · Board 16 · Angle 7.2°");
// a throw that never reached the pins' row gives its release speed and "-" for the rest.
std::string readoutLine(const ShotFigures& f, bool miles);

}  // namespace tenpin::feedback

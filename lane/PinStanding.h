#pragma once
// Whether a pin still stands, read from its local pose under the pins' frame: down when it is
// low, off to the side, past the deck's end, or tilted more than 13 degrees about z or x.
#include <optional>
#include <string>
#include <string_view>

namespace tenpin {

class Transform;

// A pin's name split at "_": its second piece as written ("column_7" -> "7"), empty without one.
std::string pinNumberText(std::string_view name);
// That piece read as a decimal number; nothing when it is not one.
std::optional<int> pinNumber(std::string_view name);

// The tilt of an angle in [0, 360): the angle itself below 180, otherwise its distance to 360.
float pinTilt(float degrees);
bool isPinDown(const Transform& pin);

}  // namespace tenpin

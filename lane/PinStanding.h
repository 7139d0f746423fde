#pragma once
// Whether a pin still stands, read from its local pose under the pins' frame: down when it is
// low, off to the side, past the deck's end, or tilted more than 13 degrees about z or x.
namespace tenpin {

class Transform;

// The tilt of an angle in [0, 360): the angle itself below 180, otherwise its distance to 360.
float pinTilt(float degrees);
bool isPinDown(const Transform& pin);

}  // namespace tenpin

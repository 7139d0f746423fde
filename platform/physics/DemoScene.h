#pragma once
// A small scene that shows the runtime working: a floor, a ball and ten pin-sized bodies in the
// ten-pin triangle. `tenpin demo`, the determinism test and the physics benchmark use it.
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

class GameObject;
class Scene;

struct DemoSceneObjects {
    GameObject* floor = nullptr;
    GameObject* ball = nullptr;
    std::vector<GameObject*> pins;  // "demo pin 1" ... "demo pin 10", standard numbering
};

struct DemoShapes {
    static constexpr float ballRadius = 0.108f;
    static constexpr float ballMass = 6.4f;
    static constexpr float pinHeight = 0.38f;
    static constexpr float pinRadius = 0.06f;
    static constexpr float pinMass = 1.5f;
    static constexpr float pinSpacing = 0.3048f;
    static constexpr float headPinZ = 3.0f;
};

// Builds the scene's objects. The ball starts at the origin's end of the floor and rolls down
// +z at `speed` m/s, aimed `aimX` metres right of the head pin.
DemoSceneObjects buildDemoScene(Scene& scene, float speed = 7.0f, float aimX = 0.0f);

// Where each pin stands, at its base (y = 0), in standard numbering.
std::vector<Vector3> demoPinSpots();

// The convex outline of a pin of the given height and widest radius, as hull points around
// its base at the origin.
std::vector<Vector3> pinOutline(float height, float radius, int segments = 12);

// The pins lying down or moved off their spot by more than a pin's width.
std::vector<std::string> fallenDemoPins(const DemoSceneObjects& objects);

}  // namespace tenpin

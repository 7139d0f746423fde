#pragma once
// The regulation ten-pin: its outline as a solid of revolution, the mass properties of that
// solid, the collision shape (a stack of convex hulls that keeps the neck's waist) and the
// render mesh. A pin's frame has its origin at the centre of the base and y along the axis.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/Collider.h"

namespace tenpin {

struct Mesh;

namespace scene {

// One ring of the outline: metres above the base, radius in metres.
struct PinRing {
    float height;
    float radius;
};

struct PinDimensions {
    static constexpr float height = 0.381f;          // 15 in
    static constexpr float maxRadius = 0.0605282f;   // 4.766 in wide, 4.5 in up
    static constexpr float baseRadius = 0.0257937f;  // 2.031 in wide
    static constexpr float mass = 1.58f;             // kg, within the regulation 1.53 to 1.64
    static constexpr float hullMargin = 0.002f;      // m, Bullet's skin around each hull
};

// The outline from the base (height 0) to the crown (height 0.381), by rising height.
const std::vector<PinRing>& pinOutline();
// Radius of the outline at a height, interpolated linearly between rings; 0 outside the pin.
float pinRadiusAt(float height);

// A uniform solid of revolution of the outline with the given mass.
struct PinMassProperties {
    float mass = 0.0f;
    float centerOfMassHeight = 0.0f;  // above the base, metres
    Vector3 inertia{0.0f};            // principal moments about the centre of mass (x, y axis, z)
};
PinMassProperties pinMassProperties(float mass = PinDimensions::mass);

// The collision shape in the pin's frame: one convex hull per section of the outline, the points
// set in by `margin` so that the hull plus its margin is the regulation surface (the base lies
// at height 0, not margin below it).
std::vector<ShapePart> pinHullParts(float margin = PinDimensions::hullMargin, int segments = 10);
// The same sections as smooth solids of revolution (the convex hull of each section's rings, set
// in by `margin`): what the pins collide with. A contact test runs over the rings, not over the
// points of a polygon, so it is both rounder and several times cheaper.
std::vector<ShapePart> pinLatheParts(float margin = PinDimensions::hullMargin);

// The pin's surface, lathed from the outline: sub-mesh 0 is the white body, sub-mesh 1 the two
// red stripes round the neck (a renderer gives it two materials). `ringStep` n > 1 keeps every
// n-th ring of the outline (and the base, the crown and the stripes' edges): a coarser pin for
// pins seen only from afar.
std::shared_ptr<Mesh> pinMesh(int segments = 20, int ringStep = 1);

}  // namespace scene
}  // namespace tenpin

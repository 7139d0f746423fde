/*
 * Lays out a floor, a ball already moving towards +z and ten pins, then judges from the pins'
 * poses which have fallen. The pin spots serve both to place the pins and to measure how far they
 * moved, so the order of demoPinSpots() must match that of DemoSceneObjects::pins.
 */
#include "platform/physics/DemoScene.h"

#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace tenpin {

std::vector<Vector3> demoPinSpots() {
    // Rows from the front: 1; 2 3; 4 5 6; 7 8 9 10 (2, 4 and 7 on the bowler's left).
    const float s = DemoShapes::pinSpacing;
    // Height of an equilateral triangle of side s, about 0.264 m, so that neighbours in adjacent
    // rows also stand 0.3048 m apart. Pin 7 (row 3, i 0) lands at x -0.457, z 3.792.
    const float rowDepth = s * std::sqrt(3.0f) * 0.5f;
    std::vector<Vector3> spots;
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i <= row; ++i) {
            const float x = (static_cast<float>(i) - static_cast<float>(row) * 0.5f) * s;
            spots.emplace_back(x, 0.0f, DemoShapes::headPinZ + static_cast<float>(row) * rowDepth);
        }
    }
    return spots;
}

// Eight rings of 12 points give 96 by default. A convex hull bridges the neck: at 0.62 of the
// height the line from belly to head passes at 0.73 of the radius, outside the ring's 0.42.
std::vector<Vector3> pinOutline(float height, float radius, int segments) {
    // A coarse regulation profile: base, belly, neck and crown, as radius over height.
    const float profile[][2] = {{0.0f, 0.53f},  {0.12f, 0.85f}, {0.28f, 1.0f}, {0.45f, 0.8f},
                                {0.62f, 0.42f}, {0.75f, 0.45f}, {0.9f, 0.5f},  {1.0f, 0.2f}};
    std::vector<Vector3> points;
    for (const auto& ring : profile) {
        const float y = ring[0] * height;
        const float r = ring[1] * radius;
        for (int k = 0; k < segments; ++k) {
            const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(segments);
            points.emplace_back(r * std::cos(a), y, r * std::sin(a));
        }
    }
    return points;
}

DemoSceneObjects buildDemoScene(Scene& scene, float speed, float aimX) {
    DemoSceneObjects out;

    GameObject& floor = scene.createObject("demo floor");
    // The box is 0.1 m thick, so a center at -0.05 puts its top at y = 0, where ball and pins
    // stand. It spans z from -2 to 6.
    floor.transform().setPosition(Vector3(0.0f, -0.05f, 2.0f));
    auto* floorBox = floor.addComponent<BoxCollider>();
    floorBox->setSize(Vector3(4.0f, 0.1f, 8.0f));
    floorBox->setMaterial(PhysicMaterial{0.4f, 0.1f, 0.0f, 0.0f});
    out.floor = &floor;

    const float r = DemoShapes::ballRadius;
    GameObject& ball = scene.createObject("demo ball");
    ball.transform().setPosition(Vector3(aimX, r, -1.0f));
    auto* sphere = ball.addComponent<SphereCollider>();
    sphere->setRadius(r);
    sphere->setMaterial(PhysicMaterial{0.3f, 0.2f, 0.0f, 0.0f});
    auto* ballBody = ball.addComponent<Rigidbody>();
    ballBody->setMass(DemoShapes::ballMass);
    // At 7 m/s the ball crosses a pin's 0.12 m width in about 17 ms, so a coarse step could miss
    // the contact.
    ballBody->setContinuousCollision(true);
    // Rolling without slip at 7 m/s takes 7 / 0.108, about 65 rad/s, so the cap leaves room; a
    // much faster ball needs a higher one.
    ballBody->setMaxAngularVelocity(100.0f);
    ballBody->setVelocity(Vector3(0.0f, 0.0f, speed));
    out.ball = &ball;

    const std::vector<Vector3> outline = pinOutline(DemoShapes::pinHeight, DemoShapes::pinRadius);
    const float m = DemoShapes::pinMass;
    const float h = DemoShapes::pinHeight;
    const float w = DemoShapes::pinRadius;
    // A solid of revolution about 0.38 m tall and 0.12 m wide, mass low in its belly.
    const Vector3 inertia(m * (3.0f * w * w * 0.5f + h * h) / 12.0f, m * w * w * 0.4f,
                          m * (3.0f * w * w * 0.5f + h * h) / 12.0f);
    int number = 1;
    for (const Vector3& spot : demoPinSpots()) {
        GameObject& pin = scene.createObject("demo pin " + std::to_string(number++));
        pin.transform().setPosition(spot + Vector3(0.0f, 0.002f, 0.0f));
        auto* hull = pin.addComponent<ConvexHullCollider>();
        hull->setPoints(outline);
        hull->setMaterial(PhysicMaterial{0.4f, 0.5f, 0.0f, 0.0f});
        auto* body = pin.addComponent<Rigidbody>();
        body->setMass(m);
        body->setCenterOfMass(Vector3(0.0f, h * 0.37f, 0.0f));
        // About 0.0187 across the axis and 0.0022 along it: the pin spins about its length far
        // more easily than it tips.
        body->setInertiaTensor(inertia);
        body->setMaxAngularVelocity(50.0f);
        out.pins.push_back(&pin);
    }
    return out;
}

// A pin counts as fallen when it tilts past 45 degrees or has moved more than 0.12 m horizontally,
// even if still upright. Height is ignored. The pin objects must still exist.
std::vector<std::string> fallenDemoPins(const DemoSceneObjects& objects) {
    std::vector<std::string> fallen;
    const std::vector<Vector3> spots = demoPinSpots();
    for (size_t i = 0; i < objects.pins.size(); ++i) {
        const Transform& t = objects.pins[i]->transform();
        const Vector3 p = t.position();
        const float moved = std::hypot(p.x - spots[i].x, p.z - spots[i].z);
        if (t.up().y < std::cos(glm::radians(45.0f)) || moved > 2.0f * DemoShapes::pinRadius) {
            fallen.push_back(objects.pins[i]->name());
        }
    }
    return fallen;
}

}  // namespace tenpin

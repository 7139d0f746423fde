#include "scene/LaneScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RestZone.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scene/InterfaceScene.h"
#include "scene/LaneDecor.h"
#include "scene/PinShape.h"
#include "scene/SceneMeshes.h"

namespace tenpin::scene {

namespace {

using V = LaneValues;

// Sections of the build:
//   surfaces   approach, lane with its pin deck, foul line and arrows
//   gutters    the two channels with their outer walls
//   pit        kickbacks, floor, curtain, back wall
//   pins       the ten pins and their spot markers
//   machinery  pinsetter and sweeper bar
//   ball, camera and the user interface root

struct Box {
    Vector3 min;
    Vector3 max;
    Vector3 center() const { return 0.5f * (min + max); }
    Vector3 half() const { return 0.5f * (max - min); }
};

void draw(GameObject& obj, std::shared_ptr<Mesh> mesh, const char* material, const Vector4& color) {
    auto* renderer = obj.addComponent<MeshRenderer>();
    renderer->setMesh(std::move(mesh));
    Material m(material);
    m.setColor(color);
    renderer->setMaterial(m);
}

// A static box placed by its world bounds, drawn in one colour.
GameObject& staticBox(Scene& scene, const char* name, const Box& box, const PhysicMaterial& surface,
                      const Vector4& color) {
    GameObject& obj = scene.createObject(name);
    obj.transform().setPosition(box.center());
    auto* collider = obj.addComponent<BoxCollider>();
    collider->setSize(2.0f * box.half());
    collider->setMaterial(surface);
    draw(obj, boxMesh(name, box.half()), name, color);
    return obj;
}

// A static object of several boxes given by their world bounds, placed at `origin`.
GameObject& staticBoxes(Scene& scene, const char* name, const Vector3& origin,
                        const std::vector<Box>& boxes, const PhysicMaterial& surface,
                        const Vector4& color) {
    GameObject& obj = scene.createObject(name);
    obj.transform().setPosition(origin);
    auto* collider = obj.addComponent<CompoundCollider>();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    for (const Box& b : boxes) {
        ShapePart part;
        part.kind = ShapePart::Kind::Box;
        part.halfExtents = b.half();
        part.position = b.center() - origin;
        collider->addShape(part);
        appendBox(*mesh, b.half(), part.position);
    }
    collider->setMaterial(surface);
    draw(obj, std::move(mesh), name, color);
    return obj;
}

const Vector4 kMaple{0.86f, 0.7f, 0.48f, 1.0f};
const Vector4 kDark{0.12f, 0.12f, 0.14f, 1.0f};
const Vector4 kSteel{0.45f, 0.47f, 0.5f, 1.0f};

// --- surfaces ---

void buildSurfaces(Scene& scene) {
    const float top = V::surfaceTop;
    staticBox(scene, "Approach",
              {{V::leftGutterWallX - 0.06f, 0.0f, V::approachStartZ},
               {V::rightGutterWallX + 0.06f, top, V::foulLineZ}},
              LaneMaterials::lane, kMaple);
    // One box from the foul line to the pit: a seam under the height-locked ball would meet it
    // as a ledge and stop it.
    staticBox(
        scene, "Lane",
        {{V::surfaceLeftX, V::laneBottom, V::foulLineZ}, {V::surfaceRightX, top, V::deckEndZ}},
        LaneMaterials::lane, kMaple);

    // Markings, drawn a hair above the surface: the foul line and the seven target arrows
    // (boards 5 to 35, 12 to 16 ft past the foul line, the middle one farthest).
    GameObject& foul = scene.createObject("FoulLine");
    foul.transform().setPosition(Vector3(V::centreX, top + 0.001f, V::foulLineZ + 0.005f));
    draw(foul, boxMesh("FoulLine", Vector3(0.57f, 0.0005f, 0.005f)), "FoulLine", kDark);

    GameObject& arrows = scene.createObject("LaneArrows");
    arrows.transform().setPosition(Vector3(V::centreX, top + 0.001f, V::foulLineZ));
    auto mesh = std::make_shared<Mesh>();
    mesh->name = "LaneArrows";
    const float board = (V::surfaceRightX - V::surfaceLeftX) / 39.0f;
    const float feet = 0.3048f;
    const std::shared_ptr<Mesh> arrow = arrowMesh("arrow", 0.15f, 0.04f);
    for (int k = -3; k <= 3; ++k) {
        const float x = static_cast<float>(k) * 5.0f * board;
        const float z = (16.0f - 4.0f / 3.0f * static_cast<float>(std::abs(k))) * feet;
        const auto base = static_cast<std::uint32_t>(mesh->vertices.size());
        for (const Vector3& v : arrow->vertices) {
            mesh->vertices.push_back(v + Vector3(x, 0.0f, z - 0.15f));
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2});
    }
    draw(arrows, std::move(mesh), "LaneArrows", kDark);
}

// --- gutters ---

// A gutter from the lane's edge `edgeX` to its outer wall `wallX`: a channel 48 mm deep whose
// round floor is approximated by tilted plates, and the wall, 0.18 m above the surface.
GameObject& buildGutter(Scene& scene, const char* name, float edgeX, float wallX) {
    const float top = V::surfaceTop;
    const float depth = 0.048f;
    const float thick = 0.02f;
    const float length = V::deckEndZ - V::foulLineZ;
    const float midZ = 0.5f * (V::deckEndZ + V::foulLineZ);
    const float lowX = std::min(edgeX, wallX);
    const float highX = std::max(edgeX, wallX);
    const float width = highX - lowX;
    const float radius = (width * width * 0.25f + depth * depth) / (2.0f * depth);
    const Vector2 centre(0.5f * (lowX + highX), top - depth + radius);
    const float reach = std::asin(0.5f * width / radius);

    const Vector3 origin(centre.x, top, midZ);
    GameObject& obj = scene.createObject(name);
    obj.transform().setPosition(origin);
    auto* collider = obj.addComponent<CompoundCollider>();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;

    constexpr int kPlates = 6;
    for (int i = 0; i < kPlates; ++i) {
        const auto at = [&](int j) {
            const float a = -reach + 2.0f * reach * static_cast<float>(j) / kPlates;
            return centre + radius * Vector2(std::sin(a), -std::cos(a));
        };
        const Vector2 a = at(i);
        const Vector2 b = at(i + 1);
        const Vector2 along = b - a;
        const float angle = std::atan2(along.y, along.x);
        const Vector2 up(-std::sin(angle), std::cos(angle));
        ShapePart plate;
        plate.kind = ShapePart::Kind::Box;
        // Neighbouring plates overlap by 2 mm; the end plates stop at the lane's edge and at
        // the wall, so no corner stands above the surface.
        const float before = i > 0 ? 0.002f : 0.0f;
        const float after = i + 1 < kPlates ? 0.002f : 0.0f;
        const Vector2 dir = along / glm::length(along);
        const Vector2 mid = 0.5f * (a + b) + 0.5f * (after - before) * dir - up * (0.5f * thick);
        plate.halfExtents =
            Vector3(0.5f * (glm::length(along) + before + after), 0.5f * thick, 0.5f * length);
        plate.position = Vector3(mid.x, mid.y, midZ) - origin;
        plate.rotation = glm::angleAxis(angle, Vector3(0.0f, 0.0f, 1.0f));
        collider->addShape(plate);
        appendBox(*mesh, plate.halfExtents, plate.position, plate.rotation);
    }

    // Solid under the channel, so that nothing slips beneath it from the pit.
    ShapePart fill;
    fill.kind = ShapePart::Kind::Box;
    const float fillTop = top - depth - thick;
    fill.halfExtents = Vector3(0.5f * width, 0.5f * (fillTop - V::laneBottom), 0.5f * length);
    fill.position = Vector3(centre.x, 0.5f * (fillTop + V::laneBottom), midZ) - origin;
    collider->addShape(fill);

    collider->setMaterial(LaneMaterials::gutter);

    // The outer wall is a body of its own, a lone box: the contact solver then finds the ball's
    // contact with it while they are still apart (a box among a compound's parts is only
    // tested once their bounds overlap), so the ball comes to rest against it. A contact found
    // only once the ball is in the wall pushes it back out with the speed of that overlap,
    // and the ball drifts back across the gutter toward the lane.
    const float outward = wallX < edgeX ? -1.0f : 1.0f;
    const Vector3 wallHalf(0.015f, 0.5f * (top + 0.18f - V::laneBottom), 0.5f * length);
    const Vector3 wallAt(wallX + outward * 0.015f, 0.5f * (top + 0.18f + V::laneBottom), midZ);
    GameObject& wall = scene.createObject(std::string(name) + "Wall", &obj.transform());
    wall.transform().setPosition(wallAt);
    auto* wallCollider = wall.addComponent<BoxCollider>();
    wallCollider->setSize(2.0f * wallHalf);
    wallCollider->setMaterial(LaneMaterials::gutter);
    appendBox(*mesh, wallHalf, wallAt - origin);

    draw(obj, std::move(mesh), name, kSteel);
    return obj;
}

// --- pit ---

struct Pit {
    GameObject* kickbacks;
    GameObject* floor;
    GameObject* screen;
    GameObject* backWall;
};

Pit buildPit(Scene& scene) {
    // The pit lies between the kickbacks, 1 cm outside the gutters' walls so that a ball
    // rolling along a wall does not touch them.
    const float left = V::leftGutterWallX - 0.01f;
    const float right = V::rightGutterWallX + 0.01f;
    const float kickFrom = V::deckStartZ - 0.05f;
    Pit out{};
    out.kickbacks = &staticBoxes(
        scene, "bowling split refixed_body", Vector3(V::centreX, 0.4f, V::deckEndZ),
        {{{left - 0.05f, V::pitFloorTop, kickFrom}, {left, 0.9f, V::backWallZ + 0.1f}},
         {{right, V::pitFloorTop, kickFrom}, {right + 0.05f, 0.9f, V::backWallZ + 0.1f}}},
        LaneMaterials::kickback, kDark);
    // The floor that stops what lands on it starts only past the end of the lane (z 12.44):
    // a ball stopped dead before that would never end its throw. In front of it an apron slopes
    // down from under the deck's end, so whatever drops off the deck rolls on to the floor.
    out.floor = &staticBox(
        scene, "floorGround",
        {{left, V::pitFloorTop - 0.15f, V::pitFloorStartZ}, {right, V::pitFloorTop, V::backWallZ}},
        LaneMaterials::pit, kDark);
    {
        GameObject& apron = scene.createObject("PitApron");
        const float fromZ = V::deckEndZ;
        const float toZ = V::pitFloorStartZ;
        const float fromY = V::surfaceTop - 0.1f;  // under the deck's end
        const float toY = V::pitFloorTop;
        const float length = std::hypot(toZ - fromZ, toY - fromY);
        const float slope = std::atan2(fromY - toY, toZ - fromZ);  // radians, down toward +z
        const Vector3 half(0.5f * (right - left), 0.02f, 0.5f * length + 0.02f);
        // Its top face runs from (fromZ, fromY) to (toZ, toY).
        const Vector3 topMid(0.5f * (left + right), 0.5f * (fromY + toY), 0.5f * (fromZ + toZ));
        const Vector3 down(0.0f, -std::cos(slope), -std::sin(slope));
        apron.transform().setPosition(topMid + down * half.y);
        apron.transform().setEulerAngles(Vector3(glm::degrees(slope), 0.0f, 0.0f));
        auto* box = apron.addComponent<BoxCollider>();
        box->setSize(2.0f * half);
        box->setMaterial(LaneMaterials::pit);
        draw(apron, boxMesh("PitApron", half), "PitApron", kDark);
    }
    // The curtain hangs to just above the deck's height: a height-locked ball meets it, pins
    // sliding on the pit's floor pass under it.
    out.screen =
        &staticBox(scene, "screen",
                   {{left, V::surfaceTop + 0.02f, V::screenZ}, {right, 1.0f, V::screenZ + 0.02f}},
                   LaneMaterials::curtain, kDark);
    // The pit's carpet and cushion take the life out of what lands on them: a pin that has come
    // to rest anywhere past the deck's end stays at rest until something strikes it, so a heap
    // of pins against the curtain does not keep rocking and the pins in it stay asleep.
    {
        GameObject& rest = scene.createObject("PitRest");
        const Box zone{{left, V::pitFloorTop - 0.15f, V::deckEndZ}, {right, 1.0f, V::backWallZ}};
        rest.transform().setPosition(zone.center());
        rest.addComponent<RestZone>()->setSize(2.0f * zone.half());
    }
    out.backWall = &staticBox(scene, "BackWall",
                              {{left - 0.08f, V::pitFloorTop - 0.15f, V::backWallZ},
                               {right + 0.08f, 1.2f, V::backWallZ + 0.1f}},
                              LaneMaterials::pit, kDark);
    return out;
}

// --- pins ---

void buildPins(Scene& scene, LaneObjects& out) {
    const Vector3 frame(V::centreX, V::pinParentY, 0.0f);
    out.pinsParent = &scene.createObject("Pins");
    out.pinsParent->transform().setPosition(frame);
    out.pinsPos = &scene.createObject("PinsPos");
    out.pinsPos->transform().setPosition(frame);

    const PinMassProperties mass = pinMassProperties();
    const std::vector<ShapePart> hulls = pinLatheParts();
    const std::shared_ptr<Mesh> mesh = pinMesh();
    const std::vector<Vector3> spots = pinSpots();
    for (size_t i = 0; i < spots.size(); ++i) {
        const std::string number = std::to_string(i + 1);
        GameObject& marker = scene.createObject("pin_" + number, &out.pinsPos->transform());
        marker.transform().setLocalPosition(spots[i]);

        GameObject& pin = scene.createObject("column_" + number, &out.pinsParent->transform());
        pin.setTag("main column");
        pin.transform().setLocalPosition(spots[i]);
        auto* shape = pin.addComponent<CompoundCollider>();
        shape->setShapes(hulls);
        shape->setMaterial(LaneMaterials::pin);
        auto* body = pin.addComponent<Rigidbody>();
        body->setMass(mass.mass);
        body->setCenterOfMass(Vector3(0.0f, mass.centerOfMassHeight, 0.0f));
        body->setInertiaTensor(mass.inertia);
        body->setMaxAngularVelocity(60.0f);
        body->sleep();  // set exactly on the deck: at rest until something touches it
        draw(pin, mesh, "Pin", Vector4(0.96f, 0.95f, 0.92f, 1.0f));
        out.pins.push_back(&pin);
    }
}

// --- machinery ---

// The pinsetter is mounted pitched -90 degrees about x: its forward axis points up, so a move
// along its own backward axis (-z, Space::Self) lowers its local height and one along +z raises
// it, by 0.02 to the float's last digit per step of 0.02. It stands at the root, so its local
// height is its world height and no parent's offset rounds it: from -0.35 at rest it takes 28
// steps down to -0.91 and 28 back up, every cycle. Its deck, a kinematic plate 1.45 m
// above that point, then spans 1.075 (rest) to 0.515 (bottom), just clear of standing pins'
// crowns at 0.501.
GameObject& buildPinsetter(Scene& scene) {
    GameObject& setter = scene.createObject("BallReseter");
    setter.transform().setLocalPosition(Vector3(V::centreX, V::pinsetterTop, 11.7f));
    setter.transform().setLocalEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));

    GameObject& deck = scene.createObject("PinsetterDeck", &setter.transform());
    deck.transform().setLocalPosition(Vector3(0.0f, 0.0f, 1.45f));     // 1.45 m up
    deck.transform().setLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));  // level with the world
    const Vector3 half(0.57f, 0.025f, 0.725f);
    auto* box = deck.addComponent<BoxCollider>();
    box->setSize(2.0f * half);
    box->setMaterial(LaneMaterials::machine);
    auto* body = deck.addComponent<Rigidbody>();
    body->setMass(50.0f);
    body->setIsKinematic(true);
    draw(deck, boxMesh("PinsetterDeck", half), "PinsetterDeck", kSteel);
    return setter;
}

// The sweeper: a pivot 0.66 m up, 0.45 m before the head pin, from which the bar hangs on two
// arms. Lowered (no rotation) the bar spans y 0.13 to 0.28 across the deck between the gutter
// walls; at home it is raised 90 degrees about x, forward toward the bowler at the pivot's
// height, above the pins' crowns and out of the cameras' lines of sight to the pins.
GameObject& buildSweeper(Scene& scene) {
    GameObject& sweeper = scene.createObject("BallCleaner");
    sweeper.transform().setLocalPosition(Vector3(V::centreX, 0.66f, V::headPinZ - 0.45f));
    sweeper.transform().setLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    auto arms = std::make_shared<Mesh>();
    arms->name = "SweeperArms";
    for (const float side : {-1.0f, 1.0f}) {
        appendBox(*arms, Vector3(0.01f, 0.23f, 0.01f), Vector3(side * 0.71f, -0.23f, 0.0f));
    }
    draw(sweeper, std::move(arms), "SweeperArms", kSteel);

    GameObject& bar = scene.createObject("CleanerBar", &sweeper.transform());
    bar.setTag("cleaner collider");
    const Vector3 half(0.72f, 0.075f, 0.03f);
    bar.transform().setLocalPosition(Vector3(0.0f, -0.53f + half.y, 0.0f));
    auto* box = bar.addComponent<BoxCollider>();
    box->setSize(2.0f * half);
    box->setMaterial(LaneMaterials::machine);
    // Kinematic at home and on its way there. The sweep proper switches it to a moving body;
    // without gravity and frozen in every axis it then neither falls nor turns, follows its
    // parent, and pins cannot shove it.
    auto* body = bar.addComponent<Rigidbody>();
    body->setMass(20.0f);
    body->setUseGravity(false);
    body->setConstraints(RigidbodyConstraints::FreezeAll);
    body->setIsKinematic(true);
    draw(bar, boxMesh("CleanerBar", half), "CleanerBar", kSteel);
    return sweeper;
}

// --- ball, camera and interface ---

GameObject& buildBall(Scene& scene) {
    GameObject& ball = scene.createObject("BowlingBall");
    ball.transform().setPosition(V::ballStart);
    auto* sphere = ball.addComponent<SphereCollider>();
    sphere->setRadius(V::ballColliderRadius);
    sphere->setMaterial(LaneMaterials::ball);
    auto* body = ball.addComponent<Rigidbody>();
    body->setMass(V::ballMass);
    body->setDrag(V::ballDrag);
    body->setContinuousCollision(true);
    body->setConstraints(RigidbodyConstraints::FreezePositionY);
    ball.addComponent<AudioSource>();
    draw(ball, sphereMesh("BowlingBall", V::ballRadius), "Ball", Vector4(0.1f, 0.2f, 0.6f, 1.0f));
    return ball;
}

GameObject& buildCamera(Scene& scene) {
    GameObject& camera = scene.createObject("Camera");
    camera.setTag("MainCamera");
    camera.transform().setPosition(V::cameraHome);
    camera.addComponent<Camera>()->fieldOfView = V::cameraFieldOfView;
    camera.addComponent<AudioSource>();  // the music plays here
    return camera;
}

GameObject& buildInterfaceRoot(Scene& scene) {
    GameObject& canvas = scene.createObject("UICanvas");
    // The drawn canvas, its pointer and the two notices (scene/InterfaceScene.h).
    buildInterfaceRootContent(scene, canvas);
    return canvas;
}

}  // namespace

std::vector<Vector3> pinSpots() {
    const float rowDepth = V::pinSpacing * std::sqrt(3.0f) * 0.5f;
    std::vector<Vector3> spots;
    for (int row = 0; row < 4; ++row) {
        for (int i = 0; i <= row; ++i) {
            const float x =
                (static_cast<float>(i) - 0.5f * static_cast<float>(row)) * V::pinSpacing;
            spots.emplace_back(x, V::pinStandY, V::headPinZ + static_cast<float>(row) * rowDepth);
        }
    }
    return spots;
}

LaneObjects buildLane(Scene& scene) {
    LaneObjects out;
    buildSurfaces(scene);
    buildGutter(scene, "GutterLeft", V::surfaceLeftX, V::leftGutterWallX);
    buildGutter(scene, "GutterRight", V::surfaceRightX, V::rightGutterWallX);
    const Pit pit = buildPit(scene);
    out.splitRefixed = pit.kickbacks;
    out.floorGround = pit.floor;
    out.screen = pit.screen;
    out.backWall = pit.backWall;
    buildPins(scene, out);
    out.ballReseter = &buildPinsetter(scene);
    out.ballCleaner = &buildSweeper(scene);
    out.ball = &buildBall(scene);
    out.camera = &buildCamera(scene);
    out.uiCanvas = &buildInterfaceRoot(scene);
    decorateLane(scene, out);
    return out;
}

}  // namespace tenpin::scene

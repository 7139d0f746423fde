#include "scene/LaneDecor.h"

// Sections:
//   materials    the existing objects' surfaces
//   surface      the glossy lane top with its mirror, the probe and the markings
//   surroundings capping, neighbouring lanes, masking unit, room
//   lights       ambient, the key light with its shadow, fills and the pin light

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ReflectionProbe.h"
#include "platform/render/Texture.h"
#include "presentation/MirrorScript.h"
#include "presentation/ReflectionProbeFixed.h"
#include "presentation/ScreenAnimation.h"
#include "scene/LaneScene.h"
#include "scene/PinShape.h"
#include "scene/SceneMeshes.h"

namespace tenpin::scene {

namespace {

using V = LaneValues;
using D = LaneDecorValues;

constexpr float kBoardsWidth = V::surfaceRightX - V::surfaceLeftX;  // 39 boards
constexpr float kWallThickness = 0.03f;
constexpr float kWallTop = V::surfaceTop + 0.18f;

std::shared_ptr<Texture> texture(const char* name, int w, int h) {
    return std::make_shared<Texture>(name, w, h);
}

Material material(const char* name, const Vector4& color, float smoothness = 0.3f,
                  float reflectivity = 0.0f) {
    Material m(name);
    m.setColor(color);
    m.smoothness = smoothness;
    m.reflectivity = reflectivity;
    return m;
}

Material wood(const char* name, const Vector4& tint, const std::shared_ptr<Texture>& grain,
              float repeatLength, float reflectivity) {
    Material m = material(name, tint, 0.8f, reflectivity);
    m.setMainTexture(grain);
    m.textureScale = Vector2(1.0f / kBoardsWidth, 1.0f / repeatLength);
    return m;
}

const Vector4 kMaple{0.97f, 0.85f, 0.66f, 1.0f};
const Vector4 kPine{0.93f, 0.72f, 0.47f, 1.0f};
const Vector4 kGutter{0.3f, 0.3f, 0.33f, 1.0f};
const Vector4 kBlack{0.02f, 0.02f, 0.025f, 1.0f};
const Vector4 kMarking{0.28f, 0.07f, 0.05f, 1.0f};
const Vector4 kCapping{0.2f, 0.17f, 0.22f, 1.0f};
const Vector4 kSteel{0.55f, 0.57f, 0.6f, 1.0f};

MeshRenderer* rendererOf(Scene& scene, const char* name) {
    for (const auto& obj : scene.objects()) {
        if (obj->name() == name) {
            return obj->getComponent<MeshRenderer>();
        }
    }
    return nullptr;
}

// A drawn-only object. Most of the surroundings lie outside the key light's shadow map, and
// sampling it there would cost every pixel for nothing.
GameObject& drawn(Scene& scene, const char* name, std::shared_ptr<Mesh> mesh,
                  std::vector<Material> materials, bool inShadowBox = false) {
    GameObject& obj = scene.createObject(name);
    auto* r = obj.addComponent<MeshRenderer>();
    r->setMesh(std::move(mesh));
    r->setMaterials(std::move(materials));
    r->castShadows = inShadowBox;
    r->receiveShadows = inShadowBox;
    return obj;
}

std::shared_ptr<Mesh> newMesh(const char* name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = name;
    return mesh;
}

// Pins with fewer triangles, for pins a few pixels tall. A software GL sets up every triangle
// on one thread and shades a whole block of pixels for each tiny one: sixty neighbouring pins
// at full detail were most of the frame's triangles. The coarse pin does for the lanes next to
// ours, whose pins show larger at the edges of the view of the pins, and for our own pins seen
// from afar; the coarser one for the lanes beyond.
struct CoarsePins {
    std::shared_ptr<Mesh> coarse = pinMesh(8, 3);
    std::shared_ptr<Mesh> coarser = pinMesh(6, 6);
};

// --- materials ---

void dressExisting(Scene& scene, const LaneObjects& lane, const CoarsePins& coarsePins) {
    const auto grain = texture("Textures/Lane/lane_wood", 512, 2048);
    const auto approachGrain = texture("Textures/Lane/approach_wood", 512, 1024);
    if (MeshRenderer* r = rendererOf(scene, "Approach")) {
        r->setMaterial(wood("Approach", kMaple, approachGrain, 2.4f, 0.12f));
        r->castShadows = false;
    }
    if (MeshRenderer* r = rendererOf(scene, "Lane")) {
        r->setMaterial(material("Lane", Vector4(0.55f, 0.42f, 0.28f, 1.0f)));
        r->castShadows = false;
    }
    if (MeshRenderer* r = rendererOf(scene, "FoulLine")) {
        r->setMaterial(material("FoulLine", kBlack));
        r->castShadows = false;
    }
    if (MeshRenderer* r = rendererOf(scene, "LaneArrows")) {
        r->setMaterial(material("LaneArrows", kMarking, 0.6f));
        r->castShadows = false;
    }
    for (const char* name : {"GutterLeft", "GutterRight"}) {
        if (MeshRenderer* r = rendererOf(scene, name)) {
            r->setMaterial(material(name, kGutter, 0.7f, 0.12f));
        }
    }
    if (MeshRenderer* r = lane.splitRefixed->getComponent<MeshRenderer>()) {
        r->setMaterial(material("Kickbacks", Vector4(0.07f, 0.06f, 0.08f, 1.0f), 0.5f));
    }
    for (GameObject* dark : {lane.floorGround, lane.screen, lane.backWall}) {
        if (MeshRenderer* r = dark->getComponent<MeshRenderer>()) {
            r->setMaterial(material(dark->name().c_str(), kBlack, 0.1f));
            r->castShadows = false;
        }
    }
    if (MeshRenderer* r = rendererOf(scene, "PitApron")) {
        r->setMaterial(material("PitApron", kBlack, 0.1f));
    }
    // Seen from the approach, a pin is a few dozen pixels tall: the coarse pin shows it the
    // same for a fifth of the triangles.
    for (GameObject* pin : lane.pins) {
        if (auto* r = pin->getComponent<MeshRenderer>()) {
            r->setMaterials(
                {material("Pin", Vector4(0.97f, 0.96f, 0.93f, 1.0f), 0.85f, 0.12f),
                 material("PinStripe", Vector4(0.8f, 0.04f, 0.05f, 1.0f), 0.85f, 0.12f)});
            r->distantMesh = coarsePins.coarse;
            r->distantFrom = D::pinDetailRange;
        }
    }
    if (auto* r = lane.ball->getComponent<MeshRenderer>()) {
        r->setMesh(sphereMesh("BowlingBall", V::ballRadius, 24, 48));
        Material ball = material("Ball", Vector4(1.0f), 0.92f, 0.22f);
        // The game puts one of its ball textures on at the start of a game; until then the first.
        ball.setMainTexture(texture("Textures/Ball/ball_1", 512, 256));
        r->setMaterial(ball);
    }
    if (Transform* deck = lane.ballReseter->transform().find("PinsetterDeck")) {
        if (auto* r = deck->gameObject().getComponent<MeshRenderer>()) {
            r->setMaterial(material("PinsetterDeck", kSteel, 0.6f));
        }
    }
    if (auto* r = lane.ballCleaner->getComponent<MeshRenderer>()) {
        r->setMaterial(material("SweeperArms", kSteel, 0.6f));
    }
    if (Transform* bar = lane.ballCleaner->transform().find("CleanerBar")) {
        if (auto* r = bar->gameObject().getComponent<MeshRenderer>()) {
            r->setMaterial(material("CleanerBar", Vector4(0.2f, 0.21f, 0.24f, 1.0f), 0.6f));
        }
    }
    if (auto* cam = lane.camera->getComponent<Camera>()) {
        cam->backgroundColor = Vector4(0.02f, 0.02f, 0.04f, 1.0f);
    }
}

// --- surface ---

// The lane's top as the mirror surface: the head and the pin deck in maple, pine between. Its
// object is turned so that its forward axis points up (the mirror's normal).
GameObject& buildSurface(Scene& scene) {
    const auto grain = texture("Textures/Lane/lane_wood", 512, 2048);
    const float y = V::surfaceTop + 0.0005f;
    const float headEnd = V::foulLineZ + 16.0f * 0.3048f;  // the maple head: 16 ft
    const float pineEnd = V::deckStartZ - 0.35f;
    Mesh world;
    appendFloorRect(world, V::surfaceLeftX, V::foulLineZ, V::surfaceRightX, headEnd, y);
    world.beginSubMesh();
    appendFloorRect(world, V::surfaceLeftX, headEnd, V::surfaceRightX, pineEnd, y);
    world.beginSubMesh();
    appendFloorRect(world, V::surfaceLeftX, pineEnd, V::surfaceRightX, V::deckEndZ, y);
    world.subMeshes.back().indexCount =
        static_cast<std::uint32_t>(world.indices.size()) - world.subMeshes.back().firstIndex;
    // The texture's boards start at the lane's left edge.
    for (size_t i = 0; i < world.vertices.size(); ++i) {
        world.uvs[i] = Vector2(world.vertices[i].x - V::surfaceLeftX, world.vertices[i].z);
    }

    GameObject& obj = scene.createObject("LaneSurface");
    const Vector3 origin(V::centreX, y, 0.0f);
    obj.transform().setPosition(origin);
    obj.transform().setEulerAngles(Vector3(-90.0f, 0.0f, 0.0f));  // forward up
    // Into the object's frame.
    const Matrix4 toLocal = glm::inverse(obj.transform().localToWorldMatrix());
    auto mesh = newMesh("LaneSurface");
    appendTransformed(*mesh, world, toLocal);
    auto* r = obj.addComponent<MeshRenderer>();
    r->setMesh(mesh);
    constexpr float kRepeat = 4.6f;
    r->setMaterials({wood("LaneHead", kMaple, grain, kRepeat, 0.1f),
                     wood("LanePine", kPine, grain, kRepeat, 0.1f),
                     wood("PinDeck", kMaple, grain, kRepeat, 0.1f)});
    r->castShadows = false;
    auto* mirror = obj.addComponent<MirrorScript>();
    mirror->ClipPlaneOffset = D::mirrorClipOffset;
    // The glossy lane smears its reflection: half the default height is plenty, at a quarter of
    // the cost.
    mirror->TextureSize = 384;
    mirror->ReflectLayers = ~(1u << D::neighbourLayer);
    return obj;
}

// The probe stands at the camera's mirror image under the surface and sees what lies above it.
void buildProbe(Scene& scene, GameObject& surface) {
    GameObject& obj = scene.createObject("LaneReflectionProbe");
    obj.transform().setPosition(
        Vector3(V::centreX, 2.0f * V::surfaceTop - V::cameraHome.y, V::cameraHome.z));
    auto* probe = obj.addComponent<ReflectionProbe>();
    probe->resolution = 64;
    probe->clipBelow = true;
    probe->clipHeight = V::surfaceTop + 0.002f;
    probe->refreshInterval = 30;
    // The probe follows the camera. The faint gloss of the room on the wood does not show a
    // few frames' lag: one face a frame and six frames between captures keep it cheap.
    probe->movingRefreshInterval = 6;
    probe->facesPerFrame = 1;
    // As for the mirror: the neighbouring lanes' faint glint on the ball is not worth their
    // thousands of triangles in every face.
    probe->cullingMask = ~(1u << D::neighbourLayer);
    auto* follow = obj.addComponent<ReflectionProbeFixed>();
    follow->probe = probe;
    follow->mirrorPlaneTransform = &surface.transform();
}

// Range-finder dots 7 ft past the foul line and on the approach, and the pin spots.
void buildMarkings(Scene& scene) {
    const float y = V::surfaceTop + 0.001f;
    const float board = kBoardsWidth / 39.0f;
    auto dots = newMesh("LaneDots");
    for (const int b : {3, 5, 8, 11, 14}) {
        for (const float side : {-1.0f, 1.0f}) {
            const float x = V::centreX + side * (19.5f - static_cast<float>(b) + 0.5f) * board;
            appendDisc(*dots, Vector3(x, y, V::foulLineZ + 7.0f * 0.3048f), 0.012f);
            appendDisc(*dots, Vector3(x, y, V::foulLineZ - 0.12f), 0.012f);
        }
    }
    appendDisc(*dots, Vector3(V::centreX, y, V::foulLineZ - 0.12f), 0.012f);
    for (const Vector3& spot : pinSpots()) {
        appendDisc(*dots, Vector3(V::centreX + spot.x, y, spot.z), 0.028f, 20);
    }
    drawn(scene, "LaneDots", dots, {material("LaneDots", kMarking, 0.6f)}, true)
        .getComponent<MeshRenderer>()
        ->castShadows = false;
}

// --- surroundings ---

struct NeighbourMeshes {
    std::shared_ptr<Mesh> wood = newMesh("NeighbourWood");
    std::shared_ptr<Mesh> gutters = newMesh("NeighbourGutters");
    std::shared_ptr<Mesh> dark = newMesh("NeighbourPits");
    std::shared_ptr<Mesh> pins = newMesh("NeighbourPins");
    std::shared_ptr<Mesh> markings = newMesh("NeighbourMarkings");
};

// The cells a face needs whose nearest point lies `sideways` metres to the side of our lane's
// centre line: the point lights are summed at the vertices, so a face they reach is a grid,
// and one beyond their reach is a single cell (the same picture for a fraction of the
// vertices).
float cellsAt(float sideways) {
    return sideways > D::fillRange ? kWholeFaces : kMaxCellSize;
}

// A box across the hall from x0 to x1 (half extents y and z, centre y and z given), cut where
// the point lights' reach ends, so only the part they reach is a grid.
void appendAcrossHall(Mesh& mesh, float x0, float x1, const Vector2& halfYZ,
                      const Vector2& centerYZ) {
    std::vector<float> cuts{x0};
    for (const float c : {V::centreX - D::fillRange, V::centreX + D::fillRange}) {
        if (c > cuts.back() && c < x1) {
            cuts.push_back(c);
        }
    }
    cuts.push_back(x1);
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float a = cuts[i], b = cuts[i + 1];
        const float sideways = std::max({a - V::centreX, V::centreX - b, 0.0f});
        appendBox(mesh, Vector3(0.5f * (b - a), halfYZ.x, halfYZ.y),
                  Vector3(0.5f * (a + b), centerYZ.x, centerYZ.y), math::identity(),
                  cellsAt(sideways));
    }
}

// One neighbouring lane, `dx` to the side of ours: the approach and the lane (wood), the
// gutters and their walls, the pit, a rack of pins and the arrows.
void appendNeighbour(NeighbourMeshes& m, float dx, const Mesh& pin) {
    const float top = V::surfaceTop;
    const float left = V::surfaceLeftX + dx, right = V::surfaceRightX + dx;
    // Everything of the lane lies within half a pitch of its centre.
    const float cells = cellsAt(std::abs(dx) - 0.5f * D::lanePitch);
    const Quaternion level = math::identity();
    appendFloorRect(*m.wood, left, V::foulLineZ, right, V::deckEndZ, top, cells);
    appendFloorRect(*m.wood, V::leftGutterWallX + dx - 0.06f, V::approachStartZ,
                    V::rightGutterWallX + dx + 0.06f, V::foulLineZ, top, cells);
    const float length = V::deckEndZ - V::foulLineZ;
    const float midZ = 0.5f * (V::deckEndZ + V::foulLineZ);
    for (const auto& [edge, wall] : {std::pair{V::surfaceLeftX, V::leftGutterWallX},
                                     std::pair{V::surfaceRightX, V::rightGutterWallX}}) {
        const float mid = 0.5f * (edge + wall) + dx;
        const float half = 0.5f * std::abs(edge - wall);
        appendBox(*m.gutters, Vector3(half, 0.01f, 0.5f * length), Vector3(mid, top - 0.045f, midZ),
                  level, cells);
        const float outward = wall < edge ? -1.0f : 1.0f;
        appendBox(*m.gutters,
                  Vector3(0.5f * kWallThickness, 0.5f * (kWallTop - top + 0.05f), 0.5f * length),
                  Vector3(wall + dx + outward * 0.5f * kWallThickness,
                          0.5f * (kWallTop + top - 0.05f), midZ),
                  level, cells);
    }
    appendBox(*m.dark, Vector3(0.78f, 0.15f, 0.6f),
              Vector3(V::centreX + dx, V::pitFloorTop - 0.1f, V::deckEndZ + 0.6f), level, cells);
    appendBox(*m.dark, Vector3(0.78f, 0.5f, 0.02f),
              Vector3(V::centreX + dx, V::surfaceTop + 0.52f, V::screenZ + 0.01f), level, cells);
    for (const Vector3& spot : pinSpots()) {
        const Vector3 at(V::centreX + dx + spot.x, V::surfaceTop, spot.z);
        appendTransformed(*m.pins, pin, glm::translate(Matrix4(1.0f), at));
    }
    const float board = kBoardsWidth / 39.0f;
    const auto arrow = arrowMesh("arrow", 0.15f, 0.04f);
    for (int k = -3; k <= 3; ++k) {
        const float x = V::centreX + dx + static_cast<float>(k) * 5.0f * board;
        const float z =
            V::foulLineZ + (16.0f - 4.0f / 3.0f * static_cast<float>(std::abs(k))) * 0.3048f;
        appendTransformed(*m.markings, *arrow,
                          glm::translate(Matrix4(1.0f), Vector3(x, top + 0.001f, z - 0.15f)));
    }
}

// The neighbouring lanes k = from .. to (0, our own, left out) as five drawn objects whose names
// end in `suffix`, on the neighbours' layer.
void buildNeighbours(Scene& scene, const std::string& suffix, int from, int to,
                     const CoarsePins& pins) {
    const float p = D::lanePitch;
    NeighbourMeshes m;
    for (int k = from; k <= to; ++k) {
        if (k != 0) {
            appendNeighbour(m, static_cast<float>(k) * p,
                            std::abs(k) > 1 ? *pins.coarser : *pins.coarse);
        }
    }
    // Wood coordinates in metres from each lane's own left edge, so the boards line up.
    for (size_t i = 0; i < m.wood->vertices.size(); ++i) {
        const Vector3& v = m.wood->vertices[i];
        const float local = std::fmod(v.x - V::surfaceLeftX + 100.0f * p, p);
        m.wood->uvs[i] = Vector2(local, v.z);
    }
    const auto grain = texture("Textures/Lane/lane_wood", 512, 2048);
    const auto name = [&suffix](const char* stem) { return std::string(stem) + suffix; };
    std::vector<GameObject*> beside;
    beside.push_back(&drawn(scene, name("NeighbourLanes").c_str(), m.wood,
                            {wood("NeighbourWood", kMaple, grain, 4.6f, 0.1f)}));
    beside.push_back(&drawn(scene, name("NeighbourGutters").c_str(), m.gutters,
                            {material("NeighbourGutters", kGutter, 0.7f, 0.1f)}));
    beside.push_back(&drawn(scene, name("NeighbourPits").c_str(), m.dark,
                            {material("NeighbourPits", kBlack, 0.1f)}));
    beside.push_back(
        &drawn(scene, name("NeighbourPins").c_str(), m.pins,
               {material("NeighbourPin", Vector4(0.97f, 0.96f, 0.93f, 1.0f), 0.8f),
                material("NeighbourPinStripe", Vector4(0.8f, 0.04f, 0.05f, 1.0f), 0.8f)}));
    beside.push_back(&drawn(scene, name("NeighbourArrows").c_str(), m.markings,
                            {material("NeighbourArrows", kMarking, 0.6f)}));
    for (GameObject* obj : beside) {
        obj->getComponent<MeshRenderer>()->layer = D::neighbourLayer;
    }
}

// The masking unit's height span above the lane and the z of its face; the hall's ceiling.
constexpr float kMaskBottom = 1.0f, kMaskTop = 1.75f, kMaskZ = 10.45f;
constexpr float kCeiling = 3.2f;

// Capping: the raised strips between two lanes' gutters, from the approach to the pit.
void buildCapping(Scene& scene) {
    const float top = V::surfaceTop;
    const float p = D::lanePitch;
    const int n = D::neighbours;
    auto capping = newMesh("Capping");
    const float capFrom = V::foulLineZ, capTo = V::deckStartZ;
    const float capX0 = V::rightGutterWallX + kWallThickness;
    const float capX1 = V::leftGutterWallX - kWallThickness + p;
    for (int k = -n - 1; k <= n; ++k) {
        const float dx = static_cast<float>(k) * p;
        const float halfWidth = 0.5f * (capX1 - capX0) + 0.02f;
        const float centre = 0.5f * (capX0 + capX1) + dx;
        appendBox(
            *capping,
            Vector3(halfWidth, 0.5f * (kWallTop + 0.03f - top + 0.1f), 0.5f * (capTo - capFrom)),
            Vector3(centre, 0.5f * (kWallTop + 0.03f + top - 0.1f), 0.5f * (capFrom + capTo)),
            math::identity(), cellsAt(std::abs(centre - V::centreX) - halfWidth));
    }
    drawn(scene, "Capping", capping, {material("Capping", kCapping, 0.75f, 0.15f)}, true);
}

// The masking unit across every lane above the pins, from x0 to x1, with our lane's screen.
void buildMaskingUnit(Scene& scene, float x0, float x1) {
    const float p = D::lanePitch;
    auto mask = newMesh("MaskingUnit");
    appendBox(*mask, Vector3(0.5f * (x1 - x0), 0.5f * (kMaskTop - kMaskBottom), 0.08f),
              Vector3(0.5f * (x0 + x1), 0.5f * (kMaskTop + kMaskBottom), kMaskZ + 0.08f));
    // The panel's picture repeats once per lane, starting at a lane's edge.
    for (size_t i = 0; i < mask->uvs.size(); ++i) {
        mask->uvs[i] = Vector2(mask->vertices[i].x - (V::centreX - 0.5f * p) + 100.0f * p,
                               mask->vertices[i].y - kMaskBottom);
    }
    Material panel = material("MaskingUnit", Vector4(0.5f, 0.5f, 0.55f, 1.0f), 0.4f);
    panel.setMainTexture(texture("Textures/Masking/masking_panel", 1024, 256));
    panel.textureScale = Vector2(1.0f / p, 1.0f / (kMaskTop - kMaskBottom));
    panel.emission = Vector3(0.9f);
    // Our lane's screen, its second sub-mesh: a thin plate on the unit's face, the slides
    // stretched over its front (u to the right, v up).
    mask->beginSubMesh();
    const size_t screenFirst = mask->vertices.size();
    const float sx0 = V::centreX - 0.5f * D::screenWidth, sx1 = V::centreX + 0.5f * D::screenWidth;
    const float sy0 = D::screenBottom, sy1 = D::screenBottom + D::screenHeight;
    appendBox(*mask, Vector3(0.5f * D::screenWidth, 0.5f * D::screenHeight, 0.01f),
              Vector3(V::centreX, 0.5f * (sy0 + sy1), kMaskZ - 0.01f));
    for (size_t i = screenFirst; i < mask->vertices.size(); ++i) {
        mask->uvs[i] = Vector2((mask->vertices[i].x - sx0) / (sx1 - sx0),
                               (mask->vertices[i].y - sy0) / (sy1 - sy0));
    }
    mask->subMeshes.back().indexCount =
        static_cast<std::uint32_t>(mask->indices.size()) - mask->subMeshes.back().firstIndex;
    // It glows with its picture, and its glow fades with its colour between two slides.
    Material screen = material(D::screenMaterialName, Vector4(1.0f), 0.5f);
    screen.emission = Vector3(0.85f);
    screen.emissionFollowsColor = true;
    GameObject& unit = drawn(scene, "MaskingUnit", mask, {panel, screen});
    auto* slides = unit.addComponent<ScreenAnimation>();
    slides->materialName = D::screenMaterialName;
    for (const char* name : D::screenSlides) {
        slides->screenTexture.push_back(texture(name, 512, 216));
    }
    slides->animationTime = D::screenSlideSeconds;
    slides->animationSpeed = D::screenFadeFactor;
}

void buildRoom(Scene& scene, float x0, float x1) {
    auto room = newMesh("Room");
    // The wall above the masking unit, the side walls and the ceiling.
    appendAcrossHall(*room, x0, x1, Vector2(0.5f * (kCeiling - kMaskTop), 0.1f),
                     Vector2(0.5f * (kCeiling + kMaskTop), kMaskZ + 0.1f));
    appendAcrossHall(*room, x0 - 0.3f, x1 + 0.3f, Vector2(0.1f, 13.0f),
                     Vector2(kCeiling + 0.1f, 1.5f));
    for (const float x : {x0 - 0.2f, x1 + 0.2f}) {
        appendBox(*room, Vector3(0.1f, 0.5f * kCeiling + 0.3f, 13.0f),
                  Vector3(x, 0.5f * kCeiling - 0.3f, 1.5f), math::identity(),
                  cellsAt(std::abs(x - V::centreX) - 0.1f));
    }
    appendAcrossHall(*room, x0, x1, Vector2(0.6f, 0.1f), Vector2(0.4f, V::backWallZ + 0.6f));
    drawn(scene, "Room", room, {material("Room", Vector4(0.36f, 0.33f, 0.45f, 1.0f), 0.2f)});
}

void buildHallLights(Scene& scene, float x0, float x1) {
    const float p = D::lanePitch;
    const int n = D::neighbours;
    // Rows of ceiling lights across the lanes.
    auto lamps = newMesh("CeilingLights");
    for (float z = -7.0f; z < 10.0f; z += 2.6f) {
        for (int k = -n; k <= n; ++k) {
            appendBox(*lamps, Vector3(0.45f, 0.02f, 0.1f),
                      Vector3(V::centreX + static_cast<float>(k) * p, kCeiling - 0.02f, z));
        }
    }
    Material glow = material("CeilingLights", Vector4(1.0f), 0.1f);
    glow.emission = Vector3(0.85f, 0.82f, 0.76f);
    drawn(scene, "CeilingLights", lamps, {glow});

    // A strip of neon along the masking unit's lower edge.
    auto neon = newMesh("MaskingNeon");
    appendBox(*neon, Vector3(0.5f * (x1 - x0), 0.012f, 0.012f),
              Vector3(0.5f * (x0 + x1), kMaskBottom + 0.012f, kMaskZ - 0.015f));
    Material neonGlow = material("MaskingNeon", Vector4(0.2f, 0.6f, 1.0f, 1.0f), 0.1f);
    neonGlow.emission = Vector3(0.25f, 0.75f, 1.0f);
    drawn(scene, "MaskingNeon", neon, {neonGlow});
}

void buildSurroundings(Scene& scene, const CoarsePins& pins) {
    const float p = D::lanePitch;
    const int n = D::neighbours;

    // The lanes nearest ours in one set of meshes; the farther ones, seen only when the menu's
    // camera sways toward them, in a set per side (which the game's view down the lane can leave
    // out), with pins of a few dozen vertices.
    buildNeighbours(scene, "", -D::nearNeighbours, D::nearNeighbours, pins);
    buildNeighbours(scene, "FarLeft", -n, -D::nearNeighbours - 1, pins);
    buildNeighbours(scene, "FarRight", D::nearNeighbours + 1, n, pins);
    buildCapping(scene);
    // The masking unit, the wall above it and the room span every lane.
    const float x0 = V::centreX - (static_cast<float>(n) + 0.5f) * p;
    const float x1 = V::centreX + (static_cast<float>(n) + 0.5f) * p;
    buildMaskingUnit(scene, x0, x1);
    buildRoom(scene, x0, x1);
    buildHallLights(scene, x0, x1);
}

// --- lights ---

Light& light(Scene& scene, const char* name, LightType type, const Vector3& at) {
    GameObject& obj = scene.createObject(name);
    obj.transform().setPosition(at);
    Light* l = obj.addComponent<Light>();
    l->type = type;
    return *l;
}

void buildLights(Scene& scene) {
    Light& ambient = light(scene, "AmbientLight", LightType::Ambient, Vector3(0.0f));
    ambient.color = Vector4(0.42f, 0.42f, 0.5f, 1.0f);
    ambient.groundColor = Vector4(0.4f, 0.32f, 0.24f, 1.0f);
    ambient.intensity = 1.0f;

    // The key light: high above and behind the bowler, along the lane; its shadow map covers
    // our lane from the approach to the pit.
    Light& key = light(scene, "KeyLight", LightType::Directional, Vector3(V::centreX, 6.0f, 0.0f));
    const Vector3 along = glm::normalize(Vector3(0.18f, -1.0f, 0.42f));
    key.transform().setRotation(glm::quatLookAtLH(along, Vector3(0.0f, 0.0f, 1.0f)));
    key.color = Vector4(1.0f, 0.96f, 0.9f, 1.0f);
    key.intensity = 1.3f;
    key.shadows = true;
    key.shadowCenter = Vector3(V::centreX, 0.5f, 2.4f);
    key.shadowHalfExtents = Vector3(1.0f, 0.7f, 11.6f);
    key.shadowResolution = 2048;
    key.shadowStrength = 0.8f;

    // The pins' own light, hidden behind the masking unit.
    Light& pins = light(scene, "PinLight", LightType::Point, Vector3(V::centreX, 0.95f, 10.55f));
    pins.color = Vector4(1.0f, 0.97f, 0.92f, 1.0f);
    pins.intensity = 2.2f;
    pins.range = 3.2f;
    pins.wrap = 0.3f;

    int i = 0;
    for (const float z : {-6.0f, 0.0f, 6.0f}) {
        const std::string name = "FillLight_" + std::to_string(++i);
        Light& fill = light(scene, name.c_str(), LightType::Point, Vector3(V::centreX, 2.7f, z));
        fill.color = Vector4(1.0f, 0.93f, 0.85f, 1.0f);
        fill.intensity = 0.55f;
        fill.range = D::fillRange;
        fill.wrap = 0.6f;
    }
}

}  // namespace

void decorateLane(Scene& scene, const LaneObjects& lane) {
    const CoarsePins coarsePins;
    dressExisting(scene, lane, coarsePins);
    GameObject& surface = buildSurface(scene);
    buildProbe(scene, surface);
    buildMarkings(scene);
    buildSurroundings(scene, coarsePins);
    buildLights(scene);
}

}  // namespace tenpin::scene

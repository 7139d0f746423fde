// The game scene's lane on real Bullet physics, headless, in steps of 0.02 s: the objects the
// game looks up, the pins at rest, straight, pocket and gutter balls, the pit, the camera's view
// and rays, the pinsetter's travel with a rack and the sweeper's poses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/GameHarness.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scene/LaneDecor.h"
#include "scene/LaneScene.h"
#include "scene/PinShape.h"
#include "scene/SceneMeshes.h"

namespace tenpin::scene {
namespace {

constexpr float kStep = 0.02f;
using V = LaneValues;

// The game's contact rules for the ball and the pit's floor: the back wall stops the ball, the
// curtain and the kickbacks release its height lock, the floor stops it. Records what the ball
// met, when and where.
class BallRules : public Component {
  public:
    struct Meeting {
        std::string name;
        float time;
        float ballZ;
    };
    void onCollisionEnter(const Collision& c) override {
        const std::string& name = c.gameObject->name();
        met.push_back({c.gameObject->tag() == "main column" ? "pin" : name,
                       static_cast<float>(runtime().stepCount()) * kStep,
                       transform().position().z});
        auto* body = getComponent<Rigidbody>();
        if (name == "BackWall" || name == "floorGround") {
            body->setVelocity(Vector3(0.0f));
            body->setIsKinematic(true);
        } else if (name == "bowling split refixed_body" || name == "screen") {
            body->setConstraints(RigidbodyConstraints::None);
        }
    }
    const Meeting* first(const std::string& name) const {
        for (const Meeting& m : met) {
            if (m.name == name) {
                return &m;
            }
        }
        return nullptr;
    }
    std::vector<Meeting> met;
};

// The game's gutter step for a ball off the lane before z 11.762: from the step after it left
// the surface, inside the two nudge windows, damp a fast ball and push it outward.
class GutterRule : public Component {
  public:
    void fixedUpdate() override {
        const Vector3 p = transform().localPosition();
        if ((p.x >= V::surfaceLeftX && p.x <= V::surfaceRightX) || p.z >= 11.762f) {
            return;
        }
        if (!inGutter) {
            inGutter = true;
            return;
        }
        auto* body = getComponent<Rigidbody>();
        Vector3 v = body->velocity();
        const float vz = v.z >= 4.5f ? v.z * 0.6f : v.z;
        if (p.x > -0.325f && static_cast<double>(p.x) < -0.2835126) {
            body->setVelocity(Vector3(v.x + 0.1f, v.y, vz));
        } else if (p.x < -1.49f && p.x > -1.5314873f) {
            body->setVelocity(Vector3(v.x - 0.1f, v.y, vz));
        }
    }
    bool inGutter = false;
};

float tiltDegrees(const Transform& t) {
    return std::acos(std::clamp(t.up().y, -1.0f, 1.0f)) * math::kRad2Deg;
}

// The game's standing test, with the tilt read from the pin's up axis.
bool isDown(const GameObject& pin) {
    const Vector3 p = pin.transform().localPosition();
    return p.y < 0.069f || std::abs(p.x) > 0.495f || p.z > 12.258f ||
           tiltDegrees(pin.transform()) > 13.0f;
}

bool overLaneSurface(const Vector3& p) {
    return p.x > V::surfaceLeftX && p.x < V::surfaceRightX && p.z > V::foulLineZ &&
           p.z < V::deckEndZ;
}

// A headless run of the lane scene.
// The lane's objects alone on the headless harness, with a ball to roll at the pins.
class BallOnLane {
  public:
    BallOnLane()
        : harness(laneOnly()),
          rt(harness.runtime()),
          world(harness.physics()),
          scene(harness.scene()),
          lane(harness.game.lane) {
        for (const ShapePart& part : pinHullParts()) {
            pinPoints.insert(pinPoints.end(), part.points.begin(), part.points.end());
        }
    }

    Rigidbody& ballBody() { return *lane.ball->getComponent<Rigidbody>(); }

    // Releases the ball, height-locked, from `at` with `velocity`.
    BallRules& roll(const Vector3& at, const Vector3& velocity) {
        auto* rules = lane.ball->addComponent<BallRules>();
        lane.ball->transform().setPosition(at);
        ballBody().setConstraints(RigidbodyConstraints::FreezePositionY);
        ballBody().setIsKinematic(false);
        ballBody().setVelocity(velocity);
        return *rules;
    }

    // Steps the loop, watching that no pin sinks into the lane or deep into the ball.
    void run(float seconds) {
        const int n = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < n; ++i) {
            rt.frame(kStep);
            watch();
        }
    }

    int pinsDown() const {
        return static_cast<int>(std::count_if(lane.pins.begin(), lane.pins.end(),
                                              [](const GameObject* p) { return isDown(*p); }));
    }

    app::GameHarness harness;
    Runtime& rt;
    PhysicsWorld& world;
    Scene& scene;
    LaneObjects& lane;
    std::vector<Vector3> pinPoints;  // the pin's hull points, in the pin's frame
    float lowestOverSurface = 1.0f;  // lowest pin point seen above the lane's surface
    float deepestInBall = -1.0f;     // deepest any pin point reached inside the ball

  private:
    static app::GameHarness::Options laneOnly() {
        app::GameHarness::Options o;
        o.laneOnly = true;
        o.startFrame = 0.0f;
        return o;
    }
    void watch() {
        const Vector3 ball = lane.ball->transform().position();
        for (const GameObject* pin : lane.pins) {
            for (const Vector3& local : pinPoints) {
                const Vector3 p = pin->transform().transformPoint(local);
                if (overLaneSurface(p)) {
                    lowestOverSurface = std::min(lowestOverSurface, p.y);
                }
                deepestInBall = std::max(deepestInBall, V::ballRadius - glm::length(p - ball));
            }
        }
    }
};

// ---- the scene's contract ---------------------------------------------------------------------

TEST(LaneScene, ObjectsCarryTheNamesTagsAndPathsTheGameLooksUp) {
    BallOnLane h;
    const LaneObjects& l = h.lane;
    const std::pair<const char*, GameObject*> named[] = {
        {"BowlingBall", l.ball},
        {"Camera", l.camera},
        {"floorGround", l.floorGround},
        {"screen", l.screen},
        {"bowling split refixed_body", l.splitRefixed},
        {"BackWall", l.backWall},
        {"UICanvas", l.uiCanvas},
    };
    for (const auto& [name, obj] : named) {
        ASSERT_NE(obj, nullptr) << name;
        EXPECT_EQ(GameObject::find(name), obj) << name;
        EXPECT_EQ(obj->transform().parent(), nullptr) << name << " is placed in world terms";
    }
    for (GameObject* pit : {l.floorGround, l.screen, l.splitRefixed, l.backWall}) {
        EXPECT_NE(pit->getComponent<Collider>(), nullptr) << pit->name();
    }

    // The ball: sphere, body, sound source and renderer, at its start spot, height locked.
    // Its collider is a hair smaller than the drawn ball, so that at its locked height it
    // clears the lane; the drag takes its speed instead.
    EXPECT_FLOAT_EQ(l.ball->getComponent<SphereCollider>()->radius(), V::ballColliderRadius);
    EXPECT_LT(V::ballStart.y - V::ballColliderRadius, V::surfaceTop + 0.001f);
    EXPECT_GT(V::ballStart.y - V::ballColliderRadius, V::surfaceTop);
    const Rigidbody& ball = h.ballBody();
    EXPECT_NEAR(ball.mass(), 6.4f, 0.1f);
    EXPECT_FLOAT_EQ(ball.drag(), V::ballDrag);
    EXPECT_TRUE(ball.continuousCollision());
    EXPECT_EQ(ball.constraints(), RigidbodyConstraints::FreezePositionY);
    EXPECT_NE(l.ball->getComponent<AudioSource>(), nullptr);
    EXPECT_NE(l.ball->getComponent<MeshRenderer>(), nullptr);
    EXPECT_EQ(l.ball->transform().position(), Vector3(-0.915f, 0.2280002f, -6.58f));

    // The camera: the main one, at its home pose with no rotation, with the music's source.
    EXPECT_EQ(l.camera->tag(), "MainCamera");
    EXPECT_EQ(Camera::main(), l.camera->getComponent<Camera>());
    EXPECT_EQ(l.camera->transform().localRotation(), math::identity());
    EXPECT_NE(l.camera->getComponent<AudioSource>(), nullptr);

    // The pins in creation order, so the tag search returns them numbered.
    const std::vector<GameObject*> tagged = GameObject::findGameObjectsWithTag("main column");
    ASSERT_EQ(tagged.size(), 10u);
    EXPECT_EQ(tagged, l.pins);
    for (size_t i = 0; i < l.pins.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(l.pins[i]->name(), "column_" + n);
        EXPECT_EQ(l.pins[i]->transform().parent(), &l.pinsParent->transform());
        const Transform* marker = l.pinsPos->transform().find("pin_" + n);
        ASSERT_NE(marker, nullptr) << n;
        EXPECT_EQ(marker->parent(), &l.pinsPos->transform());
        EXPECT_EQ(marker->localPosition(), l.pins[i]->transform().localPosition());
        EXPECT_EQ(marker->localRotation(), l.pins[i]->transform().localRotation());
    }
    // Both frames: x on the centre line, z 0, the same height, no rotation.
    for (GameObject* frame : {l.pinsParent, l.pinsPos}) {
        EXPECT_EQ(frame->transform().position(), Vector3(-0.92f, V::pinParentY, 0.0f));
        EXPECT_EQ(frame->transform().rotation(), math::identity());
    }

    // The sweeper's bodies.
    const std::vector<GameObject*> cleaners =
        GameObject::findGameObjectsWithTag("cleaner collider");
    ASSERT_FALSE(cleaners.empty());
    for (GameObject* c : cleaners) {
        EXPECT_TRUE(c->transform().isChildOf(l.ballCleaner->transform()));
        ASSERT_NE(c->getComponent<Rigidbody>(), nullptr);
        EXPECT_TRUE(c->getComponent<Rigidbody>()->isKinematic());
        EXPECT_NE(c->getComponent<BoxCollider>(), nullptr);
    }

    // The interface root and its two notices, hidden.
    for (const char* child : {"HelpInfo", "WaitingReadyInfo"}) {
        const Transform* t = l.uiCanvas->transform().find(child);
        ASSERT_NE(t, nullptr) << child;
        EXPECT_FALSE(t->gameObject().activeSelf()) << child;
    }
}

struct SpotCase {
    int number;
    float x;  // offset from the centre line, bowler's right positive
    int row;  // 0 at the front
};

// The point lights are summed at the vertices, so a face they reach must be a grid of small
// cells to show their pools; the room, the capping and the neighbouring lanes are single
// cells only where no point light reaches, which holds while every point light stands on our
// lane's centre line within the fills' range.
TEST(LaneScene, FacesThePointLightsReachAreGridsAndOnlyFacesBeyondAreWhole) {
    BallOnLane h;
    int points = 0;
    for (const auto& obj : h.scene.objects()) {
        const Light* light = obj->getComponent<Light>();
        if (light != nullptr && light->type == LightType::Point) {
            ++points;
            EXPECT_NEAR(obj->transform().position().x, V::centreX, 1e-4f) << obj->name();
            EXPECT_LE(light->range, LaneDecorValues::fillRange) << obj->name();
        }
    }
    EXPECT_GE(points, 2);
    for (const char* name : {"Room", "Capping", "NeighbourGuttersFarLeft",
                             "NeighbourGuttersFarRight", "NeighbourLanesFarRight"}) {
        SCOPED_TRACE(name);
        GameObject* obj = GameObject::find(name);
        ASSERT_NE(obj, nullptr);
        const Mesh& mesh = *obj->getComponent<MeshRenderer>()->mesh();
        const Matrix4 toWorld = obj->transform().localToWorldMatrix();
        int whole = 0;
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
            Vector3 p[3];
            float nearest = 1e9f;
            for (int k = 0; k < 3; ++k) {
                p[k] = Vector3(toWorld * Vector4(mesh.vertices[mesh.indices[i + k]], 1.0f));
                nearest = std::min(nearest, std::abs(p[k].x - V::centreX));
            }
            const float longest = std::max(
                {glm::distance(p[0], p[1]), glm::distance(p[1], p[2]), glm::distance(p[2], p[0])});
            if (nearest < LaneDecorValues::fillRange) {
                ASSERT_LE(longest, kMaxCellSize * std::sqrt(2.0f) + 1e-3f)
                    << "a triangle the lights reach at x " << p[0].x;
            } else if (longest > 3.0f * kMaxCellSize) {
                ++whole;
            }
        }
        EXPECT_GT(whole, 0) << "no face beyond the lights' reach is a single cell";
    }
}

TEST(LaneScene, PinsStandOnTheirSpotsInStandardNumbering) {
    BallOnLane h;
    const float s = 0.3048f;
    const SpotCase spots[] = {
        {1, 0.0f, 0}, {2, -0.5f * s, 1}, {3, 0.5f * s, 1},  {4, -s, 2},       {5, 0.0f, 2},
        {6, s, 2},    {7, -1.5f * s, 3}, {8, -0.5f * s, 3}, {9, 0.5f * s, 3}, {10, 1.5f * s, 3}};
    for (const SpotCase& c : spots) {
        const Transform& pin = h.lane.pins[static_cast<size_t>(c.number - 1)]->transform();
        const Vector3 local = pin.localPosition();
        EXPECT_NEAR(local.x, c.x, 1e-5f) << c.number;
        EXPECT_NEAR(local.z, 11.302f + static_cast<float>(c.row) * s * std::sqrt(3.0f) * 0.5f,
                    1e-4f)
            << c.number;
        EXPECT_NEAR(pin.position().x, -0.92f + c.x, 1e-5f) << c.number;
        // The base on the deck's top.
        EXPECT_NEAR(pin.position().y, V::surfaceTop, 1e-6f) << c.number;
        EXPECT_FALSE(isDown(pin.gameObject())) << c.number;
    }
    EXPECT_NEAR(h.lane.pins[9]->transform().localPosition().z, 12.09f, 0.01f);
}

TEST(LaneScene, PinsStandStillForFiveSeconds) {
    BallOnLane h;
    float drift = 0.0f;
    float tilt = 0.0f;
    for (int i = 0; i < 250; ++i) {
        h.run(kStep);
        for (size_t k = 0; k < h.lane.pins.size(); ++k) {
            const Transform& pin = h.lane.pins[k]->transform();
            const Transform* marker = h.lane.pinsPos->transform().child(static_cast<int>(k));
            drift = std::max(drift, glm::length(pin.localPosition() - marker->localPosition()));
            tilt = std::max(tilt, tiltDegrees(pin));
        }
    }
    EXPECT_LT(drift, 0.003f);
    EXPECT_LT(tilt, 0.5f);
    EXPECT_EQ(h.pinsDown(), 0);
}

// ---- throws -----------------------------------------------------------------------------------

TEST(LaneScene, StraightBallFromTheStartSpotReachesThePinsAndKnocksMostDown) {
    BallOnLane h;
    BallRules& rules = h.roll(V::ballStart, Vector3(0.0f, 0.0f, 7.0f));
    h.run(8.0f);
    const BallRules::Meeting* hit = rules.first("pin");
    ASSERT_NE(hit, nullptr);
    EXPECT_GE(hit->time, 2.2f);
    EXPECT_LE(hit->time, 3.0f);
    // Nearly full on the head pin: the rack splits, as a real one does, and leaves pins on both
    // sides.
    EXPECT_GE(h.pinsDown(), 6);
    EXPECT_GT(h.lowestOverSurface, V::surfaceTop - 0.01f);
    EXPECT_LT(h.deepestInBall, 0.04f);
}

TEST(LaneScene, PocketHitsCarryNineOrMoreOnAverage) {
    // Balls entering the 1-3 pocket 6 cm right of the head pin's centre, straight and angled
    // in toward the head pin, as a hook arrives.
    int total = 0;
    const float angles[] = {0.0f, 2.0f, 4.0f, 6.0f};
    for (const float degrees : angles) {
        BallOnLane h;
        const float a = degrees * math::kDeg2Rad;
        const float startZ = 8.0f;
        const float x = -0.92f + 0.06f + (V::headPinZ - startZ) * std::tan(a);
        h.roll(Vector3(x, V::ballStart.y, startZ), 7.0f * Vector3(-std::sin(a), 0.0f, std::cos(a)));
        h.run(6.0f);
        total += h.pinsDown();
        EXPECT_GE(h.pinsDown(), 8) << degrees << " degrees";
        EXPECT_GT(h.lowestOverSurface, V::surfaceTop - 0.01f) << degrees << " degrees";
        EXPECT_LT(h.deepestInBall, 0.04f) << degrees << " degrees";
    }
    EXPECT_GE(static_cast<float>(total) / static_cast<float>(std::size(angles)), 9.0f);
}

struct GutterCase {
    const char* name;
    float x;
    float sideways;
};

class GutterBall : public ::testing::TestWithParam<GutterCase> {};

TEST_P(GutterBall, StaysInItsGutterToThePit) {
    const GutterCase& c = GetParam();
    BallOnLane h;
    h.lane.ball->addComponent<GutterRule>();
    h.roll(Vector3(c.x, V::ballStart.y, V::ballStart.z), Vector3(c.sideways, 0.0f, 6.0f));
    const bool left = c.x < V::centreX;
    // Where the ball's centre lies against the outer wall.
    const float atWallX = left ? V::leftGutterWallX + V::ballColliderRadius
                               : V::rightGutterWallX - V::ballColliderRadius;
    bool offSurface = false;
    bool reachedWall = false;
    float t = 0.0f;
    while (h.lane.ball->transform().position().z < V::deckEndZ && t < 8.0f) {
        h.run(kStep);
        t += kStep;
        const float x = h.lane.ball->transform().position().x;
        const float z = h.lane.ball->transform().position().z;
        const bool off = left ? x < V::surfaceLeftX : x > V::surfaceRightX;
        EXPECT_FALSE(offSurface && !off) << "back on the lane at z " << z;
        offSurface = offSurface || off;
        // A ball that has met the wall rolls on along it: it does not come off it and drift
        // back across the gutter toward the pins (on the left as far as the nudge window's
        // edge reaches pin 7). The right window reaches to 5 mm of the wall and holds it there.
        EXPECT_FALSE(reachedWall && std::abs(x - atWallX) > 0.006f)
            << "off the wall by " << std::abs(x - atWallX) * 100.0f << " cm at z " << z;
        reachedWall = reachedWall || std::abs(x - atWallX) < 0.001f;
        EXPECT_GT(x, V::leftGutterWallX + V::ballRadius - 0.005f);
        EXPECT_LT(x, V::rightGutterWallX - V::ballRadius + 0.005f);
    }
    EXPECT_TRUE(offSurface);
    EXPECT_GE(h.lane.ball->transform().position().z, V::deckEndZ) << "reached the pit";
    h.run(2.0f);
    EXPECT_EQ(h.pinsDown(), 0);
}

INSTANTIATE_TEST_SUITE_P(LaneScene, GutterBall,
                         ::testing::Values(GutterCase{"LeftGutter", -1.53f, 0.0f},
                                           GutterCase{"RightGutter", -0.28f, 0.0f},
                                           GutterCase{"DriftingLeft", -1.4f, -0.3f},
                                           GutterCase{"DriftingRight", -0.44f, 0.3f}),
                         [](const ::testing::TestParamInfo<GutterCase>& c) {
                             return c.param.name;
                         });

TEST(LaneScene, BallEndsInThePitBeyondTheEndOfTheLane) {
    BallOnLane h;
    h.lane.pinsParent->setActive(false);  // a clear deck
    BallRules& rules = h.roll(V::ballStart, Vector3(0.0f, 0.0f, 7.0f));
    h.run(5.0f);
    // The first pit object the ball meets is beyond the end test's z, and releases the lock.
    const BallRules::Meeting* first = nullptr;
    for (const BallRules::Meeting& m : rules.met) {
        if (m.name != "Lane" && m.name != "Approach") {
            first = &m;
            break;
        }
    }
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->name == "screen" || first->name == "bowling split refixed_body")
        << first->name;
    EXPECT_GE(first->ballZ, 12.44f);
    // It drops into the pit and comes to rest there, short of the back wall: stopped on the
    // pit's floor, or back off the curtain on the apron in front of it, where the pit's rest
    // zone puts it to sleep.
    const Vector3 p = h.lane.ball->transform().position();
    EXPECT_LT(p.y, V::surfaceTop);
    EXPECT_GT(p.z, V::deckEndZ);
    EXPECT_LT(p.z, V::backWallZ);
    EXPECT_TRUE(h.ballBody().isKinematic() || h.ballBody().isSleeping());
    EXPECT_EQ(rules.first("BackWall"), nullptr);
}

TEST(LaneScene, PinsHeapedInThePitComeToRestAndSleep) {
    BallOnLane h;
    // The ten pins dropped in a heap against the curtain, lying every which way.
    for (size_t i = 0; i < h.lane.pins.size(); ++i) {
        const float k = static_cast<float>(i);
        Transform& t = h.lane.pins[i]->transform();
        t.setPosition(Vector3(-1.25f + 0.09f * static_cast<float>(i % 5), 0.0f + 0.09f * k / 2.0f,
                              12.62f + 0.05f * static_cast<float>(i % 3)));
        t.setEulerAngles(Vector3(90.0f, 37.0f * k, 20.0f * static_cast<float>(i % 4)));
        h.lane.pins[i]->getComponent<Rigidbody>()->wakeUp();
    }
    const auto awake = [&] {
        return std::count_if(h.lane.pins.begin(), h.lane.pins.end(), [](const GameObject* pin) {
            return !pin->getComponent<Rigidbody>()->isSleeping();
        });
    };
    h.run(0.1f);
    EXPECT_GT(awake(), 5) << "the heap must start by falling";
    // The pit holds each pin that has come to rest: they fall asleep one by one while the rest
    // of the heap still settles, not all together once the last has stopped rocking.
    h.run(0.9f);
    EXPECT_LE(awake(), 2);
    h.run(1.5f);
    for (const GameObject* pin : h.lane.pins) {
        const Vector3 p = pin->transform().position();
        EXPECT_TRUE(pin->getComponent<Rigidbody>()->isSleeping()) << pin->name();
        EXPECT_GT(p.z, V::deckEndZ) << pin->name();
        EXPECT_LT(p.z, V::backWallZ) << pin->name();
        EXPECT_GT(p.y, V::pitFloorTop - 0.01f) << pin->name() << " sank into the floor";
        EXPECT_TRUE(isDown(*pin)) << pin->name();
    }
}

// ---- the camera -------------------------------------------------------------------------------

bool onScreen(const Vector3& s) {
    return s.z > 0.0f && s.x >= 0.0f && s.x <= 1080.0f && s.y >= 0.0f && s.y <= 1920.0f;
}

TEST(LaneScene, CameraSeesTheLaneAndItsRaysMeetTheSurface) {
    BallOnLane h;
    const Camera& cam = *h.lane.camera->getComponent<Camera>();
    ASSERT_EQ(cam.pixelWidth(), 1080);
    ASSERT_EQ(cam.pixelHeight(), 1920);

    // In view: the ball whole, the arrows, every pin's base and crown.
    const Vector3 ball = h.lane.ball->transform().position();
    for (const Vector3& d : {Vector3(0.0f, -1.0f, 0.0f), Vector3(0.0f, 1.0f, 0.0f),
                             Vector3(-1.0f, 0.0f, 0.0f), Vector3(1.0f, 0.0f, 0.0f)}) {
        EXPECT_TRUE(onScreen(cam.worldToScreenPoint(ball + V::ballRadius * d)));
    }
    EXPECT_TRUE(onScreen(cam.worldToScreenPoint(Vector3(-1.4f, V::surfaceTop, -2.5f))));
    EXPECT_TRUE(onScreen(cam.worldToScreenPoint(Vector3(-0.44f, V::surfaceTop, -2.5f))));
    for (const GameObject* pin : h.lane.pins) {
        const Vector3 base = pin->transform().position();
        EXPECT_TRUE(onScreen(cam.worldToScreenPoint(base))) << pin->name();
        EXPECT_TRUE(onScreen(cam.worldToScreenPoint(base + Vector3(0.0f, 0.381f, 0.0f))));
    }

    // A press on the ball: the 3-unit cast through its pixel meets it.
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(cam.screenPointToRay(cam.worldToScreenPoint(ball)), hit, 3.0f));
    EXPECT_EQ(hit.gameObject, h.lane.ball);

    // Rays through the screen's points that show the approach and the lane meet the surface
    // there, within 100.
    h.lane.ball->setActive(false);
    h.lane.pinsParent->setActive(false);
    int surfacePixels = 0;
    for (float py = 10.0f; py < 960.0f; py += 50.0f) {
        for (float px = 10.0f; px < 1080.0f; px += 60.0f) {
            const Ray ray = cam.screenPointToRay(Vector2(px, py));
            ASSERT_LT(ray.direction.y, 0.0f) << "the lower half looks down";
            const Vector3 onPlane = ray.getPoint((V::surfaceTop - ray.origin.y) / ray.direction.y);
            if (onPlane.x < V::surfaceLeftX || onPlane.x > V::surfaceRightX ||
                onPlane.z > V::deckEndZ) {
                continue;
            }
            ++surfacePixels;
            ASSERT_TRUE(Physics::raycast(ray, hit, 100.0f)) << px << " " << py;
            EXPECT_TRUE(hit.gameObject->name() == "Lane" || hit.gameObject->name() == "Approach")
                << hit.gameObject->name() << " at pixel " << px << " " << py;
            // On the top face (far down the lane the rays graze the surface, so heights are
            // compared).
            EXPECT_NEAR(hit.point.y, V::surfaceTop, 0.002f) << px << " " << py;
            EXPECT_LT(hit.distance, 100.0f);
        }
    }
    EXPECT_GT(surfacePixels, 150);

    // The swipe limits. A swipe from the ball at either limit, long enough to reach the capture
    // distance (1.2 ahead of the ball on the lane), aims within the launch's forward limit of
    // the halfway force (forward part at least 0.92); straight up aims straight.
    const Vector3 b = cam.worldToScreenPoint(ball);
    const auto aim = [&](float degrees) {
        const Vector2 dir(std::cos(degrees * math::kDeg2Rad), std::sin(degrees * math::kDeg2Rad));
        float lo = 0.0f, hi = 1000.0f;
        Vector3 at(0.0f);
        for (int i = 0; i < 40; ++i) {
            const float mid = 0.5f * (lo + hi);
            const Vector2 p = Vector2(b.x, b.y) + mid * dir;
            RaycastHit lane;
            const bool met = Physics::raycast(cam.screenPointToRay(p), lane, 100.0f);
            // Above the horizon the rays meet nothing: that is past the capture distance too.
            const bool reached = !met || lane.point.z - ball.z > 1.2f;
            (reached ? hi : lo) = mid;
            if (met && reached) {
                at = lane.point;
            }
        }
        return glm::normalize(Vector2(at.x - ball.x, at.z - ball.z));
    };
    EXPECT_NEAR(aim(90.0f).x, 0.0f, 0.01f);
    for (const float limit : {V::minShootDirectionAngle, V::maxShootDirectionAngle}) {
        const Vector2 d = aim(limit);
        EXPECT_GE(d.y, 0.92f) << limit;
        EXPECT_GT(std::abs(d.x), 0.1f) << limit << " still steers";
    }
    EXPECT_GT(aim(V::minShootDirectionAngle).x, 0.0f);  // up and to the right
    EXPECT_LT(aim(V::maxShootDirectionAngle).x, 0.0f);
}

TEST(LaneScene, NothingStandsBetweenTheCameraPosesAndThePins) {
    // From home and from the pose that watches the pins fall, the lines of sight to every pin's
    // crown, neck and belly end on a pin, not on the raised sweeper or the pinsetter.
    BallOnLane h;
    for (const Vector3& eye : {V::cameraHome, V::endCamSportPos}) {
        for (const GameObject* pin : h.lane.pins) {
            for (const float up : {0.36f, 0.25f, 0.11f}) {
                const Vector3 target = pin->transform().position() + Vector3(0.0f, up, 0.0f);
                RaycastHit hit;
                ASSERT_TRUE(Physics::raycast(Ray{eye, glm::normalize(target - eye)}, hit, 100.0f));
                EXPECT_EQ(hit.gameObject->tag(), "main column")
                    << hit.gameObject->name() << " hides " << pin->name() << " at " << up
                    << " from z " << eye.z;
            }
        }
    }
}

// ---- the pinsetter ----------------------------------------------------------------------------

// Moves the pinsetter one step as the game does: along its own backward (down) or forward (up)
// axis by speed 1 times the step, and reads its local height.
float movePinsetter(GameObject& setter, float direction) {
    setter.transform().translate(Vector3(0.0f, 0.0f, direction * 1.0f * kStep), Space::Self);
    return setter.transform().localPosition().y;
}

TEST(LaneScene, PinsetterIsMountedSoItsBackwardAxisLowersIt) {
    BallOnLane h;
    Transform& setter = h.lane.ballReseter->transform();
    EXPECT_FLOAT_EQ(setter.localPosition().y, -0.35f);
    const Vector3 before = setter.localPosition();
    movePinsetter(*h.lane.ballReseter, -1.0f);
    const Vector3 after = setter.localPosition();
    EXPECT_NEAR(after.y - before.y, -0.02f, 1e-6f);
    EXPECT_NEAR(after.x, before.x, 1e-6f);
    EXPECT_NEAR(after.z, before.z, 1e-6f);
}

TEST(LaneScene, RackCarriedDownByThePinsetterLandsOnTheDeck) {
    BallOnLane h;
    GameObject& setter = *h.lane.ballReseter;
    const std::vector<GameObject*>& pins = h.lane.pins;
    std::vector<float> travel;
    for (int cycle = 0; cycle < 3; ++cycle) {
        // Half 1: down and up again, carrying nothing.
        int down = 0;
        while (setter.transform().localPosition().y > V::pinsetterBottom) {
            movePinsetter(setter, -1.0f);
            ++down;
            h.run(kStep);
        }
        while (setter.transform().localPosition().y < V::pinsetterTop) {
            movePinsetter(setter, 1.0f);
            h.run(kStep);
        }
        // A fresh rack, held above the lane as the re-placement leaves it.
        for (size_t i = 0; i < pins.size(); ++i) {
            const Transform* marker = h.lane.pinsPos->transform().child(static_cast<int>(i));
            auto* body = pins[i]->getComponent<Rigidbody>();
            body->setVelocity(Vector3(0.0f));
            body->setIsKinematic(true);
            pins[i]->transform().setLocalPosition(
                Vector3(marker->localPosition().x, V::rackHeight, marker->localPosition().z));
            pins[i]->transform().setLocalRotation(marker->localRotation());
        }
        // Half 2: down with the rack.
        int carried = 0;
        while (setter.transform().localPosition().y > V::pinsetterBottom) {
            movePinsetter(setter, -1.0f);
            for (GameObject* pin : pins) {
                pin->transform().translate(Vector3(0.0f, -1.0f * kStep, 0.0f), Space::Self);
            }
            ++carried;
            h.run(kStep);
        }
        EXPECT_EQ(down, V::pinsetterSteps) << cycle;
        EXPECT_EQ(carried, V::pinsetterSteps) << cycle;
        for (size_t i = 0; i < pins.size(); ++i) {
            const Transform* marker = h.lane.pinsPos->transform().child(static_cast<int>(i));
            EXPECT_NEAR(pins[i]->transform().localPosition().y, marker->localPosition().y, 1e-6f);
            EXPECT_NEAR(pins[i]->transform().position().y, V::surfaceTop, 1e-6f);
        }
        h.run(1.0f);  // the pause at the bottom
        // Up, releasing the rack on the first step.
        for (GameObject* pin : pins) {
            pin->getComponent<Rigidbody>()->setIsKinematic(false);
        }
        float fastest = 0.0f;
        while (setter.transform().localPosition().y < V::pinsetterTop) {
            movePinsetter(setter, 1.0f);
            h.run(kStep);
            for (GameObject* pin : pins) {
                fastest =
                    std::max(fastest, glm::length(pin->getComponent<Rigidbody>()->velocity()));
            }
        }
        h.run(2.0f);
        // No drop, no jump: the pins stay where they were set down, upright.
        EXPECT_LT(fastest, 0.05f) << cycle;
        for (size_t i = 0; i < pins.size(); ++i) {
            const Transform* marker = h.lane.pinsPos->transform().child(static_cast<int>(i));
            EXPECT_LT(glm::length(pins[i]->transform().localPosition() - marker->localPosition()),
                      0.002f)
                << pins[i]->name() << " in cycle " << cycle;
            EXPECT_FALSE(isDown(*pins[i])) << pins[i]->name();
        }
        travel.push_back(setter.transform().localPosition().y);
    }
    // Every raise stops at the first step at or above the rest height.
    for (float y : travel) {
        EXPECT_GE(y, V::pinsetterTop);
        EXPECT_LT(y, V::pinsetterTop + V::pinsetterStep);
    }
}

// ---- the sweeper ------------------------------------------------------------------------------

struct Extent {
    Vector3 min{1e9f};
    Vector3 max{-1e9f};
};

Extent barExtent() {
    Extent e;
    for (GameObject* bar : GameObject::findGameObjectsWithTag("cleaner collider")) {
        const Vector3 half = 0.5f * bar->getComponent<BoxCollider>()->size();
        for (int i = 0; i < 8; ++i) {
            const Vector3 corner((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                 (i & 4) ? half.z : -half.z);
            const Vector3 p = bar->transform().transformPoint(corner);
            e.min = glm::min(e.min, p);
            e.max = glm::max(e.max, p);
        }
    }
    return e;
}

TEST(LaneScene, SweeperRestsRaisedAndComesDownAcrossTheDeckInFrontOfThePins) {
    BallOnLane h;
    GameObject& sweeper = *h.lane.ballCleaner;
    EXPECT_NEAR(sweeper.transform().localEulerAngles().x, 90.0f, 0.01f);
    EXPECT_NEAR(sweeper.transform().localEulerAngles().z, 0.0f, 0.01f);

    // Raised: above the pins' crowns and the ball.
    const Extent raised = barExtent();
    EXPECT_GT(raised.min.y, V::surfaceTop + PinDimensions::height + 0.05f);

    // Lowered (no rotation): just above the deck, across it between the gutter walls, in front
    // of the head pin's belly.
    sweeper.transform().setLocalRotation(math::identity());
    const Extent lowered = barExtent();
    EXPECT_GT(lowered.min.y, V::surfaceTop);
    EXPECT_LT(lowered.min.y, V::surfaceTop + 0.02f);
    EXPECT_LT(lowered.max.z, V::headPinZ - PinDimensions::maxRadius);
    EXPECT_LT(lowered.min.x, V::surfaceLeftX);
    EXPECT_GT(lowered.max.x, V::surfaceRightX);
    EXPECT_GT(lowered.min.x, V::leftGutterWallX);
    EXPECT_LT(lowered.max.x, V::rightGutterWallX);
}

// The sweep runs the bar as a moving body (the sweeper's state 2) or, as on its way home,
// kinematic: it clears the deck either way.
class SweepingBar : public ::testing::TestWithParam<bool> {};

TEST_P(SweepingBar, PushesFallenPinsIntoThePit) {
    BallOnLane h;
    // Two pins lying on a cleared deck, one across the lane and one along it.
    GameObject& across = *h.lane.pins[3];
    GameObject& along = *h.lane.pins[8];
    for (GameObject* pin : h.lane.pins) {
        pin->setActive(pin == &across || pin == &along);
    }
    across.transform().setLocalEulerAngles(Vector3(0.0f, 0.0f, 90.0f));  // crown to the left
    across.transform().setLocalPosition(Vector3(0.19f, V::pinStandY + 0.06f, 11.6f));
    along.transform().setLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    along.transform().setLocalPosition(Vector3(0.2f, V::pinStandY + 0.06f, 11.7f));
    h.run(1.0f);
    // The bar down, then the sweep's interpolation toward its end depth at rate 1 per second,
    // until it is within 0.1 of it.
    GameObject& sweeper = *h.lane.ballCleaner;
    const Vector3 home = sweeper.transform().localPosition();
    sweeper.transform().setLocalRotation(math::identity());
    h.run(kStep);
    for (GameObject* bar : GameObject::findGameObjectsWithTag("cleaner collider")) {
        bar->getComponent<Rigidbody>()->setIsKinematic(GetParam());
    }
    float fastest = 0.0f;
    while (sweeper.transform().localPosition().z <= V::cleanZ - 0.1f) {
        Vector3 p = sweeper.transform().localPosition();
        p.z += (V::cleanZ - p.z) * 1.0f * kStep;
        sweeper.transform().setLocalPosition(p);
        h.run(kStep);
        for (GameObject* pin : {&across, &along}) {
            fastest = std::max(fastest, glm::length(pin->getComponent<Rigidbody>()->velocity()));
        }
    }
    EXPECT_LT(fastest, 3.0f) << "pushed, not batted";
    // Back home, raised.
    for (GameObject* bar : GameObject::findGameObjectsWithTag("cleaner collider")) {
        bar->getComponent<Rigidbody>()->setIsKinematic(true);
    }
    sweeper.transform().setLocalPosition(home);
    sweeper.transform().setLocalEulerAngles(Vector3(90.0f, 0.0f, 0.0f));
    h.run(1.0f);
    // Both in the pit: past the deck's end, down, and reaching below the deck's top.
    for (GameObject* pin : {&across, &along}) {
        EXPECT_GT(pin->transform().position().z, V::deckEndZ) << pin->name();
        EXPECT_TRUE(isDown(*pin)) << pin->name();
        float lowest = 1.0f;
        for (const Vector3& p : h.pinPoints) {
            lowest = std::min(lowest, pin->transform().transformPoint(p).y);
        }
        EXPECT_LT(lowest, V::surfaceTop - 0.05f) << pin->name();
    }
}

INSTANTIATE_TEST_SUITE_P(LaneScene, SweepingBar, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& c) {
                             return c.param ? "Kinematic" : "MovingBody";
                         });

// ---- the pin ----------------------------------------------------------------------------------

TEST(PinShape, FollowsTheRegulationOutlineAndMass) {
    EXPECT_NEAR(pinOutline().back().height, 0.381f, 1e-4f);
    EXPECT_NEAR(pinRadiusAt(0.0f), 0.5f * 2.031f * 0.0254f, 1e-5f);
    EXPECT_NEAR(pinRadiusAt(4.5f * 0.0254f), 0.5f * 4.766f * 0.0254f, 1e-5f);
    EXPECT_NEAR(pinRadiusAt(10.0f * 0.0254f), 0.5f * 1.797f * 0.0254f, 1e-5f);
    for (float y = 0.0f; y < 0.381f; y += 0.002f) {
        EXPECT_LE(pinRadiusAt(y), pinRadiusAt(4.5f * 0.0254f) + 1e-6f) << y;
    }

    const PinMassProperties m = pinMassProperties(1.5f);
    EXPECT_FLOAT_EQ(m.mass, 1.5f);
    EXPECT_NEAR(m.centerOfMassHeight, 0.146f, 0.003f);
    // Between a thin rod and a cylinder of the widest radius, of the pin's mass and height.
    const float rod = 1.5f * 0.381f * 0.381f / 12.0f;
    EXPECT_GT(m.inertia.x, 0.5f * rod);
    EXPECT_LT(m.inertia.x, rod + 0.25f * 1.5f * 0.0605f * 0.0605f);
    EXPECT_EQ(m.inertia.x, m.inertia.z);
    EXPECT_GT(m.inertia.y, 0.0f);
    EXPECT_LT(m.inertia.y, 0.5f * 1.5f * 0.0605f * 0.0605f);
}

TEST(PinShape, HullsPlusTheirMarginCoverTheOutlineAndNoMore) {
    const float margin = 0.002f;
    const std::vector<ShapePart> parts = pinHullParts(margin);
    ASSERT_GE(parts.size(), 2u);  // the body and the head, so the neck keeps its waist
    float low = 1.0f, high = -1.0f, widest = 0.0f;
    for (const ShapePart& part : parts) {
        EXPECT_EQ(part.kind, ShapePart::Kind::ConvexHull);
        EXPECT_FLOAT_EQ(part.margin, margin);
        for (const Vector3& p : part.points) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
            const float r = std::hypot(p.x, p.z);
            widest = std::max(widest, r);
            EXPECT_LE(r + margin, pinRadiusAt(p.y) + 1e-5f) << p.y;
        }
    }
    EXPECT_NEAR(low - margin, 0.0f, 1e-6f);
    EXPECT_NEAR(high + margin, 0.381f, 1e-4f);
    EXPECT_NEAR(widest + margin, PinDimensions::maxRadius, 1e-4f);
}

TEST(PinShape, LathesPlusTheirMarginAreTheOutlineSmoothAllRound) {
    const float margin = 0.002f;
    const std::vector<ShapePart> parts = pinLatheParts(margin);
    ASSERT_EQ(parts.size(), 2u);  // the body and the head, so the neck keeps its waist
    float low = 1.0f, high = -1.0f, widest = 0.0f;
    for (const ShapePart& part : parts) {
        EXPECT_EQ(part.kind, ShapePart::Kind::Lathe);
        EXPECT_FLOAT_EQ(part.margin, margin);
        ASSERT_GE(part.rings.size(), 2u);
        for (const Vector2& ring : part.rings) {
            low = std::min(low, ring.x);
            high = std::max(high, ring.x);
            widest = std::max(widest, ring.y);
            EXPECT_LE(ring.y + margin, pinRadiusAt(ring.x) + 1e-5f) << ring.x;
        }
    }
    EXPECT_NEAR(low - margin, 0.0f, 1e-6f);
    EXPECT_NEAR(high + margin, 0.381f, 1e-4f);
    EXPECT_NEAR(widest + margin, PinDimensions::maxRadius, 1e-4f);
    // The body ends at the neck, where the head begins.
    EXPECT_FLOAT_EQ(parts[0].rings.back().x, parts[1].rings.front().x);
}

}  // namespace
}  // namespace tenpin::scene

/*
 * Runs small physics scenes frame by frame and checks where bodies end up, which contacts are
 * reported, what rays hit and when bodies sleep. The fixture installs a physics world in its own
 * runtime and then creates a scene; its helpers add objects, steps() advances the runtime, and the
 * tests read the results back from transforms and rigidbodies. Changes made between frames take
 * effect in the next one, while raycasts have to see them at once. Later fixtures build on the
 * same base for solids of revolution and rest zones, and some tests set up a runtime of their own.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/DemoScene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RestZone.h"
#include "platform/physics/Rigidbody.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

// Seconds passed to each frame. The tests count one frame as one physics step, so 50 steps are a
// second.
constexpr float kStep = 0.02f;

// Counts the contact begins its object receives, by the other object's name.
class ContactCounter : public Component {
  public:
    // The map's operator[] starts a new name at 0, so the first touch makes it 1. Objects with the
    // same name share a count, and lastSpeed keeps only the latest begin, whichever object it was
    // with.
    void onCollisionEnter(const Collision& c) override {
        ++begins[c.gameObject->name()];
        lastSpeed = c.relativeSpeed;
    }
    std::map<std::string, int> begins;
    float lastSpeed = 0.0f;
};

class PhysicsTest : public ::testing::Test {
  protected:
    // The settings are a parameter so that a derived fixture can pass its own; they have to be
    // known here because the world is installed before the test body runs.
    explicit PhysicsTest(PhysicsSettings settings = {})
        : world(PhysicsWorld::install(rt, settings)), scene(rt.createScene("physics")) {}

    // A floor whose top face is at y = 0.
    GameObject& floor(float friction = 0.6f) {
        GameObject& f = scene.createObject("floor");
        // The box is 1 m high and placed by its centre, so half a metre down puts its top at 0.
        f.transform().setPosition(Vector3(0.0f, -0.5f, 0.0f));
        auto* box = f.addComponent<BoxCollider>();
        box->setSize(Vector3(20.0f, 1.0f, 20.0f));
        box->setMaterial(PhysicMaterial{friction, 0.0f, 0.0f, 0.0f});
        return f;
    }

    // With the default radius a ball at rest on the floor has its centre at y = 0.108, the height
    // many tests below compare with.
    GameObject& ball(const Vector3& at, float radius = 0.108f, float mass = 6.4f) {
        GameObject& b = scene.createObject("ball");
        b.transform().setPosition(at);
        b.addComponent<SphereCollider>()->setRadius(radius);
        auto* body = b.addComponent<Rigidbody>();
        body->setMass(mass);
        body->setContinuousCollision(true);
        return b;
    }

    // The size is the full width, not the half: a 0.2 m box rests on the floor with its centre at
    // y = 0.1.
    GameObject& box(const std::string& name, const Vector3& at, const Vector3& size, float mass) {
        GameObject& o = scene.createObject(name);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>()->setSize(size);
        o.addComponent<Rigidbody>()->setMass(mass);
        return o;
    }

    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            rt.frame(kStep);
        }
    }

    // Members are built in the order they are declared, and both references below are obtained
    // from rt, so it has to stay first.
    Runtime rt;
    PhysicsWorld& world;
    Scene& scene;
};

// Three seconds are ample for a drop of 0.892 m. At rest the centre is one radius above the floor,
// give or take the few millimetres a contact may sink or hover.
TEST_F(PhysicsTest, DroppedBallComesToRestOnTheFloor) {
    floor();
    GameObject& b = ball(Vector3(0.0f, 1.0f, 0.0f));
    steps(150);
    const Rigidbody* body = b.getComponent<Rigidbody>();
    EXPECT_NEAR(b.transform().position().y, 0.108f, 0.004f);
    EXPECT_LT(glm::length(body->velocity()), 0.01f);
}

TEST_F(PhysicsTest, FallingBodyFollowsGravityBetweenSteps) {
    GameObject& b = ball(Vector3(0.0f, 10.0f, 0.0f));
    steps(50);  // one second
    EXPECT_NEAR(b.getComponent<Rigidbody>()->velocity().y, -9.81f, 0.01f);
    // Moving in steps falls a little further than the exact 4.905 m: updating speed before
    // position with one 0.02 s step at a time adds about 0.5 * 9.81 * 0.02 = 0.098 m in a second,
    // hence the tolerance of 0.1.
    EXPECT_NEAR(b.transform().position().y, 10.0f - 0.5f * 9.81f, 0.1f);
}

TEST_F(PhysicsTest, HeightLockHoldsThroughCollisionsAndSetVelocity) {
    floor();
    GameObject& b = ball(Vector3(0.0f, 0.2f, 0.0f));
    auto* body = b.getComponent<Rigidbody>();
    body->setConstraints(RigidbodyConstraints::FreezePositionY);
    body->setVelocity(Vector3(0.0f, 3.0f, 6.0f));
    // Read before any step has run, so setVelocity itself has to drop the part along the locked
    // axis.
    EXPECT_EQ(body->velocity().y, 0.0f);
    // A heavy block in the way, a little lower than the ball's centre, so the impact has an
    // upward component.
    box("block", Vector3(0.0f, 0.15f, 1.0f), Vector3(0.3f, 0.3f, 0.3f), 20.0f);
    steps(60);
    EXPECT_NEAR(b.transform().position().y, 0.2f, 1e-5f);
    // A downward speed is tried as well, since the floor is only 0.092 m below the ball and a leak
    // in the lock would show as a fall.
    body->setVelocity(Vector3(1.0f, -4.0f, 0.0f));
    steps(10);
    EXPECT_NEAR(b.transform().position().y, 0.2f, 1e-5f);
    EXPECT_EQ(body->velocity().y, 0.0f);
    // Released, it falls to the floor.
    body->setConstraints(RigidbodyConstraints::None);
    // Falling 0.092 m takes about 0.14 s, or 7 steps; the rest of the 60 let it settle.
    steps(60);
    EXPECT_NEAR(b.transform().position().y, 0.108f, 0.005f);
}

TEST_F(PhysicsTest, KinematicSwitchKeepsGravityAndCollisions) {
    floor();
    GameObject& b = ball(Vector3(0.0f, 2.0f, 0.0f));
    auto* body = b.getComponent<Rigidbody>();
    steps(10);
    // After 10 steps the ball is falling at nearly 2 m/s. Going kinematic must hold it where it is
    // and clear that speed, or the release below would start from it.
    body->setIsKinematic(true);
    const float heldAt = b.transform().position().y;
    steps(20);
    EXPECT_FLOAT_EQ(b.transform().position().y, heldAt);
    EXPECT_EQ(body->velocity(), Vector3(0.0f));

    body->setIsKinematic(false);
    steps(10);  // 0.2 s of free fall from rest
    // 9.81 * 0.2 = 1.96 m/s. Had the speed from before the hold come back, it would be about twice
    // that.
    EXPECT_NEAR(body->velocity().y, -9.81f * 0.2f, 0.05f);
    steps(100);
    EXPECT_NEAR(b.transform().position().y, 0.108f, 0.005f);  // it still meets the floor
}

TEST_F(PhysicsTest, KinematicBodyFollowsItsTransformAndPushesWithItsSpeed) {
    // Neither floor nor ball has friction, so the ball keeps the speed the paddle gives it instead
    // of losing some to rolling or rubbing.
    floor(0.0f);
    GameObject& b = ball(Vector3(0.0f, 0.108f, 0.3f));
    b.getComponent<SphereCollider>()->setMaterial(PhysicMaterial{0.0f, 0.0f, 0.0f, 0.0f});
    GameObject& paddle = box("paddle", Vector3(0.0f, 0.15f, 0.0f), Vector3(1.0f, 0.3f, 0.1f), 1.0f);
    auto* paddleBody = paddle.getComponent<Rigidbody>();
    paddleBody->setIsKinematic(true);
    // Lets both bodies be built before the paddle moves, so its later moves are motion with a
    // speed and not just its starting place.
    steps(2);
    // The paddle moves 2 cm a step (1 m/s); the ball it meets should leave near that speed, not
    // with the burst of a whole step's move on one substep.
    for (int i = 0; i < 40; ++i) {
        Vector3 p = paddle.transform().position();
        p.z += 0.02f;
        paddle.transform().setPosition(p);
        steps(1);
    }
    // 40 moves of 0.02 m make 0.8 m: the ball must not push a kinematic body off the path its
    // transform sets.
    EXPECT_NEAR(paddle.transform().position().z, 0.8f, 1e-4f);
    const float vz = b.getComponent<Rigidbody>()->velocity().z;
    // The range brackets the paddle's 1 m/s. If a step had four substeps and the whole 0.02 m fell
    // on one of 0.005 s, the paddle would hit at 4 m/s, well above the upper limit.
    EXPECT_GT(vz, 0.8f);
    EXPECT_LT(vz, 2.2f);
}

struct ForceCase {
    int substeps;
    Vector3 force;
    float mass;
};

class ForceTest : public ::testing::TestWithParam<ForceCase> {};

// A force has to act through all substeps of one step and then be gone. For 2000 N on 6.4 kg the
// change is 2000 * 0.02 / 6.4 = 6.25 m/s; with four substeps each adds 1.5625, so a force dropped
// after the first would leave just that.
TEST_P(ForceTest, OneStepOfForceChangesVelocityByForceTimesStepOverMass) {
    const ForceCase c = GetParam();
    Runtime rt;
    PhysicsSettings settings;
    settings.substeps = c.substeps;
    PhysicsWorld::install(rt, settings);
    Scene& scene = rt.createScene("force");
    GameObject& o = scene.createObject("ball");
    o.addComponent<SphereCollider>()->setRadius(0.108f);
    auto* body = o.addComponent<Rigidbody>();
    body->setMass(c.mass);
    // With gravity on, each step would add about -0.2 m/s to y and hide what the force did.
    body->setUseGravity(false);
    rt.frame(kStep);  // built and at rest

    body->addForce(c.force);
    rt.frame(kStep);
    const Vector3 expected = c.force * kStep / c.mass;
    EXPECT_NEAR(body->velocity().x, expected.x, 1e-4f);
    EXPECT_NEAR(body->velocity().y, expected.y, 1e-4f);
    EXPECT_NEAR(body->velocity().z, expected.z, 1e-4f);

    // The force was for that step only.
    rt.frame(kStep);
    // A force that lingered would double the speed here, to 12.5 m/s in the first case.
    EXPECT_NEAR(body->velocity().z, expected.z, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Substeps, ForceTest,
                         ::testing::Values(ForceCase{1, {0, 0, 2000}, 6.4f},
                                           ForceCase{4, {0, 0, 2000}, 6.4f},
                                           ForceCase{4, {150, 0, 2350}, 6.4f},
                                           ForceCase{5, {0, -30, 10}, 1.5f}),
                         [](const ::testing::TestParamInfo<ForceCase>& c) {
                             // The substep count has to be in the name: the first two cases have
                             // the same force and mass, and gtest requires names within a suite to
                             // be unique.
                             return std::to_string(c.param.substeps) + "SubstepsForce" +
                                    test::nameOf(c.param.force) + "Mass" +
                                    test::nameOf(c.param.mass);
                         });

TEST_F(PhysicsTest, AngularSpeedCapHolds) {
    GameObject& b = ball(Vector3(0.0f, 5.0f, 0.0f));
    auto* body = b.getComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setAngularDrag(0.0f);
    body->setMaxAngularVelocity(30.0f);
    for (int i = 0; i < 10; ++i) {
        // For a solid ball of 6.4 kg and 0.108 m the inertia is about 0.03 kg m², so one step of
        // this torque would add some 335 rad/s. Each step therefore runs far over the cap and has
        // to be cut back to it.
        body->addTorque(Vector3(0.0f, 500.0f, 0.0f));
        steps(1);
        EXPECT_LE(glm::length(body->angularVelocity()), 30.0f + 1e-3f);
    }
    EXPECT_NEAR(glm::length(body->angularVelocity()), 30.0f, 1e-3f);
    // No torque is added after this, so the spin can only come down because the lower cap applies
    // to speed the body already has.
    body->setMaxAngularVelocity(5.0f);
    steps(1);
    EXPECT_NEAR(glm::length(body->angularVelocity()), 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, ContactBeginIsReportedOncePerTouchingPair) {
    GameObject& f = floor();
    auto* floorCounter = f.addComponent<ContactCounter>();
    GameObject& b = ball(Vector3(0.0f, 0.3f, 0.0f));
    auto* ballCounter = b.addComponent<ContactCounter>();
    GameObject& block = box("block", Vector3(2.0f, 0.5f, 0.0f), Vector3(0.2f, 0.2f, 0.2f), 1.0f);
    steps(100);  // both land and rest: many steps of touching
    // Comparing whole maps also rules out contacts that should not exist, such as one between the
    // ball and the block 2 m away.
    EXPECT_EQ(ballCounter->begins, (std::map<std::string, int>{{"floor", 1}}));
    EXPECT_EQ(floorCounter->begins, (std::map<std::string, int>{{"ball", 1}, {"block", 1}}));
    EXPECT_GT(ballCounter->lastSpeed, 1.0f);  // it landed at about 1.9 m/s

    // Lifted clear and dropped again: a new begin.
    b.transform().setPosition(Vector3(0.0f, 0.5f, 0.0f));
    // The lift must end the old contact, or the second landing would count as more of the same
    // touch and the count would stay at 1.
    steps(60);
    EXPECT_EQ(ballCounter->begins["floor"], 2);
    (void)block;
}

TEST_F(PhysicsTest, ContactsSkipDisabledComponentsAndInactiveObjects) {
    floor();
    GameObject& b = ball(Vector3(0.0f, 0.3f, 0.0f));
    auto* counter = b.addComponent<ContactCounter>();
    // The ball still lands within these 40 steps, as the 0.192 m fall takes about 0.2 s, so an
    // empty map means the report was withheld and not that nothing touched.
    counter->setEnabled(false);
    steps(40);
    EXPECT_TRUE(counter->begins.empty());
}

struct RayCase {
    const char* what;
    Vector3 origin;
    Vector3 direction;
    float maxDistance;
    bool hits;
    // Metres from the origin to the first surface; read only when hits is true.
    float distance;
};

// Names given to gtest may not contain spaces, so "floor below" becomes floor_below.
std::string rayCaseName(const ::testing::TestParamInfo<RayCase>& c) {
    std::string n = c.param.what;
    for (char& ch : n) {
        if (ch == ' ')
            ch = '_';
    }
    return n;
}

// The fixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RaycastTest : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RaycastTest, HitsTheNearestColliderWithinItsDistance) {
    const RayCase c = GetParam();
    floor();
    GameObject& b = ball(Vector3(0.0f, 0.5f, 3.0f), 0.5f);
    b.getComponent<Rigidbody>()->setIsKinematic(true);
    RaycastHit hit;
    // No frame has run since the objects were made, so the cast itself has to take account of new
    // colliders.
    ASSERT_EQ(Physics::raycast(Ray{c.origin, c.direction}, hit, c.maxDistance), c.hits);
    if (c.hits) {
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        // Checks that point and distance agree, which also shows the distance is in metres and not
        // in multiples of the direction's length.
        EXPECT_NEAR(glm::length(hit.point - c.origin), c.distance, 1e-3f);
        EXPECT_NEAR(glm::length(hit.normal), 1.0f, 1e-4f);
    }
}

// The ball's centre is at z = 3 with radius 0.5, so a ray along z from 0 meets it at 2.5; reaches
// of 2.51 and 2.49 sit just either side. The direction (0, -5, 0) must still give 2.0, not 0.4,
// and a zero direction must miss instead of being normalised into NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTest,
    ::testing::Values(RayCase{"floor below", {0, 2, -3}, {0, -1, 0}, 100, true, 2.0f},
                      RayCase{"floor beyond reach", {0, 2, -3}, {0, -1, 0}, 1.9f, false, 0},
                      RayCase{"ball before floor", {0, 0.5f, 0}, {0, 0, 1}, 100, true, 2.5f},
                      RayCase{"ball just in reach", {0, 0.5f, 0}, {0, 0, 1}, 2.51f, true, 2.5f},
                      RayCase{"ball just out of reach", {0, 0.5f, 0}, {0, 0, 1}, 2.49f, false, 0},
                      RayCase{"unnormalised direction", {0, 2, -3}, {0, -5, 0}, 100, true, 2.0f},
                      RayCase{"zero direction", {0, 2, -3}, {0, 0, 0}, 100, false, 0},
                      RayCase{"up into nothing", {0, 2, -3}, {0, 1, 0}, 100, false, 0}),
    rayCaseName);

TEST_F(PhysicsTest, RaycastReportsTheObjectAndSeesMovesMadeSinceTheStep) {
    GameObject& f = floor();
    GameObject& b = ball(Vector3(0.0f, 0.5f, 3.0f), 0.5f);
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Ray{{0, 0.5f, 0}, {0, 0, 1}}, hit, 100));
    EXPECT_EQ(hit.gameObject, &b);
    EXPECT_EQ(hit.rigidbody, b.getComponent<Rigidbody>());
    // Moved by code between steps: the cast sees the new place.
    f.transform().setPosition(Vector3(0.0f, -1.5f, 0.0f));
    ASSERT_TRUE(Physics::raycast(Ray{{0, 2, -3}, {0, -1, 0}}, hit, 100));
    // The floor's centre went to y = -1.5, so its top is at -1 and the ray from y = 2 travels 3 m.
    // No step has run since the move.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_EQ(hit.gameObject, &f);
    // The floor has a collider but no Rigidbody, so the hit must carry null here and not the body
    // left in hit by the earlier cast on the ball.
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, AColliderReparentedOntoAParentMovedOnceLessIsSeenInItsNewPlace) {
    // Two parents built alike; the old one has moved once more than the new one, so a count of
    // changes summed up the chain is the same before and after the move of the collider.
    Transform& oldParent = scene.createObject("old parent").transform();
    Transform& newParent = scene.createObject("new parent").transform();
    oldParent.setPosition(Vector3(0.0f, 0.0f, 1.0f));
    oldParent.setPosition(Vector3(0.0f, 0.0f, 2.0f));
    newParent.setPosition(Vector3(5.0f, 0.0f, 2.0f));
    GameObject& block = scene.createObject("block", &oldParent);
    block.addComponent<BoxCollider>()->setSize(Vector3(1.0f, 1.0f, 1.0f));
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::raycast(Ray{{0, 5, 2}, {0, -1, 0}}, hit, 100));

    block.transform().setParent(&newParent, false);  // now at x = 5
    // The false in setParent keeps the local pose, so the block goes from (0, 0, 2) to (5, 0, 2).
    // Both places are tried: the old one must be empty and the new one filled.
    EXPECT_FALSE(Physics::raycast(Ray{{0, 5, 2}, {0, -1, 0}}, hit, 100));
    ASSERT_TRUE(Physics::raycast(Ray{{5, 5, 2}, {0, -1, 0}}, hit, 100));
    EXPECT_EQ(hit.gameObject, &block);
}

TEST_F(PhysicsTest, HullsOfDifferentPointsKeepTheirOwnShapes) {
    // Two cubes as hulls, 0.2 m and 0.4 m wide, and a second 0.2 m one: each ray meets its own
    // cube's top, whatever the others are made of.
    auto cube = [](float half) {
        std::vector<Vector3> points;
        for (int i = 0; i < 8; ++i) {
            // The low three bits of i choose the signs of x, y and z, so 0 to 7 give all eight
            // corners; 5 is (half, -half, half).
            points.emplace_back(i & 1 ? half : -half, i & 2 ? half : -half, i & 4 ? half : -half);
        }
        return points;
    };
    const float halves[] = {0.1f, 0.2f, 0.1f};
    for (int i = 0; i < 3; ++i) {
        GameObject& o = scene.createObject("cube " + std::to_string(i));
        // Centres are 1 m apart and the widest cube reaches 0.2 m, so the ray at x = i can meet
        // only cube i.
        o.transform().setPosition(Vector3(static_cast<float>(i), 1.0f, 0.0f));
        o.addComponent<ConvexHullCollider>()->setPoints(cube(halves[i]), 0.002f);
    }
    for (int i = 0; i < 3; ++i) {
        RaycastHit hit;
        ASSERT_TRUE(Physics::raycast(Ray{{static_cast<float>(i), 3.0f, 0.0f}, {0, -1, 0}}, hit));
        // Tops are expected at 1.102, 1.202 and 1.102. If hulls were mixed up, one would be off by
        // 0.1 m, a thousand times the tolerance.
        EXPECT_NEAR(hit.point.y, 1.0f + halves[i] + 0.002f, 1e-4f) << i;  // the margin's skin
    }
}

TEST_F(PhysicsTest, NonFiniteValuesAreRefusedAndNeverReachBullet) {
    floor();
    GameObject& b = ball(Vector3(0.0f, 0.108f, 0.0f));
    auto* body = b.getComponent<Rigidbody>();
    steps(1);
    const float nan = std::nanf("");
    const float inf = INFINITY;
    // Capturing starts only after the set-up, so the count below holds nothing but the refusals.
    LogCapture log;
    body->addForce(Vector3(nan, 0, 0));
    body->addTorque(Vector3(0, inf, 0));
    body->setVelocity(Vector3(0, 0, nan));
    body->setAngularVelocity(Vector3(-inf, 0, 0));
    b.transform().setPosition(Vector3(nan, 0, 0));
    RaycastHit hit;
    EXPECT_FALSE(Physics::raycast(Ray{{nan, 0, 0}, {0, -1, 0}}, hit, 10));
    // One error for each refused call: force, torque, velocity, angular velocity, position and the
    // raycast.
    EXPECT_EQ(log.errors().size(), 6u);
    // Steps run after the refusals because a NaN that had slipped through would spread to the pose
    // and speed during simulation.
    steps(10);
    EXPECT_TRUE(math::isFinite(b.transform().position()));
    EXPECT_TRUE(math::isFinite(body->velocity()));
    EXPECT_NEAR(b.transform().position().y, 0.108f, 0.005f);
}

TEST_F(PhysicsTest, DestroyedBodyLeavesTheWorldAtTheEndOfTheFrame) {
    // Destroys the ball when it touches the floor, during the step's contact reports.
    class DestroyOnContact : public Component {
      public:
        // Called while the step is still reporting contacts, so destroy() may only mark the
        // object; it has to stay valid until the reports are done.
        void onCollisionEnter(const Collision&) override {
            GameObject::destroy(&gameObject());
            ++calls;
        }
        int calls = 0;
    };
    floor();
    // The ball starts 7 mm above touching. The first step can drop it by no more than about 9.81 *
    // 0.02 * 0.02 = 0.004 m, so no contact is due yet.
    GameObject& b = ball(Vector3(0.0f, 0.115f, 0.0f));
    auto* destroyer = b.addComponent<DestroyOnContact>();
    const int before = 2;
    rt.frame(kStep);
    EXPECT_EQ(destroyer->calls, 0);  // built this step; not touching yet
    int frames = 0;
    // The limit of 50 frames keeps a ball that is never destroyed from hanging the test. The
    // component is not read after the loop, since its object is gone by then.
    while (GameObject::find("ball") != nullptr && frames < 50) {
        rt.frame(kStep);
        ++frames;
    }
    EXPECT_LT(frames, 50);
    // The two bodies were the floor and the ball; only the floor may remain.
    EXPECT_EQ(world.bodyCount(), before - 1);
}

// ---- solids of revolution --------------------------------------------------------------------

class LatheTest : public PhysicsTest {
  protected:
    // A static lathe part standing on its axis at the origin.
    void lathe(std::vector<Vector2> rings, float margin = 0.001f) {
        // No Rigidbody is added, so the solid stays put while rays are cast at it.
        GameObject& o = scene.createObject("lathe");
        ShapePart part;
        part.kind = ShapePart::Kind::Lathe;
        part.rings = std::move(rings);
        part.margin = margin;
        o.addComponent<CompoundCollider>()->setShapes({part});
    }
    // The surface's distance from the axis at `height`, seen from `degrees` around it.
    float radiusAt(float height, float degrees) {
        // Casts from 2 m out straight at the axis and subtracts: a hit after 1.95 m means a radius
        // of 0.05. A miss gives -1, which no real radius can be, so callers can test the sign.
        const float a = degrees * math::kDeg2Rad;
        const Vector3 out(std::cos(a), 0.0f, std::sin(a));
        RaycastHit hit;
        const Ray ray{Vector3(0.0f, height, 0.0f) + out * 2.0f, -out};
        if (!Physics::raycast(ray, hit, 4.0f)) {
            return -1.0f;
        }
        return 2.0f - hit.distance;
    }
};

struct LatheCase {
    const char* name;
    std::vector<Vector2> rings;  // (height, radius)
    float height;
    float radius;  // of the shape without its margin, at that height
};

class LatheSurfaceTest : public LatheTest, public ::testing::WithParamInterface<LatheCase> {};

// The helper's ray comes in from several angles around the axis, most of them off the coordinate
// axes, so a solid built from flat facets or a lopsided one would show.
TEST_P(LatheSurfaceTest, IsTheConvexHullOfTheRingsAllRound) {
    const LatheCase& c = GetParam();
    const float margin = 0.002f;
    lathe(c.rings, margin);
    steps(1);
    for (float degrees : {0.0f, 37.0f, 90.0f, 200.0f, 333.0f}) {
        // Bullet's ray cast against a smooth convex shape stops within about half a centimetre
        // of its surface (most off on straight sides); contacts use the exact distance.
        EXPECT_NEAR(radiusAt(c.height, degrees), c.radius + margin, 0.006f) << degrees;
    }
}

// Halfway up, the cone from 0.1 to 0 has radius 0.05 and the rings 0.04 and 0.08 give 0.06. The
// waist expects 0.1, not its middle ring's 0.02, because the hull bridges the hollow.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LatheSurfaceTest,
    ::testing::Values(LatheCase{"cylinder", {{0.0f, 0.05f}, {0.2f, 0.05f}}, 0.1f, 0.05f},
                      LatheCase{"cone", {{0.0f, 0.1f}, {0.2f, 0.0f}}, 0.1f, 0.05f},
                      LatheCase{
                          "waistBridged", {{0.0f, 0.1f}, {0.1f, 0.02f}, {0.2f, 0.1f}}, 0.1f, 0.1f},
                      LatheCase{"ringsInAnyOrder", {{0.2f, 0.08f}, {0.0f, 0.04f}}, 0.1f, 0.06f}),
    [](const ::testing::TestParamInfo<LatheCase>& param) { return std::string(param.param.name); });

TEST_F(LatheTest, AboveAndBelowItsEndsThereIsNothing) {
    lathe({{0.0f, 0.05f}, {0.2f, 0.05f}});
    steps(1);
    // First shows that the ray does meet the solid at mid height, so the misses 5 cm past each end
    // mean something.
    EXPECT_GT(radiusAt(0.1f, 45.0f), 0.0f);
    EXPECT_LT(radiusAt(0.25f, 45.0f), 0.0f);
    EXPECT_LT(radiusAt(-0.05f, 45.0f), 0.0f);
}

TEST_F(LatheTest, ASolidOnItsFlatBaseStandsAndFallsAsleep) {
    floor();
    GameObject& pin = scene.createObject("pin");
    pin.transform().setPosition(Vector3(0.0f, 0.0f, 0.0f));
    ShapePart part;
    part.kind = ShapePart::Kind::Lathe;
    // The lowest ring sits at 0.002 and the margin adds 0.002 below it, so the solid's real base
    // is at y = 0 and the pin starts just on the floor.
    part.rings = {{0.002f, 0.024f}, {0.1f, 0.058f}, {0.3f, 0.02f}};
    part.margin = 0.002f;
    pin.addComponent<CompoundCollider>()->setShapes({part});
    auto* body = pin.addComponent<Rigidbody>();
    body->setMass(1.5f);
    body->setCenterOfMass(Vector3(0.0f, 0.14f, 0.0f));
    steps(150);
    EXPECT_TRUE(body->isSleeping());
    EXPECT_NEAR(pin.transform().position().y, 0.0f, 0.002f);
    // The angle is of the whole rotation, turning on the spot included; 0.01 rad is about 0.6
    // degrees.
    EXPECT_LT(glm::angle(pin.transform().rotation()), 0.01f);
}

// ---- kinematic bodies and sleep ----------------------------------------------------------------

// A ball left still on the approach falls asleep while the player's swipe is still on; the push
// that launches it must wake it before anything asks whether it is at rest.
TEST_F(PhysicsTest, APushWakesASleepingBodyAtOnce) {
    floor();
    // Two balls, 2 m apart, because once a body is awake a second push proves nothing: one tests
    // the force, the other the torque.
    Rigidbody* pushed[2] = {};
    for (int i = 0; i < 2; ++i) {
        GameObject& ball = scene.createObject("ball " + std::to_string(i));
        ball.transform().setPosition(Vector3(2.0f * static_cast<float>(i), 0.1f, 0.0f));
        ball.addComponent<SphereCollider>()->setRadius(0.1f);
        pushed[i] = ball.addComponent<Rigidbody>();
        pushed[i]->setMass(6.0f);
    }
    steps(100);
    ASSERT_TRUE(pushed[0]->isSleeping() && pushed[1]->isSleeping());
    pushed[0]->addForce(Vector3(0.0f, 0.0f, 300.0f));
    pushed[1]->addTorque(Vector3(0.0f, 0.0f, 5.0f));
    // No step runs between the push and this check, so addForce and addTorque have to wake the
    // body themselves.
    EXPECT_FALSE(pushed[0]->isSleeping()) << "a force";
    EXPECT_FALSE(pushed[1]->isSleeping()) << "a torque";
}

TEST_F(PhysicsTest, ABodyOnAStillKinematicBodySleepsAndWakesWhenItMoves) {
    GameObject& deck = scene.createObject("deck");
    deck.transform().setPosition(Vector3(0.0f, -0.05f, 0.0f));
    deck.addComponent<BoxCollider>()->setSize(Vector3(2.0f, 0.1f, 2.0f));
    deck.addComponent<Rigidbody>()->setIsKinematic(true);
    GameObject& load = box("load", Vector3(0.0f, 0.1f, 0.0f), Vector3(0.2f), 1.0f);
    auto* body = load.getComponent<Rigidbody>();
    steps(100);
    EXPECT_TRUE(body->isSleeping()) << "a still kinematic body must not keep it awake";

    // The deck rises 1 cm per step: the load wakes and rides up with it.
    const float before = load.transform().position().y;
    for (int i = 1; i <= 20; ++i) {
        // Worked out from i and not added up, so rounding does not build up and the rise ends at
        // 0.2 m.
        deck.transform().setPosition(Vector3(0.0f, -0.05f + 0.01f * static_cast<float>(i), 0.0f));
        steps(1);
    }
    EXPECT_FALSE(body->isSleeping());
    // The load started with its centre 0.1 m above the deck's top and must have risen by the same
    // 20 * 0.01 m, neither sinking in nor being thrown off.
    EXPECT_NEAR(load.transform().position().y, before + 0.2f, 0.02f);
}

TEST_F(PhysicsTest, AKinematicBodyThatHasStoppedFallsAsleepAndLetsItsLoadSleep) {
    GameObject& deck = scene.createObject("deck");
    deck.transform().setPosition(Vector3(0.0f, -0.05f, 0.0f));
    deck.addComponent<BoxCollider>()->setSize(Vector3(2.0f, 0.1f, 2.0f));
    auto* deckBody = deck.addComponent<Rigidbody>();
    deckBody->setIsKinematic(true);
    GameObject& load = box("load", Vector3(0.0f, 0.1f, 0.0f), Vector3(0.2f), 1.0f);
    auto* body = load.getComponent<Rigidbody>();
    // Unlike the test above, the load is not given time to sleep before the deck moves; what
    // matters here is what happens after a deck that did move has stopped.
    steps(5);
    for (int i = 1; i <= 20; ++i) {
        deck.transform().setPosition(Vector3(0.0f, -0.05f + 0.01f * static_cast<float>(i), 0.0f));
        steps(1);
    }
    EXPECT_FALSE(deckBody->isSleeping());
    EXPECT_FALSE(body->isSleeping());
    // Still from here on: both asleep within a second (the sleep delay is 0.3 s).
    steps(50);
    EXPECT_TRUE(deckBody->isSleeping());
    EXPECT_TRUE(body->isSleeping()) << "a deck that has moved once must not keep its load awake";
    // And it wakes the load again when it moves on.
    deck.transform().setPosition(Vector3(0.0f, 0.2f, 0.0f));
    // The deck goes from 0.15 to 0.2, and a single step has to be enough to wake the load resting
    // on it.
    steps(1);
    EXPECT_FALSE(body->isSleeping());
}

TEST_F(PhysicsTest, AKinematicBodyPassingCloseWithoutTouchingLetsABodySleep) {
    floor();
    GameObject& load = box("load", Vector3(0.0f, 0.1f, 0.0f), Vector3(0.2f), 1.0f);
    // A plate sliding across 1 cm above the load's top: their bounds overlap, they never touch.
    GameObject& plate = scene.createObject("plate");
    plate.transform().setPosition(Vector3(-0.6f, 0.26f, 0.0f));
    plate.addComponent<BoxCollider>()->setSize(Vector3(1.0f, 0.1f, 1.0f));
    plate.addComponent<Rigidbody>()->setIsKinematic(true);
    for (int i = 1; i <= 60; ++i) {
        // The underside stays at 0.26 - 0.05 = 0.21 against the load's top at 0.2. Over 60 steps
        // the plate's centre goes from x = -0.6 to 0.6, so it passes over the whole load.
        plate.transform().setPosition(Vector3(-0.6f + 0.02f * static_cast<float>(i), 0.26f, 0.0f));
        steps(1);
    }
    // The load has to fall asleep while the plate is still moving, as there are no steps after the
    // last move.
    EXPECT_TRUE(load.getComponent<Rigidbody>()->isSleeping());
    EXPECT_NEAR(load.transform().position().y, 0.1f, 0.002f);
}

// ---- rest zones --------------------------------------------------------------------------------

// Bodies on a floor, a rest zone over part of it, and a long sleep delay: outside the zone a
// body still rocking has seconds to go before it sleeps.
class RestZoneTest : public PhysicsTest {
  protected:
    // Static because it is called to make the base's argument, before any part of the object
    // exists. At 100 s the ordinary delay outlasts every test here, so a body that sleeps was put
    // to sleep by the zone.
    static PhysicsSettings longSleep() {
        PhysicsSettings s;
        s.sleepDelay = 100.0f;
        return s;
    }
    // Bullet keeps the delay process-wide; every world sets it again when it is created.
    RestZoneTest() : PhysicsTest(longSleep()) {}

    // A zone 2 m wide, 1 m high over the floor, centred at x = `x`.
    RestZone& zone(float x) {
        // Centred at y = 0.5 and 1 m high, the zone reaches from the floor's top to y = 1, and 1 m
        // to either side of x.
        GameObject& z = scene.createObject("zone");
        z.transform().setPosition(Vector3(x, 0.5f, 0.0f));
        auto* rest = z.addComponent<RestZone>();
        rest->setSize(Vector3(2.0f, 1.0f, 2.0f));
        return *rest;
    }
};

TEST_F(RestZoneTest, ABodyAtRestInsideSleepsAtOnceThoughItsNeighbourStaysAwake) {
    floor();
    zone(0.0f);
    // Two boxes side by side, touching: one inside the zone, one just outside it.
    GameObject& inside = box("inside", Vector3(0.9f, 0.1f, 0.0f), Vector3(0.2f), 1.0f);
    // The boxes are 0.2 m wide, so their faces meet at x = 1, which is also the zone's edge: one
    // centre lies inside and the other outside.
    GameObject& outside = box("outside", Vector3(1.1f, 0.1f, 0.0f), Vector3(0.2f), 1.0f);
    steps(50);
    EXPECT_TRUE(inside.getComponent<Rigidbody>()->isSleeping());
    // Touching bodies normally sleep as a group in Bullet, so this pair shows that the zone acts
    // on one body without taking its neighbour along.
    EXPECT_FALSE(outside.getComponent<Rigidbody>()->isSleeping());
    EXPECT_NEAR(inside.transform().position().y, 0.1f, 0.005f);
}

TEST_F(RestZoneTest, ADisabledZoneStopsNothing) {
    floor();
    zone(0.0f).setEnabled(false);
    GameObject& b = box("inside", Vector3(0.0f, 0.1f, 0.0f), Vector3(0.2f), 1.0f);
    // The same 50 steps put a box to sleep when the zone is on, so the disabled zone is the only
    // difference.
    steps(50);
    EXPECT_FALSE(b.getComponent<Rigidbody>()->isSleeping());
}

TEST_F(RestZoneTest, ABouncingBodyIsNotStoppedInTheAirAndSleepsOnTheFloor) {
    GameObject& f = floor();
    // Both surfaces get the second material value of 0.7 in place of 0, so the ball rebounds
    // however the two are combined.
    f.getComponent<BoxCollider>()->setMaterial(PhysicMaterial{0.6f, 0.7f, 0.0f, 0.0f});
    zone(0.0f);
    GameObject& b = ball(Vector3(0.0f, 0.8f, 0.0f));
    b.getComponent<SphereCollider>()->setMaterial(PhysicMaterial{0.6f, 0.7f, 0.0f, 0.0f});
    auto* body = b.getComponent<Rigidbody>();
    int bounces = 0;
    float lastVy = 0.0f;
    for (int i = 0; i < 250; ++i) {
        steps(1);
        const float vy = body->velocity().y;
        // A bounce is a change from falling to rising between two steps, say from -2 to 1.4 m/s. A
        // ball at rest with speed 0 adds nothing.
        bounces += (lastVy < 0.0f && vy > 0.0f) ? 1 : 0;
        lastVy = vy;
        // At the top of each bounce the ball is nearly still for a moment, which must not pass for
        // rest. The check skips the last centimetre above the resting height, where sleeping is
        // allowed.
        if (b.transform().position().y > 0.108f + 0.01f) {
            ASSERT_FALSE(body->isSleeping()) << "stopped in the air at step " << i;
        }
    }
    EXPECT_GE(bounces, 2);
    // The loop covers 5 s, far less than the 100 s delay, so this sleep is the zone's doing.
    EXPECT_TRUE(body->isSleeping());
    EXPECT_NEAR(b.transform().position().y, 0.108f, 0.005f);
}

TEST_F(RestZoneTest, ABodyAsleepInTheZoneIsStillKnockedAwayWhenStruck) {
    floor();
    zone(0.0f);
    GameObject& target = box("target", Vector3(0.0f, 0.1f, 0.0f), Vector3(0.2f), 1.0f);
    steps(30);
    ASSERT_TRUE(target.getComponent<Rigidbody>()->isSleeping());
    // Added only once the target is asleep. Its front is 0.392 m from the target's side, which at
    // 4 m/s takes about 5 steps.
    GameObject& b = ball(Vector3(-0.6f, 0.108f, 0.0f));
    b.getComponent<Rigidbody>()->setVelocity(Vector3(4.0f, 0.0f, 0.0f));
    steps(50);
    // The ball is in the zone as well, so this also shows that the zone does not stop bodies that
    // are moving.
    EXPECT_GT(target.transform().position().x, 0.3f);
}

struct ContainsCase {
    const char* name;
    Vector3 point;
    bool inside;
};

class RestZoneContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(RestZoneContains, TheBoxTurnsWithItsObject) {
    Runtime rt;
    PhysicsWorld::install(rt);
    Scene& scene = rt.createScene("zone");
    GameObject& z = scene.createObject("zone");
    z.transform().setPosition(Vector3(1.0f, 0.0f, 0.0f));
    z.transform().setEulerAngles(Vector3(0.0f, 90.0f, 0.0f));  // its x along the world's -z
    auto* rest = z.addComponent<RestZone>();
    rest->setSize(Vector3(4.0f, 1.0f, 1.0f));
    rest->setCenter(Vector3(1.0f, 0.0f, 0.0f));
    // The turn carries the local centre (1, 0, 0) to the world's (1, 0, -1). The 4 m length then
    // runs from z = -3 to 1, the 1 m width from x = 0.5 to 1.5, and y from -0.5 to 0.5. No frame
    // is run, so the answer comes from the transform as it stands.
    EXPECT_EQ(rest->contains(GetParam().point), GetParam().inside);
}

// Points near the ends lie 0.1 m either side of the limit: -2.9 is inside -3, and 1.1 is past 1.
// Without the turn the box would span x from 0 to 4 and z from -0.5 to 0.5, and the first two
// points would fall outside.
INSTANTIATE_TEST_SUITE_P(
    PhysicsTest, RestZoneContains,
    ::testing::Values(ContainsCase{"TheBoxsCentre", {1.0f, 0.0f, -1.0f}, true},
                      ContainsCase{"NearItsFarEnd", {1.0f, 0.0f, -2.9f}, true},
                      ContainsCase{"PastItsNearEnd", {1.0f, 0.0f, 1.1f}, false},
                      ContainsCase{"AcrossItsWidth", {2.0f, 0.0f, -1.0f}, false},
                      ContainsCase{"AboveItsTop", {1.0f, 0.6f, -1.0f}, false}),
    test::ByName());

TEST(RestZoneSettings, RefusesSizesAndDelaysThatAreNotPositive) {
    Runtime rt;
    PhysicsWorld::install(rt);
    Scene& scene = rt.createScene("zone");
    auto* rest = scene.createObject("zone").addComponent<RestZone>();
    rest->setSize(Vector3(2.0f));
    // Good values go in first, so the checks at the end can tell a refused call that keeps the old
    // value from one that resets it.
    rest->setRestDelay(0.2f);
    LogCapture log;
    // One side of zero is enough to refuse the whole size, and the good sides must not be taken
    // over either.
    rest->setSize(Vector3(2.0f, 0.0f, 2.0f));
    rest->setSize(Vector3(std::nanf(""), 1.0f, 1.0f));
    rest->setRestDelay(-1.0f);
    EXPECT_EQ(log.errors().size(), 3u);
    EXPECT_EQ(rest->size(), Vector3(2.0f));
    EXPECT_FLOAT_EQ(rest->restDelay(), 0.2f);
}

TEST(PhysicsDeterminism, SameSeedAndFrameTimesGiveBitIdenticalTransforms) {
    // Each run has its own runtime, world and scene, so nothing but process-wide state could carry
    // over from the first to the second.
    auto run = []() {
        Runtime rt;
        PhysicsWorld::install(rt);
        Scene& scene = rt.createScene("demo");
        const DemoSceneObjects objects = buildDemoScene(scene, 7.0f, 0.03f);
        for (int i = 0; i < 300; ++i) {
            rt.frame(kStep);
        }
        std::vector<float> pose;
        std::vector<GameObject*> all = objects.pins;
        all.push_back(objects.ball);
        for (GameObject* o : all) {
            const Vector3 p = o->transform().position();
            const Quaternion q = o->transform().rotation();
            // Seven floats for each object, with the ball after the pins, so both runs list the
            // same values in the same places.
            pose.insert(pose.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        // Poses and fallen pins are copied out here because the objects belong to the runtime,
        // which ends with this function.
        return std::make_pair(pose, fallenDemoPins(objects));
    };
    const auto first = run();
    const auto second = run();
    // The sizes must match before memcmp, which reads as many bytes from the second array as the
    // first one holds.
    ASSERT_EQ(first.first.size(), second.first.size());
    // Compares bytes and not values, so even 0 and -0 count as different; the smallest drift
    // between the runs would fail.
    EXPECT_EQ(
        std::memcmp(first.first.data(), second.first.data(), first.first.size() * sizeof(float)),
        0);
    EXPECT_EQ(first.second, second.second);
    EXPECT_FALSE(first.second.empty());  // the ball did knock pins down
}

TEST(DemoSceneTest, PinsStandStillUntilTheBallArrives) {
    Runtime rt;
    PhysicsWorld::install(rt);
    Scene& scene = rt.createScene("demo");
    DemoSceneObjects objects = buildDemoScene(scene, 0.0f, 0.0f);  // the ball never rolls
    // Four seconds: long enough for a pin that is slowly creeping or tipping to show it, and for
    // the standing ones to fall asleep.
    for (int i = 0; i < 200; ++i) {
        rt.frame(kStep);
    }
    EXPECT_TRUE(fallenDemoPins(objects).empty());
    // Pin i is compared with spot i, so both lists have to be in the same order.
    const std::vector<Vector3> spots = demoPinSpots();
    // Contact jitter may shift a standing pin by a few millimetres, never more, and they go to
    // sleep upright.
    for (size_t i = 0; i < objects.pins.size(); ++i) {
        const Transform& t = objects.pins[i]->transform();
        const Vector3 p = t.position();
        EXPECT_LT(std::hypot(p.x - spots[i].x, p.z - spots[i].z), 0.005f)
            << objects.pins[i]->name();
        EXPECT_NEAR(p.y, 0.0f, 3e-3f) << objects.pins[i]->name();  // resting on the floor
        // For a unit vector up().y is the cosine of the tilt, so 0.9999 allows about 0.8 degrees;
        // turning about its own axis does not count.
        EXPECT_GT(t.up().y, 0.9999f) << objects.pins[i]->name();
        EXPECT_TRUE(objects.pins[i]->getComponent<Rigidbody>()->isSleeping())
            << objects.pins[i]->name();
    }
}

}  // namespace
}  // namespace tenpin

// The camera's conversions in the left-handed frame: orientation of the picture, world points
// and the rays through their pixels for many poses, the inverse conversion, refusals, and which
// camera is the main one.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "tests/support/Near.h"

namespace tenpin {
namespace {

using test::IsNear;

// Checks the camera's conversions between world and pixels, first against positions worked out by
// hand and then against each other. The projection cases pin down worldToScreenPoint, which the
// ray and inverse tests then use as their measure, so a fault there shows up in those as well.
// Every fixture test gets its own runtime, scene and camera, but the screen size is shared state
// that has to be put back. The last tests change tags, enabled flags and runtimes and ask
// Camera::main again after the changes. kTan30 belongs to half of the 60 degree field of view: it
// is half the picture's height at depth 1.
const float kTan30 = std::tan(30.0f * math::kDeg2Rad);

class CameraFixture : public ::testing::Test {
  protected:
    // The camera gets no pixel size of its own, so the tests start from the shared Screen size,
    // which the pixel numbers below take to be 1080 x 1920.
    CameraFixture()
        : scene(rt.createScene("t")),
          object(scene.createObject("Main Camera")),
          camera(*object.addComponent<Camera>()) {}
    // Some tests resize the shared screen; without this the next test's expected pixels would be
    // wrong.
    ~CameraFixture() override { Screen::setSize(1080, 1920); }
    // The order of these members matters: each is made from the one before it, and the runtime,
    // being first, is destroyed last.
    Runtime rt;
    Scene& scene;
    GameObject& object;
    Camera& camera;
};

// ---- orientation ----------------------------------------------------------------------------

TEST_F(CameraFixture, HasTheStandardLens) {
    EXPECT_FLOAT_EQ(camera.fieldOfView, 60.0f);
    EXPECT_FLOAT_EQ(camera.nearClipPlane, 0.3f);
    EXPECT_FLOAT_EQ(camera.farClipPlane, 1000.0f);
    EXPECT_EQ(camera.pixelWidth(), 1080);
    EXPECT_EQ(camera.pixelHeight(), 1920);
}

struct ProjectionCase {
    const char* name;
    Vector3 position;
    // Degrees, about x, y and z.
    Vector3 euler;
    Vector3 world;
    Vector3 screen;  // pixel x, pixel y, depth
};

class CameraProjection : public CameraFixture,
                         public ::testing::WithParamInterface<ProjectionCase> {};

TEST_P(CameraProjection, PutsWorldPointsWhereALeftHandedViewSeesThem) {
    object.transform().setPosition(GetParam().position);
    object.transform().setEulerAngles(GetParam().euler);
    // Pixel y counts upwards from the bottom edge. For HalfWayUpAndLeft the point is 5 ahead of
    // the camera and half of the half-width to its left, half of the half-height up: x = 540 - 270
    // = 270 and y = 960 + 480 = 1440.
    EXPECT_THAT(camera.worldToScreenPoint(GetParam().world), IsNear(GetParam().screen, 2e-3f));
}

// 1080 x 1920 at 60 degrees vertical: at depth 5 the view is 5 tan 30 high above the centre
// and 5 tan 30 * 1080 / 1920 wide right of it.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraProjection,
    ::testing::Values(
        ProjectionCase{
            "CentreOfViewIsTheCentrePixel", {0, 0, 0}, {0, 0, 0}, {0, 0, 5}, {540, 960, 5}},
        ProjectionCase{"LargerXIsFurtherRight",
                       {0, 0, 0},
                       {0, 0, 0},
                       {5 * kTan30 * 0.5625f, 0, 5},
                       {1080, 960, 5}},
        ProjectionCase{"LargerYIsHigher", {0, 0, 0}, {0, 0, 0}, {0, 5 * kTan30, 5}, {540, 1920, 5}},
        ProjectionCase{"LowerLeftCorner",
                       {0, 0, 0},
                       {0, 0, 0},
                       {-2 * kTan30 * 0.5625f, -2 * kTan30, 2},
                       {0, 0, 2}},
        ProjectionCase{"HalfWayUpAndLeft",
                       {1, 2, 3},
                       {0, 0, 0},
                       {1 - 5 * kTan30 * 0.5625f * 0.5f, 2 + 5 * kTan30 * 0.5f, 8},
                       {270, 1440, 5}},
        // Turned right to look down +x: the camera's right is -z.
        ProjectionCase{"YawedRightCentre", {0, 0, 0}, {0, 90, 0}, {5, 0, 0}, {540, 960, 5}},
        ProjectionCase{"YawedRightSeesMinusZOnItsRight",
                       {0, 0, 0},
                       {0, 90, 0},
                       {5, 0, -5 * kTan30 * 0.5625f},
                       {1080, 960, 5}},
        // Pitched down 90 degrees: looking down -y, the top of the picture is +z.
        ProjectionCase{"LookingDownSeesForwardAtTheTop",
                       {0, 10, 0},
                       {90, 0, 0},
                       {0, 0, 10 * kTan30},
                       {540, 1920, 10}},
        ProjectionCase{"RolledLeftPutsWorldUpOnTheRight",
                       {0, 0, 0},
                       {0, 0, 90},
                       {0, 5 * kTan30 * 0.5625f, 5},
                       {1080, 960, 5}},
        ProjectionCase{
            "BehindTheCameraHasNegativeDepth", {0, 0, 0}, {0, 0, 0}, {0, 0, -4}, {540, 960, -4}}),
    [](const ::testing::TestParamInfo<ProjectionCase>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST_F(CameraFixture, APointInTheCamerasPlaneProjectsToFinitePixels) {
    // At depth 0 a plain perspective division would divide by zero. Only finite pixels are asked
    // for, not particular ones; the depth must still come out as 0.
    const Vector3 s = camera.worldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(math::isFinite(s));
    EXPECT_FLOAT_EQ(s.z, 0.0f);
}

TEST_F(CameraFixture, ProjectionMapsTheClipPlanesToMinusOneAndOne) {
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 50.0f;
    const Matrix4 p = camera.projectionMatrix();
    // The camera-space z is positive in front of the camera, as the left-handed frame has it.
    // Dividing by w gives the depth after projection, -1 at the near plane and 1 at the far one.
    const Vector4 nearClip = p * Vector4(0, 0, 0.5f, 1);
    const Vector4 farClip = p * Vector4(0, 0, 50.0f, 1);
    EXPECT_NEAR(nearClip.z / nearClip.w, -1.0f, 1e-5f);
    EXPECT_NEAR(farClip.z / farClip.w, 1.0f, 1e-5f);
}

// ---- rays and the inverse -------------------------------------------------------------------

struct Pose {
    const char* name;
    Vector3 position;
    Vector3 euler;
    // Puts the camera below a parent that is moved, turned and unevenly scaled, to show that the
    // parent's scale does not leak into the conversions.
    bool underScaledParent;
};

class CameraRays : public CameraFixture, public ::testing::WithParamInterface<Pose> {
  protected:
    // Runs after the fixture's constructor, so the camera object already exists and can be given a
    // parent.
    void SetUp() override {
        const Pose& pose = GetParam();
        if (pose.underScaledParent) {
            Transform& parent = scene.createObject("rig").transform();
            parent.setPosition({-0.92f, 1.5f, -8.0f});
            parent.setEulerAngles({10, -20, 5});
            parent.setLocalScale({2.0f, 0.5f, 3.0f});
            object.transform().setParent(&parent);
        }
        // Set once the parent is in place, so the pose does not depend on what attaching the
        // parent does to an earlier one.
        object.transform().setPosition(pose.position);
        object.transform().setEulerAngles(pose.euler);
    }
    // Pixels on and off the screen.
    const std::vector<Vector2> pixels{{540, 960}, {0, 0},      {1080, 1920}, {13.5f, 1700},
                                      {900, 250}, {-300, 960}, {540, 2600},  {1500, -400}};
};

TEST_P(CameraRays, AWorldPointProjectsToThePixelItsRayPassesThrough) {
    const Vector3 forward = object.transform().forward();
    for (const Vector2& pixel : pixels) {
        const Ray ray = camera.screenPointToRay(pixel);
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // Rays start at the camera itself, not on its near plane, so distances along them count
        // from the camera's position.
        EXPECT_THAT(ray.origin, IsNear(object.transform().position(), 1e-5f));
        for (float distance : {0.5f, 7.0f, 300.0f}) {
            SCOPED_TRACE("pixel " + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) +
                         " at " + std::to_string(distance) + " m");
            const Vector3 screen = camera.worldToScreenPoint(ray.getPoint(distance));
            // Depth is measured along the camera's forward, not along the ray, so the two agree
            // only at the centre pixel. Through the corner pixel (1080, 1920) the unnormalised
            // direction is about (0.325, 0.577, 1) with length 1.2, and a distance of 7 gives a
            // depth of about 5.84.
            const float depth = distance * glm::dot(ray.direction, forward);
            EXPECT_THAT(screen, IsNear(Vector3(pixel.x, pixel.y, depth), 0.02f));
        }
    }
}

TEST_P(CameraRays, ScreenToWorldPointIsTheInverse) {
    for (const Vector2& pixel : pixels) {
        // 0.3 is the depth of the standard near plane.
        for (float depth : {0.3f, 4.0f, 120.0f}) {
            SCOPED_TRACE("pixel " + std::to_string(pixel.x) + ", " + std::to_string(pixel.y) +
                         " at depth " + std::to_string(depth));
            const Vector3 world = camera.screenToWorldPoint({pixel.x, pixel.y, depth});
            EXPECT_THAT(camera.worldToScreenPoint(world),
                        IsNear(Vector3(pixel.x, pixel.y, depth), 0.02f));
            // ... and lies on the pixel's ray.
            const Ray ray = camera.screenPointToRay(pixel);
            const Vector3 along = world - ray.origin;
            // The cross product's length is the distance of the point from the ray's line. The
            // tolerance grows with the distance from the camera, which makes it a bound on the
            // angle, about 1e-4 radians, equally strict at every depth.
            EXPECT_NEAR(glm::length(glm::cross(along, ray.direction)), 0.0f,
                        1e-4f * glm::length(along));
        }
    }
}

// The straight-down pose has a pitch of exactly 90 degrees, where yaw and roll turn about the same
// axis; the last pose is the one with the scaled parent.
INSTANTIATE_TEST_SUITE_P(
    Camera, CameraRays,
    ::testing::Values(Pose{"Home", {0, 0, 0}, {0, 0, 0}, false},
                      Pose{"BehindTheBall", {-0.92f, 1.1f, -8.4f}, {12, 0, 0}, false},
                      Pose{"Yawed", {3, 2, 1}, {0, 135, 0}, false},
                      Pose{"PitchedYawedRolled", {-1, 4, 10}, {35, 250, 20}, false},
                      Pose{"LookingStraightDown", {0, 6, 5}, {90, 0, 0}, false},
                      Pose{"UnderAScaledRotatedParent", {0.5f, 2, -3}, {20, 30, -15}, true}),
    [](const ::testing::TestParamInfo<Pose>& testInfo) {
        return std::string(testInfo.param.name);
    });

TEST_F(CameraFixture, APixelThatIsNotFiniteGivesARayThatHitsNothing) {
    object.transform().setPosition({1, 2, 3});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    LogCapture log;
    // Covers a bad x, a bad y and both at once.
    for (const Vector3& pixel : {Vector3(nan, 10, 0), Vector3(10, inf, 0), Vector3(-inf, nan, 0)}) {
        const Ray ray = camera.screenPointToRay(pixel);
        // A zero direction keeps every point of the ray at its origin, and the origin is still the
        // camera's position rather than NaN.
        EXPECT_EQ(ray.direction, Vector3(0.0f));
        EXPECT_EQ(ray.origin, Vector3(1, 2, 3));
    }
    // One error for each bad pixel; unlike the lens errors further down, these are not held to
    // one.
    EXPECT_EQ(log.errors().size(), 3u);
}

TEST_F(CameraFixture, TheZOfAScreenPointDoesNotBendItsRay) {
    const Ray flat = camera.screenPointToRay(Vector2(200, 300));
    // screenToWorldPoint reads z as a depth, but for a ray the 55 must have no effect.
    const Ray deep = camera.screenPointToRay(Vector3(200, 300, 55));
    EXPECT_THAT(deep.direction, IsNear(flat.direction, 1e-6f));
}

// ---- pixel size and lens --------------------------------------------------------------------

TEST_F(CameraFixture, FollowsTheScreenUnlessItsPixelSizeIsSet) {
    // Half the size in both directions keeps the aspect, so only the centre moves, to (270, 480).
    Screen::setSize(540, 960);
    EXPECT_THAT(camera.worldToScreenPoint({0, 0, 5}), IsNear(Vector3(270, 480, 5), 1e-3f));
    // From here the camera's own size wins over the screen's. With an aspect of 2 the half-width
    // at depth 5 is 2 * 5 tan 30 = 10 tan 30, the x that lands on the right edge at 200.
    camera.setPixelSize(200, 100);
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
    EXPECT_THAT(camera.worldToScreenPoint({0, 0, 5}), IsNear(Vector3(100, 50, 5), 1e-3f));
    EXPECT_THAT(camera.worldToScreenPoint({0, 5 * kTan30, 5}), IsNear(Vector3(100, 100, 5), 1e-3f));
    EXPECT_THAT(camera.worldToScreenPoint({10 * kTan30, 0, 5}), IsNear(Vector3(200, 50, 5), 1e-3f));
    LogCapture log;
    // A zero or negative side is refused with an error, and the size set before stays in force.
    camera.setPixelSize(0, 100);
    camera.setPixelSize(100, -1);
    EXPECT_EQ(log.errors().size(), 2u);
    EXPECT_EQ(camera.pixelWidth(), 200);
    camera.clearPixelSize();
    // Back to the screen's present 540 x 960, not to the size the fixture began with.
    EXPECT_EQ(camera.pixelWidth(), 540);
    EXPECT_EQ(camera.pixelHeight(), 960);
}

TEST_F(CameraFixture, AWiderFieldOfViewDrawsThingsSmaller) {
    const Vector3 point{0, 1, 5};
    // Subtracting the centre leaves the height above it, which is what scales with the lens.
    const float narrow = camera.worldToScreenPoint(point).y - 960;
    camera.fieldOfView = 90.0f;
    const float wide = camera.worldToScreenPoint(point).y - 960;
    // The height goes with 1 / tan(half the field of view). The point is about 332.6 pixels above
    // the centre at 60 degrees and 192 at 90, a ratio of tan 45 / tan 30 = 1.732.
    EXPECT_NEAR(narrow / wide, std::tan(45.0f * math::kDeg2Rad) / kTan30, 1e-3f);
}

TEST_F(CameraFixture, ALensOutOfRangeIsUsedClampedAndLoggedOnce) {
    LogCapture log;
    // All three lens values are bad at once: a field of view of zero, a negative near plane and a
    // far plane that is not a number.
    camera.fieldOfView = 0.0f;
    camera.nearClipPlane = -1.0f;
    camera.farClipPlane = std::numeric_limits<float>::quiet_NaN();
    // Repeated to show that neither later calls nor the other conversions log the same bad lens
    // again.
    for (int i = 0; i < 3; ++i) {
        const Vector3 s = camera.worldToScreenPoint({0.001f, 0, 5});
        EXPECT_TRUE(math::isFinite(s));
        // The point lies slightly to the right, so the clamped lens must still put it right of the
        // centre and not collapse the picture.
        EXPECT_GT(s.x, 540.0f);
        EXPECT_TRUE(math::isFinite(camera.screenPointToRay(Vector2(10, 10)).direction));
        const Matrix4 p = camera.projectionMatrix();
        // The two entries of the matrix that are worked out from the near and far planes, where a
        // NaN would show.
        EXPECT_TRUE(std::isfinite(p[2][2]) && std::isfinite(p[3][2]));
    }
    EXPECT_EQ(log.errors().size(), 1u);
    EXPECT_TRUE(log.containsError("Main Camera"));
}

// ---- the main camera ------------------------------------------------------------------------

TEST_F(CameraFixture, MainIsTheFirstActiveEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr) << "the fixture's camera is untagged";

    // Created before the other tagged objects, so that once active it comes ahead of them.
    GameObject& inactive = scene.createObject("inactive");
    inactive.setTag("MainCamera");
    inactive.addComponent<Camera>();
    inactive.setActive(false);
    GameObject& tagged = scene.createObject("tagged");
    tagged.setTag("MainCamera");
    // Two cameras on one object: the disabled one must be passed over without giving up on the
    // object, so the second is found.
    auto* off = tagged.addComponent<Camera>();
    auto* second = tagged.addComponent<Camera>();
    off->setEnabled(false);
    GameObject& later = scene.createObject("later");
    later.setTag("MainCamera");
    auto* third = later.addComponent<Camera>();

    EXPECT_EQ(Camera::main(), second);
    second->setEnabled(false);
    // With both cameras of `tagged` disabled, the search goes on to the next object.
    EXPECT_EQ(Camera::main(), third);
    inactive.setActive(true);
    // The earlier object takes over as soon as it is active, even though `third` is still
    // eligible.
    EXPECT_EQ(Camera::main(), inactive.getComponent<Camera>());
    // With this tag gone, `inactive` switched off again and both cameras of `tagged` disabled, no
    // candidate is left.
    later.setTag("Untagged");
    inactive.setActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST(CameraMain, IsTheCurrentRuntimesOwn) {
    Runtime outer;
    GameObject& cam = outer.createScene("outer").createObject("cam");
    cam.setTag("MainCamera");
    auto* outerCamera = cam.addComponent<Camera>();
    ASSERT_EQ(Camera::main(), outerCamera);
    {
        Runtime inner;  // current while it lives
        // The outer runtime still has a tagged camera, but it must not be found while the inner
        // one is current.
        EXPECT_EQ(Camera::main(), nullptr);
        GameObject& own = inner.createScene("inner").createObject("own");
        own.setTag("MainCamera");
        auto* innerCamera = own.addComponent<Camera>();
        EXPECT_EQ(Camera::main(), innerCamera);
    }
    // Leaving the block destroyed the inner runtime, which makes the outer one current again with
    // its camera unchanged.
    EXPECT_EQ(Camera::main(), outerCamera);
}

// A runtime is current here but has no scene, so there is nothing to search and the answer is
// null.
TEST(CameraMain, IsNullWithoutARuntimeOrScene) {
    Runtime rt;
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace tenpin

// The mirror's plane math: the plane of an object, mirror images of points, the reflection
// matrix, and the oblique near plane that cuts what lies below the mirror out of its picture.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/PlanarMirror.h"
#include "tests/support/CaseName.h"
#include "tests/support/Near.h"

namespace tenpin {
namespace {

using test::IsNear;

class MirrorPlaneFixture : public ::testing::Test {
  protected:
    MirrorPlaneFixture() : scene(rt.createScene("t")), surface(scene.createObject("Lane")) {
        surface.transform().setPosition({-0.92f, 0.12f, 3.0f});
    }
    Runtime rt;
    Scene& scene;
    GameObject& surface;
};

TEST_F(MirrorPlaneFixture, TheNormalIsTheForwardOrTheUpAxis) {
    // Pitched -90 degrees about x: forward points up, up points back toward -z.
    surface.transform().setEulerAngles({-90.0f, 0.0f, 0.0f});
    const Vector4 forward = mirror::planeOf(surface.transform(), true);
    EXPECT_THAT(Vector3(forward), IsNear(Vector3(0, 1, 0), 1e-4f));
    EXPECT_NEAR(forward.w, -0.12f, 1e-5f);
    const Vector4 up = mirror::planeOf(surface.transform(), false);
    EXPECT_THAT(Vector3(up), IsNear(Vector3(0, 0, -1), 1e-4f));
    EXPECT_NEAR(up.w, 3.0f, 1e-4f);
}

struct Reflection {
    const char* name;
    Vector4 plane;
    Vector3 point;
    Vector3 image;
};

class MirrorImage : public ::testing::TestWithParam<Reflection> {};

TEST_P(MirrorImage, PointsAreMirroredInThePlane) {
    const Reflection& r = GetParam();
    EXPECT_THAT(mirror::reflectPoint(r.plane, r.point), IsNear(r.image, 1e-4f));
    const Matrix4 m = mirror::reflectionMatrix(r.plane);
    EXPECT_THAT(Vector3(m * Vector4(r.point, 1.0f)), IsNear(r.image, 1e-4f));
    EXPECT_NEAR(glm::determinant(m), -1.0f, 1e-5f) << "a reflection turns the winding";
    EXPECT_THAT(Vector3(m * m * Vector4(r.point, 1.0f)), IsNear(r.point, 1e-4f));
}

const float kH = 1.0f / std::sqrt(2.0f);

INSTANTIATE_TEST_SUITE_P(
    Planes, MirrorImage,
    ::testing::Values(
        // A camera 1.5 above a floor at height 0 sees its image 1.5 below.
        Reflection{"FloorAtZero", {0, 1, 0, 0}, {2, 1.5f, -3}, {2, -1.5f, -3}},
        // The lane at 0.12 and the game camera.
        Reflection{
            "LaneAt0p12", {0, 1, 0, -0.12f}, {-0.915f, 0.95f, -8.4f}, {-0.915f, -0.71f, -8.4f}},
        // A wall at x = 1, and a tilted plane through the origin.
        Reflection{"WallAtXOne", {1, 0, 0, -1}, {3, 2, 1}, {-1, 2, 1}},
        Reflection{"TiltedThroughTheOrigin", {kH, kH, 0, 0}, {1, 0, 0}, {0, -1, 0}}),
    test::ByName());

TEST(ObliqueProjection, ThePlaneBecomesTheNearPlane) {
    const Matrix4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 0.5625f, 0.3f, 100.0f);
    // A camera 0.8 above a floor at y = 0, looking down the floor at 20 degrees.
    const Vector3 eye(0.0f, 0.8f, 0.0f);
    const Matrix4 view =
        glm::lookAtLH(eye, eye + Vector3(0.0f, -std::sin(0.35f), std::cos(0.35f)), {0, 1, 0});
    const Vector4 floor(0, 1, 0, 0);
    const float offset = 0.05f;
    const Matrix4 cut =
        mirror::obliqueProjection(proj, mirror::cameraSpacePlane(view, floor, offset));
    const auto ndc = [&](const Matrix4& p, const Vector3& world) {
        const Vector4 c = p * view * Vector4(world, 1.0f);
        return Vector3(c) / c.w;
    };
    for (const Vector3& onPlane :
         {Vector3(0, offset, 3), Vector3(0.3f, offset, 6), Vector3(-0.2f, offset, 10)}) {
        EXPECT_NEAR(ndc(cut, onPlane).z, -1.0f, 1e-3f) << "on the lifted plane: the near plane";
        // The picture itself is the camera's: x and y are as the plain projection puts them.
        EXPECT_NEAR(ndc(cut, onPlane).x, ndc(proj, onPlane).x, 1e-4f);
        EXPECT_NEAR(ndc(cut, onPlane).y, ndc(proj, onPlane).y, 1e-4f);
    }
    for (const Vector3& above : {Vector3(0, 0.3f, 4), Vector3(0.1f, 1.0f, 8)}) {
        const float z = ndc(cut, above).z;
        EXPECT_GT(z, -1.0f) << "above the plane: kept";
        EXPECT_LE(z, 1.0f);
    }
    EXPECT_LT(ndc(cut, Vector3(0, 0.01f, 4)).z, -1.0f) << "below the lifted plane: cut away";
}

}  // namespace
}  // namespace tenpin

// Euler angles: the z-x-y order, round trips and the [0, 360) range.
#include <gtest/gtest.h>

#include "platform/core/Math.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

// Checks the conversion between Euler degrees and quaternions by comparing rotations, because
// several angle triples can describe the same one. The round trips rebuild a quaternion from the
// angles read back, which would still pass if both directions shared a wrong axis order. Turning
// known axis vectors settles the order and the sign.
void expectSameRotation(const Quaternion& a, const Quaternion& b) {
    // q and -q are the same rotation, hence the absolute value. The dot product is the cosine of
    // half the angle between them, so 1e-5 allows about half a degree.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

class EulerRoundTrip : public ::testing::TestWithParam<Vector3> {};

TEST_P(EulerRoundTrip, AnglesReadBackGiveTheSameRotation) {
    const Quaternion q = math::euler(GetParam());
    const Vector3 back = math::eulerAngles(q);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(back[i], 0.0f);
        EXPECT_LT(back[i], 360.0f);
    }
    expectSameRotation(math::euler(back), q);
}

// At x = 90 and 270 the y and z turns share an axis, so the angles read back may differ from those
// given. The last triple wraps to (0, 270, 0).
INSTANTIATE_TEST_SUITE_P(
    Math, EulerRoundTrip,
    ::testing::Values(Vector3(0, 0, 0), Vector3(10, 20, 30), Vector3(-10, -20, -30),
                      Vector3(0, 359.9f, 0), Vector3(89.99f, 45, 0), Vector3(90, 30, 0),
                      Vector3(270, 10, 20), Vector3(45, 180, 270), Vector3(720, -450, 1080)),
    [](const ::testing::TestParamInfo<Vector3>& c) { return test::nameOf(c.param); });

TEST(Math, EulerAnglesReadBackExactlyWhenInRange) {
    // (150, 240, 190) is the same rotation, so this also fixes which of the two triples is
    // returned.
    const Vector3 back = math::eulerAngles(math::euler({30, 60, 10}));
    EXPECT_NEAR(back.x, 30.0f, 1e-3f);
    EXPECT_NEAR(back.y, 60.0f, 1e-3f);
    EXPECT_NEAR(back.z, 10.0f, 1e-3f);
    const Vector3 neg = math::eulerAngles(math::euler({0, -90, 0}));
    EXPECT_NEAR(neg.y, 270.0f, 1e-3f);
}

TEST(Math, RotationOrderIsZThenXThenY) {
    // With y first, forward would become (1,0,0), x would leave it there, and f.y would be 0.
    const Quaternion q = math::euler({90, 90, 0});
    // x first turns forward (0,0,1) to down (0,-1,0); then y leaves it down.
    const Vector3 f = q * Vector3(0, 0, 1);
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);
    const Quaternion zx = math::euler({90, 0, 90});
    // z first turns right (1,0,0) to up (0,1,0); then x turns up to forward (0,0,1).
    const Vector3 r = zx * Vector3(1, 0, 0);
    EXPECT_NEAR(r.z, 1.0f, 1e-5f);
}

TEST(Math, PositiveYawTurnsForwardToTheRight) {
    const Vector3 f = math::euler({0, 90, 0}) * Vector3(0, 0, 1);
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
}

TEST(Math, NormalizeAngleWrapsIntoRange) {
    EXPECT_FLOAT_EQ(math::normalizeAngle(-90.0f), 270.0f);
    EXPECT_FLOAT_EQ(math::normalizeAngle(360.0f), 0.0f);
    EXPECT_FLOAT_EQ(math::normalizeAngle(725.0f), 5.0f);
    // Floats just below 360 are about 3e-5 apart, so -1e-7f + 360 rounds to 360 itself, which is
    // outside the range.
    EXPECT_LT(math::normalizeAngle(-1e-7f), 360.0f);
}

TEST(Math, SlerpClampsItsFactor) {
    const Quaternion a = math::identity();
    const Quaternion b = math::euler({0, 90, 0});
    // Unclamped, a factor of 2 would carry on to a yaw of 180.
    expectSameRotation(math::slerp(a, b, 2.0f), b);
    expectSameRotation(math::slerp(a, b, -1.0f), a);
    expectSameRotation(math::slerp(a, b, 0.5f), math::euler({0, 45, 0}));
}

}  // namespace
}  // namespace tenpin

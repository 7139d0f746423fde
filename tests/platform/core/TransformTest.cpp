// World and local poses through a parent chain, own-frame moves, bad values.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "tests/support/Near.h"

namespace tenpin {
namespace {

using test::IsNear;

// Places a child under a parent at (-0.92, 1, 0) with a yaw of 90, so that the parent's z axis
// lies along world x and mixing up local and world values shows in the numbers. The tests write a
// pose in one space and read it in the other, then change parents, pass values that are not
// finite, and move the parent alone.
class TransformFixture : public ::testing::Test {
  protected:
    TransformFixture()
        : scene(rt.createScene("t")),
          parent(scene.createObject("parent").transform()),
          child(scene.createObject("child", &parent).transform()) {
        parent.setPosition({-0.92f, 1.0f, 0.0f});
        parent.setEulerAngles({0, 90, 0});
    }
    // The members below refer to objects made from the ones above them, so the declaration order
    // must match that chain.
    Runtime rt;
    Scene& scene;
    Transform& parent;
    Transform& child;
};

TEST_F(TransformFixture, WorldPositionFollowsTheParent) {
    child.setLocalPosition({0, 0, 1});
    EXPECT_THAT(child.position(),
                IsNear(Vector3(0.08f, 1.0f, 0.0f), 1e-5f));  // yaw 90 turns local z to world x
    // The world offset from the parent is (0, 1, 0), and a yaw leaves the y axis alone, so the
    // local position is the same.
    child.setPosition({-0.92f, 2.0f, 0.0f});
    EXPECT_THAT(child.localPosition(), IsNear(Vector3(0, 1, 0), 1e-5f));
}

TEST_F(TransformFixture, WorldRotationComposesWithTheParent) {
    child.setLocalEulerAngles({0, 30, 0});
    EXPECT_THAT(child.eulerAngles(), IsNear(Vector3(0, 120, 0), 1e-3f));
    child.setEulerAngles({0, 0, 0});
    // 0 - 90 = -90, which reads back as 270.
    EXPECT_THAT(child.localEulerAngles(), IsNear(Vector3(0, 270, 0), 1e-3f));
}

TEST_F(TransformFixture, TranslateAndRotateUseTheObjectsOwnAxes) {
    child.setLocalPosition({0, 0, 0});
    child.translate({0, 0, 1});  // own forward = world +x here
    EXPECT_THAT(child.position(), IsNear(Vector3(0.08f, 1.0f, 0.0f), 1e-5f));
    child.translate({0, 0, 1}, Space::World);
    EXPECT_THAT(child.position(), IsNear(Vector3(0.08f, 1.0f, 1.0f), 1e-5f));
    // The yaws add up to 90 + 90 = 180, which points forward at -z.
    child.rotate({0, 90, 0});
    EXPECT_THAT(child.forward(), IsNear(Vector3(0, 0, -1), 1e-5f));
}

TEST_F(TransformFixture, ReparentingKeepsTheWorldPoseByDefault) {
    child.setLocalPosition({0, 0, 1});
    const Vector3 world = child.position();
    child.setParent(nullptr);
    EXPECT_THAT(child.position(), IsNear(world, 1e-5f));
    // Passing false keeps the local numbers: the former world position (0.08, 1, 0) is now read
    // relative to the parent, so the child moves in the world.
    child.setParent(&parent, false);
    EXPECT_THAT(child.localPosition(), IsNear(world, 1e-5f));
}

TEST_F(TransformFixture, RefusesValuesThatAreNotFinite) {
    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    child.setLocalPosition({1, 2, 3});
    child.setPosition({nan, 0, 0});
    // One bad component refuses the whole vector; the zeros beside it are not stored either.
    child.setLocalPosition({0, inf, 0});
    child.setEulerAngles({nan, 0, 0});
    child.setLocalRotation(Quaternion(nan, 0, 0, 0));
    EXPECT_THAT(child.localPosition(), IsNear(Vector3(1, 2, 3), 1e-5f));
    EXPECT_TRUE(math::isFinite(child.rotation()));
    // One error for each of the four refused calls.
    EXPECT_EQ(log.errors().size(), 4u);
}

TEST_F(TransformFixture, VersionGrowsWhenAnAncestorMoves) {
    const auto before = child.chainVersion();
    parent.translate({0, 1, 0});
    // The child itself was not touched, so a saved chainVersion is enough to notice that its world
    // pose may be out of date.
    EXPECT_GT(child.chainVersion(), before);
}

}  // namespace
}  // namespace tenpin

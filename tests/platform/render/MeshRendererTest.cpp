// Render data: a renderer's materials are its own, textures and meshes are shared.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"

namespace tenpin {
namespace {

// Gives each test a fresh runtime with one scene and two objects, each carrying its own
// MeshRenderer, so a change made through one renderer can be checked for leaking into the other.
class RenderDataFixture : public ::testing::Test {
  protected:
    RenderDataFixture()
        : scene(rt.createScene("t")),
          ball(*scene.createObject("BowlingBall").addComponent<MeshRenderer>()),
          pin(*scene.createObject("pin_1").addComponent<MeshRenderer>()) {}
    // Must stay declared before the references: members are initialised in declaration order, and
    // scene, ball and pin are all obtained through rt.
    Runtime rt;
    Scene& scene;
    MeshRenderer& ball;
    MeshRenderer& pin;
};

TEST_F(RenderDataFixture, ARendererStartsWithOneWhiteUntexturedMaterial) {
    ASSERT_EQ(ball.materials().size(), 1u);
    // Compares addresses: material() refers to the first element of the list itself, not to a
    // copy.
    EXPECT_EQ(&ball.material(), &ball.materials()[0]);
    EXPECT_EQ(ball.material().color(), Vector4(1, 1, 1, 1));
    EXPECT_EQ(ball.material().mainTexture(), nullptr);
    EXPECT_EQ(ball.mesh(), nullptr);
}

TEST_F(RenderDataFixture, EachRendererOwnsItsMaterialButSharesTheTexture) {
    auto marble = std::make_shared<Texture>("marble", 256, 256);
    Material shared("ball");
    shared.setMainTexture(marble);
    ball.setMaterial(shared);
    pin.setMaterial(shared);

    // Swaps the texture pointer in ball's own material; were the material shared, pin and the
    // local one would show flames and black too.
    ball.material().setMainTexture(std::make_shared<Texture>("flames", 128, 64));
    ball.material().setColor({0, 0, 0, 1});
    EXPECT_EQ(pin.material().mainTexture(), marble);
    EXPECT_EQ(pin.material().color(), Vector4(1, 1, 1, 1));
    EXPECT_EQ(shared.mainTexture(), marble) << "the material given is copied, not kept";
    EXPECT_EQ(ball.material().mainTexture()->name(), "flames");

    // The other direction: ball keeps the black set above while pin turns red.
    pin.material().setColor({1, 0, 0, 1});
    EXPECT_EQ(ball.material().color(), Vector4(0, 0, 0, 1));
}

TEST_F(RenderDataFixture, MaterialsAreKeptInOrderAndFoundByName) {
    ball.setMaterials({Material("frame"), Material("screen"), Material("glass")});
    ASSERT_EQ(ball.materials().size(), 3u);
    EXPECT_EQ(ball.material().name(), "frame");
    EXPECT_EQ(ball.materials()[1].name(), "screen");
    ball.materials()[1].setColor({0, 0, 0, 1});
    EXPECT_EQ(ball.materials()[1].color(), Vector4(0, 0, 0, 1));
    EXPECT_EQ(ball.materials()[2].color(), Vector4(1, 1, 1, 1));

    // Capturing has to begin before the call that logs. An empty list is refused: the three
    // materials stay, and the error names the object.
    LogCapture log;
    ball.setMaterials({});
    EXPECT_EQ(ball.materials().size(), 3u);
    EXPECT_TRUE(log.containsError("BowlingBall"));
}

TEST_F(RenderDataFixture, RenderersShareAMesh) {
    auto mesh = std::make_shared<Mesh>(Mesh{"pin", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}});
    ball.setMesh(mesh);
    pin.setMesh(mesh);
    // Pointer equality: both hold the same Mesh, not equal copies.
    EXPECT_EQ(ball.mesh(), pin.mesh());
    EXPECT_EQ(pin.mesh()->indices.size(), 3u);
}

TEST(Texture, RefusesANegativeSize) {
    LogCapture log;
    // Only the negative side becomes 0, so -4 x 16 gives 0 x 16, with one error logged.
    const Texture bad("bad", -4, 16);
    EXPECT_EQ(bad.width(), 0);
    EXPECT_EQ(bad.height(), 16);
    EXPECT_EQ(log.errors().size(), 1u);
    const Texture good("good", 512, 256);
    EXPECT_EQ(good.width(), 512);
    EXPECT_EQ(good.height(), 256);
    // Still the one error from the bad texture; the valid size added none.
    EXPECT_EQ(log.errors().size(), 1u);
}

}  // namespace
}  // namespace tenpin

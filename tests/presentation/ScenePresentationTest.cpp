// The scene extras the renderer reads: the mirror's settings as the scene leaves them, and the
// probe that keeps to the camera's mirror image below the mirror plane.
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/ReflectionProbe.h"
#include "presentation/MirrorScript.h"
#include "presentation/ReflectionProbeFixed.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

TEST(MirrorScriptSettings, DefaultsReachTheRendererThroughTheSettingsSource) {
    Runtime rt;
    GameObject& lane = rt.createScene("t").createObject("Lane");
    lane.addComponent<MirrorScript>();
    // The renderer finds the settings by their interface, not by the game's class.
    const auto* source = lane.getComponent<MirrorSettingsSource>();
    // Asserted first because the rest of the test reads through this pointer.
    ASSERT_NE(source, nullptr);
    // A copy of the values at this moment; later changes to the script do not reach it.
    const MirrorSettings s = source->mirrorSettings();
    EXPECT_EQ(s.maximumPerPixelLights, 2);
    EXPECT_EQ(s.textureSize, 768);
    EXPECT_FLOAT_EQ(s.clipPlaneOffset, 0.07f);
    EXPECT_FLOAT_EQ(s.farClipPlane, 1000.0f);
    // All 32 bits set, so no layer is left out of the mask by default.
    EXPECT_EQ(s.reflectLayers, 0xffffffffu);
    EXPECT_FALSE(s.addFlareLayer);
    EXPECT_TRUE(s.normalIsForward);
    EXPECT_FLOAT_EQ(s.aspectRatio, 0.0f);
    EXPECT_FALSE(s.mirrorRecursion);

    auto* script = lane.getComponent<MirrorScript>();
    // The fields are changed after the source was found, and the settings are asked for anew
    // below. This shows that they are built from the script's current fields and not fixed when
    // the component was added.
    script->TextureSize = 256;
    script->NormalIsForward = false;
    script->ReflectLayers = 0x5u;
    EXPECT_EQ(source->mirrorSettings().textureSize, 256);
    EXPECT_FALSE(source->mirrorSettings().normalIsForward);
    EXPECT_EQ(source->mirrorSettings().reflectLayers, 0x5u);
}

class ProbeFollowsCamera : public ::testing::Test {
  protected:
    // The members are initialised in the order of their declaration, so the runtime exists before
    // the scene, and the scene before the objects made in it.
    ProbeFollowsCamera()
        : scene(rt.createScene("t")),
          camera(scene.createObject("Camera")),
          plane(scene.createObject("LaneSurface")),
          probeObject(scene.createObject("Probe")) {
        // The follower is handed the probe and the plane but never the camera. The tag and the
        // Camera component mark this object as the scene's main camera.
        camera.setTag("MainCamera");
        camera.addComponent<Camera>();
        probe = probeObject.addComponent<ReflectionProbe>();
        follow = probeObject.addComponent<ReflectionProbeFixed>();
        follow->probe = probe;
        follow->mirrorPlaneTransform = &plane.transform();
    }
    Vector3 probeAt() const { return probeObject.transform().position(); }
    // Has to stay above the references: the scene and its objects come from this runtime, and it
    // must be constructed before they are bound.
    Runtime rt;
    Scene& scene;
    GameObject& camera;
    GameObject& plane;
    GameObject& probeObject;
    ReflectionProbe* probe = nullptr;
    ReflectionProbeFixed* follow = nullptr;
};

struct MirrorCase {
    const char* name;
    Vector3 camera;
    float planeHeight;
    // The expected position of the probe, written out by hand and not computed, so the test does
    // not repeat the formula it checks.
    Vector3 probe;
};

class ProbeMirrorImage : public ProbeFollowsCamera,
                         public ::testing::WithParamInterface<MirrorCase> {};

TEST_P(ProbeMirrorImage, TheProbeIsTheCameraMirroredInThePlane) {
    const MirrorCase& c = GetParam();
    camera.transform().setPosition(c.camera);
    // The plane's x and z differ from the camera's in every case, so a probe that took them from
    // the plane would fail.
    plane.transform().setPosition({5.0f, c.planeHeight, -2.0f});  // only its height counts
    rt.runFrames(1);
    EXPECT_NEAR(probeAt().x, c.probe.x, 1e-5f);
    EXPECT_NEAR(probeAt().y, c.probe.y, 1e-5f);
    EXPECT_NEAR(probeAt().z, c.probe.z, 1e-5f);
}

// The probe keeps the camera's x and z, and its height is twice the plane's less the camera's.
// Over the lane that is 2 x 0.12 - 0.95 = -0.71, and for the camera below the plane 2 x 0.5 + 1 =
// 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProbeMirrorImage,
    ::testing::Values(MirrorCase{"AbovePlaneAtZero", {3.0f, 1.5f, 4.0f}, 0.0f, {3.0f, -1.5f, 4.0f}},
                      MirrorCase{"GameCameraOverTheLane",
                                 {-0.915f, 0.95f, -8.4f},
                                 0.12f,
                                 {-0.915f, -0.71f, -8.4f}},
                      // A camera below the plane goes above it.
                      MirrorCase{"BelowThePlane", {0.0f, -1.0f, 0.0f}, 0.5f, {0.0f, 2.0f, 0.0f}}),
    test::ByName());

// The plane is left at height 0, so the mirrored height is the camera's negated. Only the position
// after the second move is checked: a probe placed once and then left would still be at y = -1.
TEST_F(ProbeFollowsCamera, TheProbeKeepsUpWithAMovingCameraEveryFrame) {
    camera.transform().setPosition({0.0f, 1.0f, 0.0f});
    rt.runFrames(1);
    camera.transform().setPosition({0.5f, 2.0f, 6.0f});
    rt.runFrames(1);
    EXPECT_NEAR(probeAt().x, 0.5f, 1e-5f);
    EXPECT_NEAR(probeAt().y, -2.0f, 1e-5f);
    EXPECT_NEAR(probeAt().z, 6.0f, 1e-5f);
}

TEST_F(ProbeFollowsCamera, WithoutAMirrorPlaneTheProbeStaysAndOneErrorIsLogged) {
    follow->mirrorPlaneTransform = nullptr;
    probeObject.transform().setPosition({1.0f, 2.0f, 3.0f});
    LogCapture log;
    // Three frames against a single expected error show that the message is not repeated each
    // frame. The capture is created before them so that it sees the first one.
    rt.runFrames(3);
    EXPECT_EQ(log.errors().size(), 1u);
    // Exact equality is right here, since the position must not be written at all.
    EXPECT_EQ(probeAt(), Vector3(1.0f, 2.0f, 3.0f));
}

}  // namespace
}  // namespace tenpin

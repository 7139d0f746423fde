// The camera's menu sway (out to the menu pose, back, out to its mirror, back), the glide to the
// game pose when a game starts and the hand-over on arrival, on physics steps of a headless
// runtime.
#include "app/GameHarness.h"
#include "game/GameStatics.h"
#include "presentation/CamAnimation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/PlayControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "scene/GameScene.h"
#include "ui/UICore.h"

namespace tenpin {
namespace {

const Vector3 kGamePos{-0.915f, 0.95f, -8.4f};
const Vector3 kMenuPos{-0.915f, 2.2f, -9.6f};

// The sway legs as the component's state shows them; 0 for a state in which nothing moves.
int legOf(const CamAnimation& cam) {
    const float s = cam.endSportRotation.y;
    if (!cam.turnBack) {
        return s > 0.0f ? 1 : (s == 0.0f ? 2 : 0);
    }
    return s < 0.0f ? 3 : (s == 0.0f ? 4 : 0);
}

// Degrees between two yaws read in [0, 360).
float yawGap(float a, float b) {
    const float d = std::fmod(std::abs(a - b), 360.0f);
    return std::min(d, 360.0f - d);
}

class CamAnimationTest : public ::testing::Test {
  protected:
    CamAnimationTest()
        : scene(rt.createScene("t")),
          camera(scene.createObject("Camera")),
          canvas(scene.createObject("UICanvas")),
          waiting(scene.createObject("WaitingReadyInfo")) {
        waiting.transform().setParent(&canvas.transform());
        camera.transform().setPosition(kGamePos);
        music = camera.addComponent<AudioSource>();
        cam = camera.addComponent<CamAnimation>();
        cam->endUICamPos = kMenuPos;
        cam->startGameCamPos = kGamePos;
        resetGameStatics();
        UICore::UICanvas = &canvas.transform();
    }
    ~CamAnimationTest() override { resetGameStatics(); }
    // One physics step per call.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            rt.frame(0.02f);
        }
    }
    void playMenuTheme() {
        music->setClip(std::make_shared<AudioClip>("Audio/Music/Main", 30.0f));
        music->setLoop(true);
        music->play();
    }
    float yaw() const { return camera.transform().localEulerAngles().y; }
    Vector3 pos() const { return camera.transform().localPosition(); }

    Runtime rt;
    Scene& scene;
    GameObject& camera;
    GameObject& canvas;
    GameObject& waiting;
    AudioSource* music = nullptr;
    CamAnimation* cam = nullptr;
};

// --- the sway ---

struct Turn {
    int leg;    // the leg entered
    float yaw;  // the camera's yaw when it is entered
};

struct SwayCase {
    const char* name;
    float menuYaw;
    int steps;
    std::vector<Turn> turns;  // the first leg changes, in order
    bool moves;
};

class CamSway : public CamAnimationTest, public ::testing::WithParamInterface<SwayCase> {};

TEST_P(CamSway, RunsItsLegsInOrderAndTurnsAtTheirEnds) {
    const SwayCase& c = GetParam();
    cam->endUICamRotation = Vector3(12.0f, c.menuYaw, 0.0f);
    std::vector<Turn> seen;
    int leg = -1;
    bool moved = false;
    for (int i = 0; i < c.steps && seen.size() < c.turns.size(); ++i) {
        step();
        if (std::abs(yaw()) > 1e-4f || glm::length(pos() - kGamePos) > 1e-4f) {
            moved = true;
        }
        const int now = legOf(*cam);
        if (leg != -1 && now != leg) {
            seen.push_back({now, yaw()});
        }
        leg = now;
    }
    ASSERT_EQ(seen.size(), c.turns.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].leg, c.turns[i].leg);
        EXPECT_LE(yawGap(seen[i].yaw, c.turns[i].yaw), 0.21f) << "at yaw " << seen[i].yaw;
    }
    EXPECT_EQ(moved, c.moves);
}

INSTANTIATE_TEST_SUITE_P(
    MenuYaws, CamSway,
    ::testing::Values(
        // Out to +20, back to 0, out to -20 (read as 340), back to 0, and again.
        SwayCase{
            "Positive", 20.0f, 6000, {{2, 20}, {3, 0}, {4, 340}, {1, 0}, {2, 20}, {3, 0}}, true},
        // Legs 2 and 4 alternate at the game pose, one step each.
        SwayCase{"Zero", 0.0f, 10, {{2, 0}, {4, 0}, {2, 0}, {4, 0}}, false},
        // A target on the wrong side: nothing runs at all.
        SwayCase{"Negative", -20.0f, 600, {}, false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CamAnimationTest, TheFirstLegHeadsForTheMenuPoseWithAGrowingRate) {
    cam->endUICamRotation = Vector3(12.0f, 20.0f, 0.0f);
    step();  // the rate is 0 in the first step: nothing moves yet
    EXPECT_FLOAT_EQ(cam->sportAccSpeed, 0.01f);
    EXPECT_NEAR(glm::length(pos() - kGamePos), 0.0f, 1e-6f);
    step();  // moves by 0.01 x 0.02 of the way
    EXPECT_FLOAT_EQ(cam->sportAccSpeed, 0.02f);
    const Vector3 expected = kGamePos + (kMenuPos - kGamePos) * (0.01f * 0.02f);
    EXPECT_NEAR(glm::length(pos() - expected), 0.0f, 1e-6f);
    int guard = 0;
    while (legOf(*cam) == 1 && guard++ < 3000) {
        step();
    }
    // The leg ends within 0.2 degrees of the menu yaw, the pitch and the position as near.
    EXPECT_NEAR(camera.transform().localEulerAngles().x, 12.0f, 0.3f);
    EXPECT_NEAR(glm::length(pos() - kMenuPos), 0.0f, 0.05f);
}

TEST_F(CamAnimationTest, NothingMovesWhileTheMenuIsNotShowing) {
    cam->endUICamRotation = Vector3(12.0f, 20.0f, 0.0f);
    UICore::isShowingUI = false;
    step(200);
    EXPECT_FLOAT_EQ(cam->sportAccSpeed, 0.0f);
    EXPECT_EQ(pos(), kGamePos);
    EXPECT_FLOAT_EQ(yaw(), 0.0f);
}

// --- the glide and the hand-over ---

struct GlideCase {
    const char* name;
    float menuYaw;
    int swaySteps;  // sway steps before the game starts
};

class CamGlide : public CamAnimationTest, public ::testing::WithParamInterface<GlideCase> {};

TEST_P(CamGlide, GlidesFromWhereTheSwayWasAndHandsOverOnArrival) {
    const GlideCase& c = GetParam();
    cam->endUICamRotation = Vector3(12.0f, c.menuYaw, 0.0f);
    step();
    playMenuTheme();
    step(c.swaySteps - 1);
    ASSERT_TRUE(music->isPlaying());

    PlayControl::isGameStarted = true;
    int steps = 0;
    float rate = cam->sportAccSpeed;
    while (UICore::isShowingUI && steps < 2000) {
        const bool away = std::abs(yaw()) > 0.1f;
        const Vector3 before = pos();
        step();
        ++steps;
        if (!UICore::isShowingUI) {
            break;
        }
        // Still gliding: the rate that moved it grew by 0.2, the target is the game pose.
        ASSERT_TRUE(away);
        EXPECT_NEAR(cam->sportAccSpeed, rate + 0.2f, 1e-4f);
        const Vector3 expected = before + (kGamePos - before) * math::clamp01(rate * 0.02f);
        EXPECT_NEAR(glm::length(pos() - expected), 0.0f, 1e-5f);
        EXPECT_EQ(cam->endSportRotation, Vector3(0.0f));
        EXPECT_TRUE(music->isPlaying());
        EXPECT_TRUE(waiting.activeSelf());
        rate = cam->sportAccSpeed;
    }
    ASSERT_FALSE(UICore::isShowingUI) << "no arrival in " << steps << " steps";
    // The arrival step itself.
    EXPECT_EQ(pos(), kGamePos);
    EXPECT_EQ(camera.transform().localRotation(), math::identity());
    EXPECT_FALSE(music->isPlaying());
    EXPECT_FALSE(music->loop());
    EXPECT_FALSE(waiting.activeSelf());
    EXPECT_FALSE(cam->turnBack);
    EXPECT_EQ(cam->endSportRotation, cam->endUICamRotation);
    EXPECT_FLOAT_EQ(cam->sportAccSpeed, 0.0f);

    // Idle during the game.
    step(100);
    EXPECT_EQ(pos(), kGamePos);
    EXPECT_FLOAT_EQ(cam->sportAccSpeed, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Starts, CamGlide,
    ::testing::Values(GlideCase{"AtTheGamePose", 20.0f, 1},   // arrives in the first step
                      GlideCase{"MidFirstLeg", 20.0f, 150},   // yaw a few degrees positive
                      GlideCase{"MidThirdLeg", 20.0f, 620}),  // yaw just below 360
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(CamAnimationTest, AGlideFromBelowAFullTurnGoesOnUntilNoRotation) {
    cam->endUICamRotation = Vector3(12.0f, 20.0f, 0.0f);
    int guard = 0;
    while (legOf(*cam) != 3 && guard++ < 3000) {
        step();
    }
    step(100);
    ASSERT_EQ(legOf(*cam), 3);
    ASSERT_GT(yaw(), 340.0f);
    PlayControl::isGameStarted = true;
    float lastYaw = yaw();
    while (UICore::isShowingUI && guard++ < 6000) {
        lastYaw = yaw();
        step();
    }
    ASSERT_FALSE(UICore::isShowingUI);
    // The yaw was not folded: the glide went on past 359.9 until it read within 0.1 of zero.
    EXPECT_LE(lastYaw, 0.1f);
}

TEST_F(CamAnimationTest, TheSwayRestartsWithTheFirstLegAfterTheReturnToTheMenu) {
    cam->endUICamRotation = Vector3(12.0f, 20.0f, 0.0f);
    step(620);  // into the third leg
    PlayControl::isGameStarted = true;
    step(400);
    ASSERT_FALSE(UICore::isShowingUI);
    PlayControl::isGameStarted = false;
    UICore::isShowingUI = true;  // the return to the main menu
    step(2);
    EXPECT_EQ(legOf(*cam), 1);
    EXPECT_FLOAT_EQ(cam->sportAccSpeed, 0.02f);
    EXPECT_GT(yaw(), 0.0f);
    EXPECT_LT(yaw(), 1.0f);
}

TEST_F(CamAnimationTest, ANegativeMenuYawStaysPutUntilAGameStarts) {
    cam->endUICamRotation = Vector3(12.0f, -20.0f, 0.0f);
    camera.transform().setLocalPosition(kMenuPos);
    camera.transform().setLocalEulerAngles(Vector3(5.0f, 10.0f, 0.0f));
    step(300);
    EXPECT_EQ(pos(), kMenuPos);
    EXPECT_NEAR(yaw(), 10.0f, 1e-4f);
    PlayControl::isGameStarted = true;
    step(300);
    EXPECT_FALSE(UICore::isShowingUI);
    EXPECT_EQ(pos(), kGamePos);
}

TEST_F(CamAnimationTest, ArrivalWithoutTheNoticeIsLoggedAndStillHandsOver) {
    waiting.transform().setParent(nullptr);
    PlayControl::isGameStarted = true;
    LogCapture log;
    step();
    EXPECT_FALSE(UICore::isShowingUI);
    EXPECT_TRUE(log.containsError("WaitingReadyInfo"));
}

// --- the game scene's poses ---

bool onScreen(const Vector3& s) {
    return s.z > 0.0f && s.x >= 0.0f && s.x <= 1080.0f && s.y >= 0.0f && s.y <= 1920.0f;
}

TEST(CamAnimationInTheGameScene, SwaysFromTheCameraStartPoseAndKeepsThePinsInView) {
    Log::setQuiet(true);
    app::GameHarness::Options built;
    built.startFrame = 0.0f;  // as built, before any component starts
    app::GameHarness harness(built);
    const scene::GameSceneObjects& game = harness.game;
    GameObject& camera = *game.lane.camera;
    auto* cam = camera.getComponent<CamAnimation>();
    ASSERT_NE(cam, nullptr);
    // The game pose is where the camera starts the scene, with no rotation.
    EXPECT_EQ(cam->startGameCamPos, camera.transform().localPosition());
    EXPECT_EQ(camera.transform().localRotation(), math::identity());
    ASSERT_GT(cam->endUICamRotation.y, 0.0f);  // a yaw that sways

    // Both sway extremes show the whole rack and the ball on its spot.
    const Camera& lens = *camera.getComponent<Camera>();
    const Vector3 ball = game.lane.ball->transform().position();
    const Vector3 r = cam->endUICamRotation;
    for (const Vector3& angles : {r, Vector3(r.x, -r.y, -r.z)}) {
        camera.transform().setLocalPosition(cam->endUICamPos);
        camera.transform().setLocalEulerAngles(angles);
        EXPECT_TRUE(onScreen(lens.worldToScreenPoint(ball))) << angles.y;
        for (const GameObject* pin : game.lane.pins) {
            const Vector3 base = pin->transform().position();
            EXPECT_TRUE(onScreen(lens.worldToScreenPoint(base))) << pin->name();
            EXPECT_TRUE(onScreen(lens.worldToScreenPoint(base + Vector3(0.0f, 0.38f, 0.0f))));
        }
    }
    Log::setQuiet(false);
}

}  // namespace
}  // namespace tenpin

#pragma once
// A small headless lane for the game controller's tests: a floor box under the approach and the
// lane, the game camera looking down the lane, the ball "BowlingBall" with its controller, ten
// box pins tagged "main column", and a user-interface root with the menu controller and the parts
// of the interface it reaches during a game (the coins label, the title, the score panel). Real
// Bullet physics, the silent audio device, a scripted pointer and a fresh preference store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataController.h"
#include "game/GameStatics.h"
#include "game/PlayControl.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Text.h"
#include "services/Sound.h"
#include "tests/support/TempPrefs.h"
#include "ui/UICore.h"

namespace tenpin {

// White-box access to the controller's private and protected members.
class PlayControlProbe {
  public:
    static void setAngularParam(PlayControl& pc) { pc.setAngularParam(); }
    static Vector3 gotShootDirectionVector3(PlayControl& pc) {
        return pc.gotShootDirectionVector3();
    }
    static void launch(PlayControl& pc) { pc.launch(); }
    static void curvePush(PlayControl& pc) { pc.curvePush(); }
    static void ballBranch(PlayControl& pc) { pc.ballBranch(); }
    static void resetBallPos(PlayControl& pc, Vector3 at) { pc.resetBallPos(at); }
    static std::vector<Vector2>& touchedPoint(PlayControl& pc) { return pc.touchedPoint; }
    static float& angularVelocity(PlayControl& pc) { return pc.angularVelocity; }
    static void checkBallColumn(PlayControl& pc) { pc.checkBallColumn(); }
    static void resetAllBallColumn(PlayControl& pc) { pc.resetAllBallColumn(); }
    static void setScore(PlayControl& pc, bool leftRound, int pins) {
        pc.setScore(leftRound, pins);
    }
    static void playerTurnAround(PlayControl& pc) { pc.playerTurnAround(); }
    static void execAIShoot(PlayControl& pc) { pc.execAIShoot(); }
    static void generateAIRivalLevel(PlayControl& pc) { pc.generateAIRivalLevel(); }
    static void matchAIRivalLevel(PlayControl& pc, int average) { pc.matchAIRivalLevel(average); }
};

namespace test {

constexpr float kStep = 0.02f;          // the runtime's physics step
constexpr float kFrame = 1.0f / 60.0f;  // the reference frame rate, at which scripts play
constexpr float kFloorTop = 0.12f;      // the lane surface's height
constexpr float kBallMass = 6.4f;
constexpr Vector3 kStart = PlayControl::kBallStart;
constexpr Vector3 kCameraHome{-0.915f, 1.0f, -8.4f};

class PlayControlTest : public ::testing::Test {
  protected:
    PlayControlTest() : world(PhysicsWorld::install(rt)), scene(rt.createScene("lane")) {
        resetStatics();
        auto device = std::make_unique<NullAudioDevice>();
        audio = device.get();
        rt.ownService<AudioDevice>(std::move(device));
        buildFloor();
        buildCamera();
        buildBall();
        buildPins();
        buildCanvas();
        Input::attach(rt, pointer);
        // Start-up and the bodies, ending on 1/60 s of game time (a tick of the swipe's
        // reading), so that a script's frames end on ticks and each is read where it is.
        rt.frame(2.0f * kFrame - kStep);
        rt.frame(kStep);
    }

    ~PlayControlTest() override {
        Input::detach();
        resetStatics();
    }

    // As a fresh process has them, but for the lane's own values: the sound on and the menu
    // gone (the camera at the lane).
    static void resetStatics() {
        resetGameStatics();
        DataController::needHelp = false;
        DataController::averageScore = 0;
        Sound::isAudioOn = 1;
        UICore::isShowingUI = false;
        Random::clearScript();
    }

    // The game in the user's first turn, as the menu controller starts it.
    void startGame(std::vector<std::string> players = {"You"}) {
        PlayControl::playerInfo = players;
        pc->initGame(players);
        PlayControl::isGameStarted = true;
    }

    void frames(int n, float dt = kStep) {
        for (int i = 0; i < n; ++i) {
            rt.frame(dt);
        }
    }
    // Plays the pointer script to its end, one frame of `dt` per scripted frame.
    void playScript(float dt = kFrame) {
        while (pointer.framesLeft() > 0) {
            rt.frame(dt);
        }
    }

    // The pixel a lane point (on the surface unless y is given) projects to.
    Vector2 px(float x, float z, float y = kFloorTop) const {
        const Vector3 s = cam->worldToScreenPoint(Vector3(x, y, z));
        return {s.x, s.y};
    }
    Vector2 ballPixel() const {
        const Vector3 s = cam->worldToScreenPoint(ball->transform().position());
        return {s.x, s.y};
    }

    Vector3 ballPosition() const { return ball->transform().localPosition(); }
    Vector3 ballVelocity() const { return body->velocity(); }
    // The ball as a free body at `at` moving with `v` (a throw under way).
    void rolling(const Vector3& at, const Vector3& v) {
        body->setIsKinematic(false);
        ball->transform().setLocalPosition(at);
        body->setVelocity(v);
        pc->isBallSport = true;
    }
    Rigidbody& pinBody(int i) const {
        return *pins[static_cast<size_t>(i)]->getComponent<Rigidbody>();
    }
    void stillPins() {
        for (GameObject* p : pins) {
            p->getComponent<Rigidbody>()->setVelocity(Vector3(0.0f));
        }
    }

    static std::shared_ptr<AudioClip> clip(const std::string& name, float length = 2.0f) {
        return std::make_shared<AudioClip>(name, length);
    }
    std::string clipName() const {
        return sound->clip() != nullptr ? sound->clip()->name() : std::string("<none>");
    }

    TempPrefs prefs{"tenpin-playcontrol"};  // outlives the runtime, which may save on the way out
    Runtime rt;
    PhysicsWorld& world;
    Scene& scene;
    ScriptedPointer pointer;
    NullAudioDevice* audio = nullptr;
    GameObject* ball = nullptr;
    PlayControl* pc = nullptr;
    Rigidbody* body = nullptr;
    AudioSource* sound = nullptr;
    MeshRenderer* renderer = nullptr;
    Camera* cam = nullptr;
    GameObject* canvas = nullptr;
    GameObject* helpInfo = nullptr;
    std::vector<GameObject*> pins;
    std::vector<std::shared_ptr<Texture>> textures;

  private:
    void buildFloor() {
        GameObject& floor = scene.createObject("Lane");
        floor.transform().setPosition(Vector3(-0.9f, kFloorTop - 0.05f, 1.5f));
        floor.addComponent<BoxCollider>()->setSize(Vector3(1.6f, 0.1f, 23.0f));
    }

    void buildCamera() {
        GameObject& c = scene.createObject("Camera");
        c.setTag("MainCamera");
        c.transform().setLocalPosition(kCameraHome);
        c.transform().setLocalEulerAngles(Vector3(13.0f, 0.0f, 0.0f));
        cam = c.addComponent<Camera>();
        cam->setPixelSize(1080, 1920);
    }

    void buildBall() {
        ball = &scene.createObject("BowlingBall");
        ball->transform().setLocalPosition(kStart);
        ball->addComponent<SphereCollider>()->setRadius(0.108f);
        body = ball->addComponent<Rigidbody>();
        body->setMass(kBallMass);
        body->setContinuousCollision(true);
        sound = ball->addComponent<AudioSource>();
        renderer = ball->addComponent<MeshRenderer>();
        pc = ball->addComponent<PlayControl>();
        pc->mainCam = cam;
        pc->maxShootDirectionAngle = 125.0f;
        pc->minShootDirectionAngle = 55.0f;
        pc->shootStartAudio = {clip("start_0", 1.0f), clip("start_1", 1.0f)};
        pc->ballRollAudio = {clip("roll_0", 3.0f)};
        pc->ballHitStrikeAudio = {clip("strike_0")};
        pc->ballHitInHalfAudio = {clip("half_0")};
        pc->ballHitLowAudio = {clip("low_0")};
        for (const char* name : {"ball_blue", "ball_red", "ball_green"}) {
            textures.push_back(std::make_shared<Texture>(name, 64, 64));
        }
        pc->ballTexture = textures;
    }

    // The usual triangle, head pin nearest, on the deck at the lane's end.
    void buildPins() {
        const float spacing = 0.3048f;
        int number = 1;
        for (int row = 0; row < 4; ++row) {
            for (int i = 0; i <= row; ++i) {
                GameObject& p = scene.createObject("column_" + std::to_string(number++));
                p.setTag("main column");
                const float x = -0.92f + (static_cast<float>(i) - 0.5f * row) * spacing;
                p.transform().setPosition(Vector3(x, kFloorTop + 0.19f, 11.6f + row * 0.264f));
                p.addComponent<BoxCollider>()->setSize(Vector3(0.12f, 0.38f, 0.12f));
                p.addComponent<Rigidbody>()->setMass(1.5f);
                pins.push_back(&p);
            }
        }
    }

    void buildCanvas() {
        canvas = &scene.createObject("UICanvas");
        UICore* menu = canvas->addComponent<UICore>();
        // What the menu controller writes and shows on its way into and out of a game.
        GameObject& mainMenu = scene.createObject("MainMenu", &canvas->transform());
        GameObject& bottomMenu = scene.createObject("BottomMenu", &mainMenu.transform());
        GameObject& coins = scene.createObject("Coins", &bottomMenu.transform());
        scene.createObject("Text", &coins.transform()).addComponent<Text>();
        scene.createObject("Title", &canvas->transform());
        menu->scorePanel = &scene.createObject("ScorePanel", &canvas->transform());
        helpInfo = &scene.createObject("HelpInfo", &canvas->transform());
        helpInfo->setActive(false);
        scene.createObject("WaitingReadyInfo", &canvas->transform());
        pc->UICanvas = &canvas->transform();
    }
};

}  // namespace test
}  // namespace tenpin

#pragma once
// The game on a headless runtime, as the tools, the benchmarks and the tests play it: a runtime
// with real Bullet physics, a scripted pointer attached as the player's finger, and the game scene
// built in code (or the lane's objects alone). The class-wide state of the game's components is
// put back as a fresh process has it before the scene is built and again once it is gone, so a
// game played on one harness plays the same as on any other.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/ScriptedPointer.h"
#include "scene/GameScene.h"

namespace tenpin {
class PhysicsWorld;
class PlayControl;
class PointerSource;
class Runtime;
class Scene;
}  // namespace tenpin

namespace tenpin::app {

class GameHarness {
  public:
    struct Options {
        // The lane's objects (ball, pins, machinery, camera) without the game's components.
        bool laneOnly = false;
        // Changes the game controller's scene values after the build, before the start-up frame.
        std::function<void(PlayControl&)> configure;
        // Installs services on the runtime before the scene is built (an ads SDK) and returns
        // the pointer source to attach in place of the scripted pointer, which it may wrap;
        // nullptr attaches the scripted pointer itself.
        std::function<PointerSource*(Runtime&, ScriptedPointer&)> setUp;
        // The start-up frame's length (every component starts); 0: no start-up frame.
        float startFrame = 1.0f / 60.0f;
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    Runtime& runtime() { return *rt_; }
    PhysicsWorld& physics() { return *physics_; }
    Scene& scene() { return *scene_; }
    // The game controller on the ball (not there with `laneOnly`).
    PlayControl& control() const { return *game.control; }

    // The in-game interface as the menu's game start leaves it: the menu and the title hidden,
    // the score sheet shown.
    void showInGameInterface();
    // The game started for `players` as the menu controller starts it: the player list filled,
    // the controller's game begun and the game flagged as started.
    void startGame(std::vector<std::string> players = {"You"});

    // One frame of `dt` seconds.
    void frame(float dt = 1.0f / 60.0f);
    // Frames of `dt` until `done` holds; false when `limitSeconds` of frames pass first.
    bool runUntil(const std::function<bool()>& done, double limitSeconds, float dt = 1.0f / 60.0f);

    // The pixel a world point shows at through the game camera.
    Vector2 pixelOf(const Vector3& world) const;
    // The text of a score sheet cell ("round_3", "score_10"), empty when hidden or missing.
    std::string cellText(const std::string& cell) const;

  private:
    std::unique_ptr<Runtime> rt_;
    PhysicsWorld* physics_ = nullptr;
    Scene* scene_ = nullptr;

  public:
    ScriptedPointer pointer;
    scene::GameSceneObjects game;
};

}  // namespace tenpin::app

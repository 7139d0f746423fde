#pragma once
// The real game scene on the headless harness (real Bullet physics, the pointer scripted as a
// finger): a single game started on the lane the way the menu leaves it once the camera is there,
// and a straight swipe to throw.
#include <functional>
#include <string>
#include <vector>

#include "app/GameHarness.h"
#include "feedback/PaceDirector.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/render/Camera.h"
#include "scene/GameScene.h"
#include "tests/support/IdleAds.h"
#include "ui/UICore.h"

namespace tenpin::test {

class LaneGame {
  public:
    explicit LaneGame(std::vector<std::string> players = {"You"})
        : harness(ads.options()),
          rt(harness.runtime()),
          pointer(harness.pointer),
          game(harness.game),
          pc(game.control),
          director(game.feedback) {
        harness.showInGameInterface();
        harness.startGame(std::move(players));
        UICore::isShowingUI = false;
        rt.runFrames(2);
    }
    ~LaneGame() { Time::setTimeScale(1.0f); }
    LaneGame(const LaneGame&) = delete;
    LaneGame& operator=(const LaneGame&) = delete;

    Transform* find(const std::string& path) const {
        return UICore::UICanvas != nullptr ? UICore::UICanvas->find(path) : nullptr;
    }

    Vector2 pixelOf(const Vector3& world) const {
        const Vector3 s = pc->mainCam->worldToScreenPoint(world);
        return {s.x, s.y};
    }

    // Press on the ball, up the screen to a point 1.6 m ahead on the lane and on past it.
    void swipeStraight() {
        const Vector3 ball = pc->transform().position();
        const Vector2 press = pixelOf(ball);
        const Vector2 aim = pixelOf({ball.x, 0.12f, ball.z + 1.6f});
        pointer.press(press).moveTo(aim, 8).moveTo(press + (aim - press) * 1.25f, 2).release();
    }

    // Frames until `done` holds; false when `limit` frames pass first.
    bool runUntil(const std::function<bool()>& done, int limit = 60 * 60) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            rt.frame(1.0f / 60.0f);
        }
        return done();
    }

    // Throws and runs until the pins of the throw are counted.
    bool throwAndCount() {
        swipeStraight();
        return runUntil([this] { return pc->isBallSport; }, 120) &&
               runUntil([this] { return pc->isFinishedCheckBallColumn; });
    }

    IdleAds ads;  // outlives the harness
    app::GameHarness harness;
    Runtime& rt;
    ScriptedPointer& pointer;
    scene::GameSceneObjects& game;
    PlayControl* pc = nullptr;
    feedback::PaceDirector* director = nullptr;
};

}  // namespace tenpin::test

#pragma once
// The real game scene, headless, with real Bullet physics and the pointer scripted as a finger:
// a single game started on the lane the way the menu leaves it, and a straight swipe to throw.
#include <functional>
#include <string>
#include <vector>

#include "feedback/PaceDirector.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "scene/GameScene.h"
#include "ui/UICore.h"

namespace tenpin::test {

class LaneGame {
  public:
    explicit LaneGame(std::vector<std::string> players = {"You"}) {
        PhysicsWorld::install(rt);
        Input::attach(rt, pointer);
        scene_ = &rt.createScene("Game");
        game = scene::buildGameScene(*scene_);
        pc = game.control;
        director = game.feedback;
        rt.runFrames(1);
        for (const char* path : {"MainMenu", "Title"}) {
            if (Transform* t = find(path)) {
                t->gameObject().setActive(false);
            }
        }
        game.ui.scorePanel->setActive(true);
        PlayControl::playerInfo = std::move(players);
        pc->initGame(PlayControl::playerInfo);
        PlayControl::isGameStarted = true;
        UICore::isShowingUI = false;
        rt.runFrames(2);
    }
    ~LaneGame() {
        Input::detach();
        PlayControl::isGameStarted = false;
        PlayControl::isOverReseting = false;
        PlayControl::isGiveupGame = false;
        PlayControl::playerInfo.clear();
        PlayControl::shootParam = {};
        UICore::isShowingUI = true;
        UICore::isShowScorePanel = false;
        UICore::UICanvas = nullptr;
        Time::setTimeScale(1.0f);
    }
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

    Runtime rt;
    ScriptedPointer pointer;
    scene::GameSceneObjects game;
    PlayControl* pc = nullptr;
    feedback::PaceDirector* director = nullptr;

  private:
    Scene* scene_ = nullptr;
};

}  // namespace tenpin::test

/*
 * Builds a headless runtime with physics, pointer input and a scene, then lets a caller drive it
 * frame by frame. The constructor does all the wiring; afterwards time advances only through frame
 * and runUntil. With laneOnly there is no game controller, so startGame must not be called, while
 * pixelOf and cellText check for its absence.
 */
#include "app/GameHarness.h"

#include "game/GameStatics.h"
#include "game/PlayControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "ui/UICore.h"

namespace tenpin::app {

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) {
    resetGameStatics();
    rt_ = std::make_unique<Runtime>();
    physics_ = &PhysicsWorld::install(*rt_);
    // The hook runs before the scene is built, so components can find its services from their
    // first frame.
    PointerSource* source = options.setUp ? options.setUp(*rt_, pointer) : nullptr;
    Input::attach(*rt_, source != nullptr ? *source : pointer);
    if (options.laneOnly) {
        scene_ = &rt_->createScene("lane");
        game.lane = scene::buildLane(*scene_);
    } else {
        scene_ = &rt_->createScene("Game");
        game = scene::buildGameScene(*scene_);
        if (options.configure) {
            options.configure(*game.control);
        }
    }
    if (options.startFrame > 0.0f) {
        rt_->runFrames(1, options.startFrame);
    }
}

GameHarness::~GameHarness() {
    // Members are destroyed in reverse order, so without this explicit teardown the pointer and
    // game would go before the runtime, which is declared first.
    Input::detach();
    rt_.reset();
    resetGameStatics();
}

void GameHarness::showInGameInterface() {
    if (UICore::UICanvas != nullptr) {
        for (const char* path : {"MainMenu", "Title"}) {
            if (Transform* t = UICore::UICanvas->find(path)) {
                t->gameObject().setActive(false);
            }
        }
    }
    if (game.ui.scorePanel != nullptr) {
        game.ui.scorePanel->setActive(true);
    }
}

void GameHarness::startGame(std::vector<std::string> players) {
    PlayControl::playerInfo = std::move(players);
    game.control->initGame(PlayControl::playerInfo);
    PlayControl::isGameStarted = true;
}

void GameHarness::frame(float dt) {
    rt_->frame(dt);
}

bool GameHarness::runUntil(const std::function<bool()>& done, double limitSeconds, float dt) {
    // The condition is tested before each frame and once after the last: a limit of 1 s with dt
    // 0.25 gives at most four frames and five tests. A dt of zero never reaches the limit.
    for (double t = 0.0; t < limitSeconds; t += dt) {
        if (done()) {
            return true;
        }
        rt_->frame(dt);
    }
    return done();
}

Vector2 GameHarness::pixelOf(const Vector3& world) const {
    const Camera* cam = game.control != nullptr ? game.control->mainCam : Camera::main();
    const Vector3 s = cam->worldToScreenPoint(world);
    return {s.x, s.y};
}

std::string GameHarness::cellText(const std::string& cell) const {
    const PlayControl* pc = game.control;
    Transform* t = pc != nullptr && pc->ScorePanel != nullptr
                       ? pc->ScorePanel->transform().find(cell)
                       : nullptr;
    // Only the cell's own active flag counts, so a hidden parent panel doesn't blank the text.
    if (t == nullptr || !t->gameObject().activeSelf()) {
        return "";
    }
    const auto* text = t->gameObject().getComponent<Text>();
    return text != nullptr ? text->text() : "";
}

}  // namespace tenpin::app

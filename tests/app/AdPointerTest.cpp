// A full-screen ad owns the pointer: on the game scene with the desktop ads SDK, a swipe made
// while an interstitial is up, through the pointer path the window uses, neither drags nor
// throws the ball; a tap on the ad's close button closes it; the same swipe then throws.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ads/googleAdManager.h"
#include "app/ThrowSimulator.h"
#include "app/WindowCommand.h"
#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/ads/DesktopAds.h"
#include "platform/ads/DesktopAdsCanvas.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/PointerGate.h"
#include "platform/input/ScriptedPointer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/services/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scene/GameScene.h"
#include "tests/support/Frames.h"
#include "tests/support/TempPrefs.h"
#include "ui/UICore.h"

namespace tenpin {
namespace {

using namespace std::chrono_literals;
using GAM = googleAdManager;

class AdOwnsThePointer : public ::testing::Test {
  protected:
    void SetUp() override {
        prefs_ = std::make_unique<test::TempPrefs>("tenpin-adpointer");
        GAM::resetClassState();
        ASSERT_TRUE(Settings::set(Settings::kDesktopAdLoadDelay, "0"));
        ASSERT_TRUE(Settings::set(Settings::kDesktopAdFillRate, "1"));

        rt = std::make_unique<Runtime>();
        PhysicsWorld::install(*rt);
        sdk = &DesktopAds::install(*rt);
        gate = app::adAwarePointer(device, *sdk);
        Input::attach(*rt, *gate);
        game = scene::buildGameScene(rt->createScene("Game"));
        rt->runFrames(1);
        pc = game.control;
        PlayControl::playerInfo = {"You"};
        pc->initGame(PlayControl::playerInfo);
        PlayControl::isGameStarted = true;
        rt->runFrames(2);
    }
    void TearDown() override {
        Input::detach();
        rt.reset();
        app::resetGameStatics();
        PlayControl::playerInfo.clear();
        GAM::resetClassState();
        UICore::isShowingUI = true;
        UICore::isShowScorePanel = false;
        UICore::UICanvas = nullptr;
        DataController::resetData();
        Settings::reset();
        prefs_.reset();
    }

    // Frames (1/60 s) until `done` holds; false after ten seconds of wall-clock time. The SDK
    // answers from its own thread.
    bool runUntil(const std::function<bool()>& done) { return test::runFramesUntil(*rt, done); }
    Vector2 pixelOf(const Vector3& world) const {
        const Vector3 s = pc->mainCam->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // A straight swipe from the ball up the lane, as a player throws, and the frames after it.
    void swipe() {
        const Vector3 ball = game.lane.ball->transform().position();
        const Vector2 press = pixelOf(ball);
        const Vector2 aim = pixelOf(Vector3(ball.x, 0.12f, ball.z + 1.6f));
        device.press(press).moveTo(aim, 8).moveTo(press + (aim - press) * 1.25f, 2).release();
        rt->runFrames(device.framesLeft() + 20);
    }
    // A tap on the middle of the ad's close button, in drawable pixels.
    void tapClose() {
        DesktopAdsCanvas& canvas = *sdk->canvas();
        const CanvasRect r =
            canvas.closeButton().gameObject().getComponent<RectTransform>()->worldRect();
        Canvas* drawn = canvas.gameObject().getComponent<Canvas>();
        device.tap(drawn->fitToScreen().toScreen(r.center()));
    }

    ScriptedPointer device;
    std::unique_ptr<Runtime> rt;
    DesktopAds* sdk = nullptr;
    std::unique_ptr<PointerGate> gate;
    scene::GameSceneObjects game;
    PlayControl* pc = nullptr;

  private:
    std::unique_ptr<test::TempPrefs> prefs_;
};

TEST_F(AdOwnsThePointer, ASwipeUnderAnInterstitialNeitherDragsNorThrowsAndAfterItsCloseItThrows) {
    const auto loaded = [] { return GAM::interstitial && GAM::interstitial->isLoaded(); };
    ASSERT_TRUE(runUntil(loaded));
    // The SDK reports its start-up done before it loads the first interstitial, and the game
    // answers it on the next frame by requesting a new one in place of that one: shown before,
    // the first would be taken off the screen under the swipe. Wait for the one that stays.
    rt->runFrames(2);
    ASSERT_TRUE(runUntil(loaded));
    GAM::THIS->ShowAdByType(1);
    ASSERT_TRUE(runUntil([this] { return sdk->fullScreenAdShowing(); }));

    const Vector3 before = game.lane.ball->transform().position();
    swipe();
    EXPECT_FALSE(pc->isBallSport) << "the swipe reached the game through the ad";
    EXPECT_FALSE(pc->isStartControlBall);
    EXPECT_EQ(game.lane.ball->transform().position(), before) << "the ball was dragged";
    // The close button is only there while the ad shows.
    ASSERT_TRUE(sdk->fullScreenAdShowing()) << "a swipe is no click on the close button";

    tapClose();
    ASSERT_TRUE(runUntil([this] { return !sdk->fullScreenAdShowing(); }))
        << "the ad's close button never got the tap";
    EXPECT_FALSE(pc->isBallSport) << "the tap on the close button reached the game";

    swipe();
    EXPECT_TRUE(pc->isBallSport) << "the game has its pointer back";
}

}  // namespace
}  // namespace tenpin

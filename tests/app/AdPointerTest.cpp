// A full-screen ad owns the pointer: on the game scene with the desktop ads SDK, a swipe made
// while an interstitial is up, through the pointer path the window uses, neither drags nor
// throws the ball; a tap on the ad's close button closes it; the same swipe then throws.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "ads/googleAdManager.h"
#include "app/ThrowSimulator.h"
#include "app/WindowCommand.h"
#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/ads/AppOpenAd.h"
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
        ASSERT_TRUE(Settings::set(Settings::kDesktopAdRewardCountdown, "0.5"));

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

// ---- the back key under a full-screen ad ------------------------------------------------------

enum class FullScreen { Interstitial, Rewarded, AppOpen };

struct BackCase {
    const char* name;
    FullScreen ad;
    bool inGame;  // a game on the lane; otherwise only the main menu is up
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

class BackUnderAnAd : public AdOwnsThePointer, public ::testing::WithParamInterface<BackCase> {
  protected:
    void show(FullScreen ad) {
        switch (ad) {
            case FullScreen::Interstitial: {
                const auto loaded = [] {
                    return GAM::interstitial && GAM::interstitial->isLoaded();
                };
                ASSERT_TRUE(runUntil(loaded));
                rt->runFrames(2);  // the start-up's replacement, as above
                ASSERT_TRUE(runUntil(loaded));
                GAM::THIS->ShowAdByType(1);
                break;
            }
            case FullScreen::Rewarded:
                ASSERT_TRUE(runUntil([] { return GAM::THIS->ShowVideo(); }));
                break;
            case FullScreen::AppOpen: {
                auto loaded = std::make_shared<std::shared_ptr<AppOpenAd>>();
                auto done = std::make_shared<std::atomic<bool>>(false);
                sdk->loadAppOpenAd("app-open", AdRequest{},
                                   [loaded, done](std::shared_ptr<AppOpenAd> got,
                                                  const std::optional<LoadAdError>&) {
                                       *loaded = std::move(got);
                                       *done = true;
                                   });
                ASSERT_TRUE(runUntil([done] { return done->load(); }));
                ASSERT_NE(*loaded, nullptr);
                (*loaded)->show();
                appOpen = *loaded;
                break;
            }
        }
        ASSERT_TRUE(runUntil([this] { return sdk->fullScreenAdShowing(); }));
    }
    bool shown(const char* path) const {
        Transform* t = UICore::UICanvas->find(path);
        return t != nullptr && t->gameObject().activeSelf();
    }
    std::shared_ptr<AppOpenAd> appOpen;
};

TEST_P(BackUnderAnAd, ClosesTheAdAndNeverReachesTheGameOrTheMenu) {
    const BackCase& c = GetParam();
    if (!c.inGame) {
        PlayControl::isGameStarted = false;
        game.menu->backToMain(false);
    }
    const bool menuShown = shown("MainMenu");
    show(c.ad);
    if (c.ad == FullScreen::Rewarded) {
        // During the countdown the close button is locked: the key does nothing, but it is the
        // ad's all the same.
        EXPECT_TRUE(app::handleBackKey(*sdk)) << "the app would close under the ad";
        rt->runFrames(2);
        EXPECT_TRUE(sdk->fullScreenAdShowing()) << "closed before its reward";
        rt->runFrames(40);  // the countdown runs out
    }
    EXPECT_TRUE(app::handleBackKey(*sdk)) << "the app would close under the ad";
    ASSERT_TRUE(runUntil([this] { return !sdk->fullScreenAdShowing(); })) << "the ad stayed";
    rt->runFrames(2);
    EXPECT_FALSE(shown("CommonInfoDialog")) << "the key reached the game: its quit dialog";
    EXPECT_FALSE(game.menu->isGameHeld());
    EXPECT_EQ(PlayControl::isGameStarted, c.inGame);
    EXPECT_EQ(shown("MainMenu"), menuShown);

    // With the ad gone the key is the game's and the menu's again.
    EXPECT_EQ(app::handleBackKey(*sdk), c.inGame) << "only the main menu: the app closes";
    EXPECT_EQ(shown("CommonInfoDialog"), c.inGame);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, BackUnderAnAd,
    ::testing::Values(BackCase{"InterstitialInAGame", FullScreen::Interstitial, true},
                      BackCase{"InterstitialOverTheMenu", FullScreen::Interstitial, false},
                      BackCase{"RewardedOverTheMenu", FullScreen::Rewarded, false},
                      BackCase{"RewardedInAGame", FullScreen::Rewarded, true},
                      BackCase{"AppOpenInAGame", FullScreen::AppOpen, true},
                      BackCase{"AppOpenOverTheMenu", FullScreen::AppOpen, false}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace tenpin

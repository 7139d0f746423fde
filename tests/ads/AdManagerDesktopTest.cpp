// The ad manager over the desktop SDK, whose events come from its own thread: start-up loads
// every format, a game over shows the interstitial and its close brings the banner, a watched
// video pays and closes, and the window's visibility reaches the app-state handling. This is
// the run the thread sanitizer watches.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ads/googleAdManager.h"
#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/ads/DesktopAds.h"
#include "platform/ads/DesktopAdsCanvas.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Settings.h"
#include "platform/ui/Button.h"
#include "tests/support/Frames.h"
#include "tests/support/TempPrefs.h"
#include "ui/UICore.h"

namespace tenpin {
namespace {

using namespace std::chrono_literals;
using GAM = googleAdManager;

class AdManagerOnDesktopSdk : public ::testing::Test {
  protected:
    void SetUp() override {
        prefs_ = std::make_unique<test::TempPrefs>("tenpin-ads");
        DataController::coins = 2000;
        GAM::resetClassState();
        PlayControl::isGameStarted = false;
        UICore::isShowingUI = true;
        ASSERT_TRUE(Settings::set(Settings::kDesktopAdLoadDelay, "0"));
        ASSERT_TRUE(Settings::set(Settings::kDesktopAdFillRate, "1"));
        ASSERT_TRUE(Settings::set(Settings::kDesktopAdRewardAmount, "10"));
        ASSERT_TRUE(Settings::set(Settings::kDesktopAdRewardCountdown, "0.2"));

        rt = std::make_unique<Runtime>();
        sdk = &DesktopAds::install(*rt);
        Scene& scene = rt->createScene("game");
        scene.createObject("UICanvas").addComponent<GAM>();
    }
    void TearDown() override {
        rt.reset();
        GAM::resetClassState();
        UICore::isShowingUI = false;
        Settings::reset();
        prefs_.reset();
    }

    // Runs frames until `done` holds; false after ten seconds of wall-clock time.
    bool runUntil(const std::function<bool()>& done) { return test::runFramesUntil(*rt, done); }
    // Lets the SDK's thread and the hand-over catch up for a few frames.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            rt->frame(1.0f / 60.0f);
            std::this_thread::sleep_for(2ms);
        }
    }
    static bool everythingLoaded() {
        return GAM::interstitial && GAM::interstitial->isLoaded() && GAM::rewardBasedVideo &&
               GAM::rewardBasedVideo->isLoaded() && GAM::isBannerAdLoaded;
    }
    DesktopAdsCanvas& canvas() const { return *sdk->canvas(); }

    std::unique_ptr<Runtime> rt;
    DesktopAds* sdk = nullptr;

  private:
    std::unique_ptr<test::TempPrefs> prefs_;
};

TEST_F(AdManagerOnDesktopSdk, AGameOverShowsTheInterstitialAndItsCloseBringsTheBanner) {
    ASSERT_TRUE(runUntil(everythingLoaded));
    settle();  // the second round of requests after initialisation
    ASSERT_TRUE(runUntil(everythingLoaded));
    EXPECT_TRUE(sdk->videoNetworkConsent());
    EXPECT_FALSE(canvas().bannerObject().activeInHierarchy()) << "hidden while the menu is up";

    UICore::isShowingUI = false;  // the game-over screen
    GAM::THIS->ShowAdByType(1);
    rt->frame(1.0f / 60.0f);
    ASSERT_TRUE(canvas().fullScreenObject().activeInHierarchy());
    EXPECT_FALSE(canvas().bannerObject().activeInHierarchy());
    ASSERT_TRUE(runUntil([] { return GAM::isOpenedAD; }));
    const InterstitialAd* shown = GAM::interstitial.get();
    ASSERT_TRUE(canvas().closeButton().click());
    ASSERT_TRUE(runUntil([this] { return canvas().bannerObject().activeInHierarchy(); }));
    EXPECT_TRUE(GAM::isClosedInterstitialAd);
    EXPECT_NE(GAM::interstitial.get(), shown) << "a new interstitial replaced the shown one";
    EXPECT_TRUE(runUntil([] { return GAM::interstitial->isLoaded(); }));
}

TEST_F(AdManagerOnDesktopSdk, AWatchedVideoPaysItsRewardAndLoadsAgainFifteenSecondsAfterClosing) {
    ASSERT_TRUE(runUntil(everythingLoaded));
    settle();
    ASSERT_TRUE(runUntil(everythingLoaded));
    UICore::isShowingUI = false;
    ASSERT_TRUE(GAM::THIS->ShowVideo());
    rt->frame(1.0f / 60.0f);
    EXPECT_FALSE(canvas().closeButton().canClick()) << "the countdown runs";
    ASSERT_TRUE(runUntil([] { return DataController::coins == 2010; }));
    ASSERT_TRUE(canvas().closeButton().click());
    ASSERT_TRUE(runUntil([] { return GAM::isClosedRewardAd; }));
    EXPECT_FALSE(GAM::rewardBasedVideo->isLoaded());
    rt->runFrames(15 * 60 + 30);
    EXPECT_TRUE(runUntil([] { return GAM::rewardBasedVideo->isLoaded(); }));
    EXPECT_EQ(DataController::coins, 2010);
}

TEST_F(AdManagerOnDesktopSdk, HidingAndShowingTheWindowReachesTheAppStateHandling) {
    rt->frame(1.0f / 60.0f);
    LogCapture log;
    sdk->windowVisibilityChanged(false);
    sdk->windowVisibilityChanged(true);
    auto logged = [&] {
        int count = 0;
        for (const LogLine& line : log.lines()) {
            count += line.text.rfind("App State is ", 0) == 0 ? 1 : 0;
        }
        return count;
    };
    ASSERT_TRUE(runUntil([&] { return logged() == 2; }));
    std::vector<std::string> lines;
    for (const LogLine& line : log.lines()) {
        if (line.text.rfind("App State is ", 0) == 0) {
            lines.push_back(line.text);
        }
    }
    EXPECT_EQ(lines,
              (std::vector<std::string>{"App State is Background", "App State is Foreground"}));
    settle();
    EXPECT_FALSE(GAM::THIS->isShowingAppOpenAd) << "no app-open ad is stored";
}

// A network that never fills: the rewarded video is asked again after 15, 30, 60, 120 and 240
// seconds of game time, then every 5 minutes.
TEST(AdManagerOnDesktopSdkWithoutFill, RetriesAFailedVideoWithAGrowingDelay) {
    test::TempPrefs prefs("tenpin-ads");
    GAM::resetClassState();
    UICore::isShowingUI = true;
    ASSERT_TRUE(Settings::set(Settings::kDesktopAdLoadDelay, "0"));
    ASSERT_TRUE(Settings::set(Settings::kDesktopAdFillRate, "0"));
    {
        Runtime rt;
        DesktopAds::install(rt);
        rt.createScene("game").createObject("UICanvas").addComponent<GAM>();
        // The time of each failure: the flag rises with it and the retry lowers it.
        const auto nextFailure = [&rt] {
            const bool seen = test::runFramesUntil(rt, [] { return GAM::needReloadRewardVideo; });
            return seen ? Time::time() : -1.0;
        };
        double failedAt = nextFailure();
        ASSERT_GE(failedAt, 0.0) << "the first load never failed";
        for (const double wait : {15.0, 30.0, 60.0, 120.0, 240.0, 300.0, 300.0}) {
            // Fast up to shortly before the retry is due: no retry yet.
            while (Time::time() < failedAt + wait - 0.3) {
                rt.frame(1.0f / 60.0f);
            }
            EXPECT_TRUE(GAM::needReloadRewardVideo) << "retried before " << wait << " s";
            ASSERT_TRUE(test::runFramesUntil(rt, [] { return !GAM::needReloadRewardVideo; }))
                << "no retry " << wait << " s after the failure";
            const double retriedAt = Time::time();
            EXPECT_NEAR(retriedAt - failedAt, wait, 0.35);
            failedAt = nextFailure();
            ASSERT_GE(failedAt, 0.0) << "the retry after " << wait << " s was never made";
        }
    }
    GAM::resetClassState();
    UICore::isShowingUI = false;
    Settings::reset();
}

}  // namespace
}  // namespace tenpin

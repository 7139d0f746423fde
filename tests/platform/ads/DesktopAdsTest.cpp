// The desktop stand-in SDK: events on its own thread, the load delay and the fill rate, the
// full-screen house ads with the rewarded video's countdown, the banner strip at the bottom of
// the safe area, the app state following the window, and a shutdown that leaves no event
// behind.
#include "platform/ads/DesktopAds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/DesktopAdsCanvas.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/services/Settings.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "tests/platform/ads/AdJournal.h"
#include "tests/support/CaseName.h"

namespace tenpin {
namespace {

using namespace std::chrono_literals;
using test::AdJournal;

// No load delay and a certain fill make the tests quick and repeatable. The fractional reward
// shows that the amount is passed on unrounded.
DesktopAdsConfig quick(double fillRate = 1.0) {
    DesktopAdsConfig c;
    c.loadDelaySeconds = 0.0;
    c.fillRate = fillRate;
    c.rewardAmount = 7.5;
    c.rewardCountdownSeconds = 2.0;
    return c;
}

class DesktopAdsTest : public ::testing::Test {
  protected:
    void TearDown() override {
        // The subscribed callbacks write to the journal from the SDK's thread. Members are
        // destroyed in reverse order, so without this reset the journal would go before the SDK
        // that can still call into it.
        ads.reset();  // before the runtime: it removes its canvas there
        // The screen size is static and would otherwise carry over into the next test.
        Screen::setSize(1080, 1920);
    }
    void make(const DesktopAdsConfig& config) { ads = std::make_unique<DesktopAds>(rt, config); }
    // Subscribes the journal to every event of an interstitial or rewarded ad.
    template <class Ad>
    void watch(Ad& ad) {
        ad.onAdLoaded.subscribe([this] { journal.add("loaded"); });
        // The error code is part of the entry, so a load without fill reads "failed 3".
        ad.onAdFailedToLoad.subscribe(
            [this](const LoadAdError& e) { journal.add("failed " + std::to_string(e.code)); });
        ad.onAdOpening.subscribe([this] { journal.add("opening"); });
        ad.onAdClosed.subscribe([this] { journal.add("closed"); });
    }
    void frames(int n) { rt.runFrames(n); }

    Runtime rt;
    std::unique_ptr<DesktopAds> ads;
    AdJournal journal;
};

// Three sources of events are gathered in one journal: the initialise callback, an ad's load and
// the app state. Their order is not checked, only the thread each arrived on.
TEST_F(DesktopAdsTest, EveryCallbackAndEventArrivesOnTheSdksOwnThread) {
    make(quick());
    ads->initialize([this](const InitializationStatus& s) {
        journal.add(s.adapters.at("DesktopAds") ? "initialised" : "not ready");
    });
    ads->appStateChanged.subscribe(
        [this](const AppState& s) { journal.add(std::string(appStateName(s))); });
    auto interstitial = ads->createInterstitialAd("unit");
    watch(*interstitial);
    interstitial->loadAd(AdRequest{});
    ads->windowVisibilityChanged(false);
    // The wait has to come before the thread ids are read, since the events arrive asynchronously
    // and a shorter list would pass the loop unnoticed.
    ASSERT_TRUE(journal.waitFor(3));
    for (const std::thread::id id : journal.threads()) {
        EXPECT_EQ(id, ads->eventThreadId());
        EXPECT_NE(id, std::this_thread::get_id());
    }
    EXPECT_TRUE(interstitial->isLoaded());
}

TEST_F(DesktopAdsTest, ALoadEndsNoSoonerThanTheConfiguredDelay) {
    DesktopAdsConfig c = quick();
    c.loadDelaySeconds = 0.25;
    make(c);
    auto banner = ads->createBannerView("unit", AdSize::fullWidthAdaptive(), AdPosition::Bottom);
    banner->onAdLoaded.subscribe([this] { journal.add("loaded"); });
    // Taken before the load starts, so the measured span covers the whole delay. Only a lower
    // bound is checked, because a busy machine may deliver the event late.
    const auto begun = std::chrono::steady_clock::now();
    banner->loadAd(AdRequest{});
    ASSERT_TRUE(journal.waitFor(1));
    EXPECT_GE(std::chrono::steady_clock::now() - begun, 250ms);
}

TEST_F(DesktopAdsTest, ANewLoadReplacesOneUnderWayAndDestroyingEndsTheEvents) {
    DesktopAdsConfig c = quick();
    c.loadDelaySeconds = 0.1;
    make(c);
    auto rewarded = ads->createRewardedAd("unit");
    watch(*rewarded);
    rewarded->loadAd(AdRequest{});
    // Issued within the first load's 0.1 s delay, so it takes that load's place and the pair
    // yields a single event.
    rewarded->loadAd(AdRequest{});
    ASSERT_TRUE(journal.waitFor(1));
    auto other = ads->createInterstitialAd("unit");
    watch(*other);
    other->loadAd(AdRequest{});
    // Destroyed while its load is still pending, the case in which a late event could slip
    // through.
    other->destroy();
    EXPECT_TRUE(other->isDestroyed());
    // Three times the load delay, long enough for a surplus event to show itself before the
    // journal is read.
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(journal.names(), std::vector<std::string>{"loaded"})
        << "one event for two loads; none from the destroyed ad";
    EXPECT_FALSE(other->isLoaded());
    LogCapture log;
    // Loading a destroyed ad is reported as an error in the log and raises no exception.
    other->loadAd(AdRequest{});
    EXPECT_TRUE(log.containsError("destroyed"));
}

class DesktopAdsFillRate : public DesktopAdsTest, public ::testing::WithParamInterface<double> {};

// Only the two ends of the range give every load a fixed outcome, so eight loads can be checked
// without allowing for chance.
TEST_P(DesktopAdsFillRate, FillsEveryLoadAtOneAndNoneAtZero) {
    const double rate = GetParam();
    make(quick(rate));
    std::vector<std::shared_ptr<InterstitialAd>> loaded;
    for (int i = 0; i < 8; ++i) {
        // The handles are kept in the vector so that every ad is still alive when its event
        // arrives and its loaded state is read afterwards.
        loaded.push_back(ads->createInterstitialAd("unit"));
        watch(*loaded.back());
        loaded.back()->loadAd(AdRequest{});
    }
    ASSERT_TRUE(journal.waitFor(8));
    const std::string expected = rate > 0.5 ? "loaded" : "failed 3";
    for (const std::string& name : journal.names()) {
        EXPECT_EQ(name, expected);
    }
    for (const auto& ad : loaded) {
        EXPECT_EQ(ad->isLoaded(), rate > 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(DesktopAds, DesktopAdsFillRate, ::testing::Values(0.0, 1.0),
                         [](const ::testing::TestParamInfo<double>& c) {
                             return "FillRate" + test::nameOf(c.param);
                         });

// The countdown advances with the runtime's frames, while the events arrive on the SDK's thread.
// The test therefore steps frames to move the button and its label, and waits on the journal for
// the events.
TEST_F(DesktopAdsTest, TheRewardedVideosCloseButtonWorksOnlyAfterItsCountdownThenPays) {
    make(quick());
    auto video = ads->createRewardedAd("unit");
    watch(*video);
    video->onUserEarnedReward.subscribe([this](const Reward& r) {
        journal.add("reward " + r.type + " " + std::to_string(r.amount));
    });
    video->loadAd(AdRequest{});
    ASSERT_TRUE(journal.waitFor(1));
    video->show();
    frames(1);
    DesktopAdsCanvas& canvas = *ads->canvas();
    ASSERT_TRUE(canvas.fullScreenObject().activeInHierarchy());
    EXPECT_FALSE(canvas.closeButton().canClick());
    EXPECT_EQ(canvas.closeLabel().text(), "Reward in 2");
    // A click before the countdown ends is refused and returns false, so the ad stays up.
    EXPECT_FALSE(canvas.closeButton().click());

    frames(60);  // one second of a two-second countdown
    EXPECT_FALSE(canvas.closeButton().canClick());
    EXPECT_EQ(canvas.closeLabel().text(), "Reward in 1");
    // With the 1 and 60 frames before, this makes 122 frames, just past the 120 that two seconds
    // take at 60 frames a second.
    frames(61);
    EXPECT_TRUE(canvas.closeButton().canClick());
    EXPECT_EQ(canvas.closeLabel().text(), "Close");
    // The third entry is the reward, and it is awaited before the click: the countdown's end earns
    // it, not the closing of the ad.
    ASSERT_TRUE(journal.waitFor(3));
    EXPECT_TRUE(canvas.closeButton().click());
    frames(1);
    EXPECT_FALSE(canvas.fullScreenObject().activeInHierarchy());
    ASSERT_TRUE(journal.waitFor(4));
    // std::to_string prints six decimals, hence 7.500000 for an amount of 7.5.
    EXPECT_EQ(journal.names(),
              (std::vector<std::string>{"loaded", "opening", "reward coins 7.500000", "closed"}));
    EXPECT_FALSE(video->isLoaded()) << "a shown video is loaded again before its next showing";
}

TEST_F(DesktopAdsTest, AnInterstitialClosesAtOnceAndServesOneShowing) {
    make(quick());
    auto ad = ads->createInterstitialAd("unit");
    watch(*ad);
    ad->loadAd(AdRequest{});
    ASSERT_TRUE(journal.waitFor(1));
    ad->show();
    // The SDK reports the ad as showing straight after show(), while the canvas is looked at only
    // after a frame has run.
    EXPECT_TRUE(ads->fullScreenAdShowing());
    frames(1);
    DesktopAdsCanvas& canvas = *ads->canvas();
    EXPECT_TRUE(canvas.fullScreenObject().activeInHierarchy());
    EXPECT_EQ(canvas.headline().text(), "Tenpin Pro Shop");
    // Unlike the rewarded video, there is no countdown, so the button works on the first frame.
    // The click hides the ad and uses up the load without waiting for another frame.
    EXPECT_TRUE(canvas.closeButton().click());
    EXPECT_FALSE(canvas.fullScreenObject().activeInHierarchy());
    EXPECT_FALSE(ads->fullScreenAdShowing());
    EXPECT_FALSE(ad->isLoaded());
    {
        LogCapture log;
        // The load was spent by the first showing, so this must not open anything. The journal
        // below confirms it by holding no second "opening".
        ad->show();
    }
    frames(1);
    EXPECT_FALSE(canvas.fullScreenObject().activeInHierarchy());
    ASSERT_TRUE(journal.waitFor(3));
    // Waiting for three entries cannot reveal a fourth, so a short pause gives one time to arrive.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(journal.names(), (std::vector<std::string>{"loaded", "opening", "closed"}));
}

struct SafeAreaCase {
    const char* name;
    int width, height;
    // Given as x, y, width and height, with y counted from the bottom: a safe area starting at y =
    // 63 puts the strip at y = 63 too.
    ScreenRect safe;
    ScreenRect banner;  // expected, screen pixels
};

class DesktopAdsBanner : public DesktopAdsTest,
                         public ::testing::WithParamInterface<SafeAreaCase> {};

// The strip is checked twice: first the rectangle computed from the safe area, then the one the
// canvas draws. The second check would catch an error in the canvas scaling that the first cannot
// see.
TEST_P(DesktopAdsBanner, TheStripSpansTheBottomOfTheSafeArea) {
    const SafeAreaCase& c = GetParam();
    Screen::setSize(c.width, c.height);
    Screen::setSafeArea(c.safe);
    const ScreenRect expected = DesktopAds::bannerRect(Screen::safeArea());
    EXPECT_FLOAT_EQ(expected.x, c.banner.x);
    EXPECT_FLOAT_EQ(expected.y, c.banner.y);
    EXPECT_FLOAT_EQ(expected.width, c.banner.width);
    EXPECT_FLOAT_EQ(expected.height, c.banner.height);

    make(quick());
    auto banner = ads->createBannerView("unit", AdSize::fullWidthAdaptive(), AdPosition::Bottom);
    banner->onAdLoaded.subscribe([this] { journal.add("loaded"); });
    DesktopAdsCanvas& canvas = *ads->canvas();
    frames(1);
    EXPECT_FALSE(canvas.bannerObject().activeInHierarchy()) << "nothing to draw before a load";
    banner->loadAd(AdRequest{});
    ASSERT_TRUE(journal.waitFor(1));
    frames(1);
    ASSERT_TRUE(canvas.bannerObject().activeInHierarchy()) << "a loaded banner shows by itself";

    // Where the drawing puts the strip's rect on the screen.
    const CanvasPlacement place = canvas.gameObject().getComponent<Canvas>()->fitToScreen();
    const CanvasRect rect = canvas.bannerObject().getComponent<RectTransform>()->worldRect();
    // The rect is in canvas units, so its corners go through the canvas placement before they are
    // compared with pixels. The tolerance allows for float rounding in that conversion.
    const Vector2 low = place.toScreen(rect.min());
    const Vector2 high = place.toScreen(rect.max());
    EXPECT_NEAR(low.x, c.banner.x, 0.01f);
    EXPECT_NEAR(low.y, c.banner.y, 0.01f);
    EXPECT_NEAR(high.x - low.x, c.banner.width, 0.01f);
    EXPECT_NEAR(high.y - low.y, c.banner.height, 0.01f);

    // Hiding keeps the loaded ad, so show() brings it back without a new load. Each change is
    // checked after a frame, when the canvas has had the chance to follow.
    banner->hide();
    frames(1);
    EXPECT_FALSE(canvas.bannerObject().activeInHierarchy());
    banner->show();
    frames(1);
    EXPECT_TRUE(canvas.bannerObject().activeInHierarchy());
    banner->destroy();
    frames(1);
    EXPECT_FALSE(canvas.bannerObject().activeInHierarchy());
}

// The height follows the safe area's width: 1080 gives 169 and 540 gives 84, about 0.156 of it. At
// that ratio a width of 1720 would need about 269, but the strip stops at 162, which is 0.15 of
// the safe height of 1080.
INSTANTIATE_TEST_SUITE_P(
    DesktopAds, DesktopAdsBanner,
    ::testing::Values(
        SafeAreaCase{"NoNotch", 1080, 1920, {0, 0, 1080, 1920}, {0, 0, 1080, 169}},
        SafeAreaCase{"TallPhoneWithInsets", 1080, 2400, {0, 63, 1080, 2237}, {0, 63, 1080, 169}},
        SafeAreaCase{"SmallWindow", 540, 960, {0, 0, 540, 960}, {0, 0, 540, 84}},
        SafeAreaCase{
            "WideWindowCapsTheHeight", 1920, 1080, {100, 0, 1720, 1080}, {100, 0, 1720, 162}}),
    [](const ::testing::TestParamInfo<SafeAreaCase>& param) { return param.param.name; });

// Only real changes raise an event. The window starts as shown, so of the four calls the first and
// the third change nothing, leaving one Background and one Foreground.
TEST_F(DesktopAdsTest, TheAppStateFollowsTheWindowBeingHiddenAndShownAgain) {
    make(quick());
    ads->appStateChanged.subscribe(
        [this](const AppState& s) { journal.add(std::string(appStateName(s))); });
    ads->windowVisibilityChanged(true);  // already shown: no change
    ads->windowVisibilityChanged(false);
    ads->windowVisibilityChanged(false);
    ads->windowVisibilityChanged(true);
    ASSERT_TRUE(journal.waitFor(2));
    // Gives an event from a repeated call time to arrive before the exact list is compared.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(journal.names(), (std::vector<std::string>{"Background", "Foreground"}));
}

TEST_F(DesktopAdsTest, AnAppOpenAdPresentsOnceWithItsEventsAndIsDismissedByItsCloseButton) {
    make(quick());
    std::shared_ptr<AppOpenAd> ad;
    ads->loadAppOpenAd("unit", AdRequest{},
                       [&](std::shared_ptr<AppOpenAd> loaded, const std::optional<LoadAdError>& e) {
                           // The ad is stored before the journal entry is added. The journal's
                           // mutex then makes the pointer visible to the test thread, which reads
                           // it only after its wait has returned.
                           ad = std::move(loaded);
                           journal.add(e ? "load failed" : "load filled");
                       });
    ASSERT_TRUE(journal.waitFor(1));
    ASSERT_TRUE(ad);
    // An app open ad exists only once its load has ended, so its events are subscribed here and
    // not before the load as with the other formats.
    ad->onAdFullScreenContentOpened.subscribe([this] { journal.add("presented"); });
    ad->onAdImpressionRecorded.subscribe([this] { journal.add("impression"); });
    ad->onAdPaid.subscribe([this](const AdValue& v) {
        journal.add("paid " + v.currencyCode + " " + std::to_string(v.value));
    });
    ad->onAdFullScreenContentClosed.subscribe([this] { journal.add("dismissed"); });
    ad->onAdFullScreenContentFailed.subscribe(
        [this](const AdError& e) { journal.add("failed: " + e.message); });
    ad->show();
    // One entry from the load and three from the showing: presented, impression and paid.
    ASSERT_TRUE(journal.waitFor(4));
    frames(1);
    EXPECT_TRUE(ads->canvas()->fullScreenObject().activeInHierarchy());
    EXPECT_TRUE(ads->canvas()->closeButton().click());
    // The ad serves a single showing, so this second call comes back as a failure event. With the
    // dismissal before it, the journal reaches six entries.
    ad->show();
    ASSERT_TRUE(journal.waitFor(6));
    EXPECT_EQ(journal.names(),
              (std::vector<std::string>{"load filled", "presented", "impression", "paid USD 1000",
                                        "dismissed", "failed: The ad has already been shown."}));
}

TEST_F(DesktopAdsTest, AnAppOpenLoadWithoutFillHandsOverNoAd) {
    make(quick(0.0));
    // Starts as true so that the false expected below can only come from the callback.
    bool gotAd = true;
    ads->loadAppOpenAd("unit", AdRequest{},
                       [&](std::shared_ptr<AppOpenAd> loaded, const std::optional<LoadAdError>& e) {
                           gotAd = loaded != nullptr;
                           journal.add(e ? e->message : "filled");
                       });
    ASSERT_TRUE(journal.waitFor(1));
    EXPECT_FALSE(gotAd);
    EXPECT_EQ(journal.names(), std::vector<std::string>{"No fill."});
}

// The ad handle is shared and outlives the SDK here. Its calls after the shutdown must neither
// reach the destroyed SDK nor add anything to the journal.
TEST_F(DesktopAdsTest, ShuttingDownDropsPendingLoadsAndLeavesTheHandlesHarmless) {
    DesktopAdsConfig c = quick();
    c.loadDelaySeconds = 3600.0;
    make(c);
    auto ad = ads->createInterstitialAd("unit");
    watch(*ad);
    ad->loadAd(AdRequest{});
    // Shows that the canvas exists before the shutdown, without which finding none afterwards
    // would prove nothing.
    ASSERT_NE(ads->canvasObject(), nullptr);
    const auto begun = std::chrono::steady_clock::now();
    // Destroying the SDK has to end the wait for the pending load, which would otherwise last an
    // hour.
    ads.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - begun, 2s) << "no wait for the hour-long load";
    frames(1);
    EXPECT_TRUE(rt.find("AdsCanvas") == nullptr) << "its canvas went with it";
    LogCapture log;
    ad->loadAd(AdRequest{});
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_EQ(journal.size(), 0u);
}

TEST_F(DesktopAdsTest, ItsBehaviourComesFromTheSettingsWithDefaultsForBadValues) {
    // The settings are global. A destructor restores them even when an ASSERT leaves the test
    // early.
    struct SettingsReset {
        ~SettingsReset() { Settings::reset(); }
    } reset;
    ASSERT_TRUE(Settings::set(Settings::kDesktopAdLoadDelay, "0.5"));
    // Storing succeeds although a fill rate above 1 is out of range: values are judged when the
    // configuration is read. "three" below is likewise stored and then refused as a number.
    ASSERT_TRUE(Settings::set(Settings::kDesktopAdFillRate, "1.5"));
    ASSERT_TRUE(Settings::set(Settings::kDesktopAdRewardAmount, "25"));
    ASSERT_TRUE(Settings::set(Settings::kDesktopAdRewardCountdown, "three"));
    LogCapture log;
    const DesktopAdsConfig c = DesktopAdsConfig::fromSettings();
    EXPECT_DOUBLE_EQ(c.loadDelaySeconds, 0.5);
    EXPECT_DOUBLE_EQ(c.fillRate, DesktopAdsConfig{}.fillRate);
    EXPECT_DOUBLE_EQ(c.rewardAmount, 25.0);
    EXPECT_DOUBLE_EQ(c.rewardCountdownSeconds, DesktopAdsConfig{}.rewardCountdownSeconds);
    EXPECT_TRUE(log.containsError("ads.desktop.fillRate"));
    EXPECT_TRUE(log.containsError("ads.desktop.rewardCountdownSeconds"));
    // One error for each bad value and none for the two good ones, so a single bad setting does
    // not spoil the rest.
    EXPECT_EQ(log.errors().size(), 2u);
}

TEST_F(DesktopAdsTest, InstallRegistersTheSdkAsTheRuntimesAdsService) {
    // The fixture's own pointer stays empty here, as the installed SDK is handed back by
    // reference. The runtime must find the same object under both the general and the desktop
    // type.
    DesktopAds& installed = DesktopAds::install(rt);
    EXPECT_EQ(rt.service<MobileAds>(), &installed);
    EXPECT_EQ(rt.service<DesktopAds>(), &installed);
    EXPECT_NE(rt.find("AdsCanvas"), nullptr);
}

}  // namespace
}  // namespace tenpin

// The ad manager's app-open ads: app-state changes logged and, on a return to the foreground,
// a stored ad that has not expired shown once, with its five events logged and the ad dropped
// when it is dismissed or fails to present.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "ads/googleAdManager.h"
#include "platform/core/Log.h"
#include "tests/ads/AdManagerFixture.h"

namespace tenpin::test {
namespace {

using namespace std::chrono_literals;

// Hands ads to the manager directly, because the fake SDK's loadAppOpenAd only counts calls and
// never delivers an ad.
class AppOpenAds : public AdManagerFixture {
  protected:
    // Stores an ad that expires `lifetime` from now (negative: already expired).
    std::shared_ptr<FakeAppOpen> store(std::chrono::system_clock::duration lifetime) {
        auto ad = std::make_shared<FakeAppOpen>();
        manager->appOpenAd = ad;
        manager->appOpenExpireTime = std::chrono::system_clock::now() + lifetime;
        return ad;
    }
    // Keeps only the Info lines, so the exact comparisons in the tests are not disturbed by
    // messages of other levels.
    std::vector<std::string> infos(const LogCapture& log) const {
        std::vector<std::string> out;
        for (const LogLine& line : log.lines()) {
            if (line.level == LogLevel::Info) {
                out.push_back(line.text);
            }
        }
        return out;
    }
};

TEST_F(AppOpenAds, TheDefaultsStoreNoAdAndTheTimeoutIsFourHours) {
    EXPECT_EQ(manager->APPOPEN_TIMEOUT, std::chrono::hours(4));
    // The earliest representable time as the default expiry means that no current time lies before
    // it.
    EXPECT_EQ(manager->appOpenExpireTime, std::chrono::system_clock::time_point::min());
    EXPECT_FALSE(manager->appOpenAd);
    EXPECT_FALSE(manager->isShowingAppOpenAd);
    EXPECT_FALSE(manager->IsAppOpenAdAvailable());
    EXPECT_EQ(ads->appOpenLoads, 0) << "nothing in the game loads an app-open ad";
}

TEST_F(AppOpenAds, AForegroundNotificationShowsAStoredUnexpiredAdAtTheNextFrame) {
    auto ad = store(1h);
    LogCapture log;
    // The call joins the SDK's thread before returning, so the log line can be checked at once,
    // while the showing waits in the main-thread queue until the next frame.
    ads->changeAppState(AppState::Foreground);
    EXPECT_EQ(infos(log), std::vector<std::string>{"App State is Foreground"})
        << "the line is written on the SDK's thread";
    EXPECT_EQ(ad->shows, 0);
    frame();
    EXPECT_EQ(ad->shows, 1);
    EXPECT_TRUE(manager->isShowingAppOpenAd);
    // Availability is already false while the ad is up, although its hour has not run out.
    EXPECT_FALSE(manager->IsAppOpenAdAvailable());

    // A full trip to the background and back repeats the trigger that showed the ad the first
    // time.
    ads->changeAppState(AppState::Background);
    ads->changeAppState(AppState::Foreground);
    frame();
    EXPECT_EQ(ad->shows, 1) << "no second showing while one is up";
}

// One row of the table below; the lifetime is ignored when no ad is stored.
struct NotShownCase {
    const char* name;
    AppState state;
    bool stored;
    std::chrono::system_clock::duration lifetime;
};

class AppOpenAdsNotShown : public AppOpenAds, public ::testing::WithParamInterface<NotShownCase> {};

TEST_P(AppOpenAdsNotShown, NothingIsShownAndAStoredAdIsLeftAlone) {
    const NotShownCase& c = GetParam();
    // A lifetime of -1s puts the expiry one second in the past, so that ad is expired from the
    // moment it is stored.
    std::shared_ptr<FakeAppOpen> ad = c.stored ? store(c.lifetime) : nullptr;
    LogCapture log;
    ads->changeAppState(c.state);
    frame();
    // Comparing the whole list also proves that the state line is the only Info message, so no
    // app-open event was logged.
    EXPECT_EQ(infos(log),
              std::vector<std::string>{"App State is " + std::string(appStateName(c.state))});
    EXPECT_FALSE(manager->isShowingAppOpenAd);
    if (ad) {
        EXPECT_EQ(ad->shows, 0);
        EXPECT_FALSE(ad->destroyed);
        // The expired ad is neither destroyed nor replaced; being passed over leaves the stored
        // pointer as it was.
        EXPECT_EQ(manager->appOpenAd, ad);
    }
}

// The last argument turns each row's name into the test's suffix, so names must be unique and use
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    AppOpenAds, AppOpenAdsNotShown,
    ::testing::Values(NotShownCase{"ForegroundWithoutAnAd", AppState::Foreground, false, {}},
                      NotShownCase{"ForegroundWithAnExpiredAd", AppState::Foreground, true, -1s},
                      NotShownCase{"BackgroundWithAnAd", AppState::Background, true, 1h}),
    [](const ::testing::TestParamInfo<NotShownCase>& param) { return param.param.name; });

TEST_F(AppOpenAds, TheFiveEventsAreLoggedAndADismissedAdIsDropped) {
    auto ad = store(1h);
    // Calling the manager directly on the main thread shows the ad at once, with no frame needed
    // in between.
    manager->ShowAppOpenAd();
    ASSERT_EQ(ad->shows, 1);
    LogCapture log;
    onSdkThread([&] {
        ad->onAdFullScreenContentOpened.raise();
        ad->onAdImpressionRecorded.raise();
        ad->onAdPaid.raise(AdValue{"USD", 1234});
        ad->onAdFullScreenContentClosed.raise();
    });
    // The SDK's thread has finished by now, so a handler running there would already have logged;
    // the empty list shows that all four events are queued.
    EXPECT_TRUE(infos(log).empty()) << "handled on the main thread";
    frame();
    // One frame drains all four events, and the list comparison also fixes their order as the
    // order they were raised in.
    EXPECT_EQ(infos(log), (std::vector<std::string>{
                              "App Open ad opened.", "App Open ad recorded an impression.",
                              "App Open ad received a paid event. (currency: USD, value: 1234",
                              "App Open ad dismissed."}));
    EXPECT_FALSE(manager->isShowingAppOpenAd);
    EXPECT_TRUE(ad->destroyed);
    EXPECT_FALSE(manager->appOpenAd);

    // The ad was stored for an hour, so expiry cannot explain why this return to the foreground
    // shows nothing; the ad was dropped.
    ads->changeAppState(AppState::Foreground);
    frame();
    EXPECT_EQ(ad->shows, 1) << "an app-open ad is used once";
}

TEST_F(AppOpenAds, AnAdThatFailsToPresentIsDroppedWithItsErrorLogged) {
    auto ad = store(1h);
    manager->ShowAppOpenAd();
    LogCapture log;
    // The failure is raised without an opened event before it, so the clean-up cannot depend on
    // the ad having been reported open.
    onSdkThread([&] { ad->onAdFullScreenContentFailed.raise(AdError{1, "The ad expired."}); });
    frame();
    EXPECT_EQ(infos(log), std::vector<std::string>{
                              "App Open ad failed to present with error: The ad expired."});
    EXPECT_FALSE(manager->isShowingAppOpenAd);
    // The test's own shared pointer keeps the fake alive after the manager lets go, which is why
    // its destroyed flag can still be read.
    EXPECT_TRUE(ad->destroyed);
    EXPECT_FALSE(manager->appOpenAd);
}

}  // namespace
}  // namespace tenpin::test

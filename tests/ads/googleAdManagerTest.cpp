// The ad manager over an SDK double that raises its events from a thread of its own: start-up
// and the second round of requests after initialisation, the three formats' events, retries and
// flags, what each ShowAdByType shows, the rewards, the re-requests after failures, and the
// single instance.
#include "ads/googleAdManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/services/Settings.h"
#include "tests/ads/AdManagerFixture.h"
#include "tests/support/CaseName.h"

namespace tenpin::test {
namespace {

using GAM = googleAdManager;

// Event tests here take two steps: onSdkThread raises an event on the SDK double, then frame() (or
// seconds()) lets the manager react on the game's side. A check placed between the two proves that
// nothing was done on the SDK's thread.
class GoogleAdManager : public AdManagerFixture {};

// The test itself triggers nothing: it reads what the fixture's set-up has left behind. Its counts
// of one are the baseline for the tests below, where a second interstitial or a second load means
// that the manager acted again.
TEST_F(GoogleAdManager, StartUpConfiguresTheSdkAndRequestsEachFormatOnce) {
    ASSERT_EQ(ads->configurations.size(), 1u);
    EXPECT_EQ(ads->configurations[0].tagForChildDirectedTreatment,
              TagForChildDirectedTreatment::Unspecified);
    EXPECT_EQ(ads->initializeCalls, 1);
    EXPECT_EQ(ads->appStateChanged.subscriberCount(), 1u);
    EXPECT_EQ(ads->consents, std::vector<bool>{true});
    ASSERT_EQ(ads->banners.size(), 1u);
    EXPECT_EQ(banner().unitId, Settings::get(Settings::kBannerAdUnit));
    EXPECT_EQ(banner().size.kind, AdSize::Kind::FullWidthAdaptive);
    EXPECT_EQ(banner().position, AdPosition::Bottom);
    ASSERT_EQ(ads->interstitials.size(), 1u);
    EXPECT_EQ(interstitial().unitId, Settings::get(Settings::kInterstitialAdUnit));
    ASSERT_EQ(ads->rewardeds.size(), 1u);
    EXPECT_EQ(rewarded().unitId, Settings::get(Settings::kRewardedAdUnit));
    // The per-format counts above can't show the order between formats; the shared journal does.
    EXPECT_EQ(ads->calls, (CallJournal{"banner load", "interstitial load", "rewarded load"}));
    EXPECT_TRUE(GAM::BannerRequest && GAM::InterstitialRequest && GAM::rewardRequest);
    EXPECT_TRUE(GAM::isRequestedRewardAd);
    EXPECT_EQ(GAM::THIS, manager);
}

// The journal is cleared first, so it holds the second round only. The consents are not cleared
// and therefore list both rounds.
TEST_F(GoogleAdManager, CompletedInitialisationRequestsEveryFormatAgainAtTheNextFrame) {
    ads->calls.clear();
    ads->completeInitialisation();
    EXPECT_TRUE(ads->calls.empty()) << "the SDK's thread only hands the work over";
    frame();
    EXPECT_EQ(ads->calls, (CallJournal{"banner load", "interstitial load", "rewarded load"}));
    EXPECT_EQ(ads->consents, (std::vector<bool>{true, true}));
    EXPECT_EQ(ads->banners.size(), 1u) << "the banner view is reloaded, not replaced";
    ASSERT_EQ(ads->interstitials.size(), 2u) << "the interstitial is replaced";
    EXPECT_TRUE(ads->interstitials[0]->destroyed);
    EXPECT_FALSE(ads->interstitials[1]->destroyed);
    EXPECT_EQ(ads->rewardeds.size(), 1u) << "one rewarded ad for the process";
    // Start-up's load plus this one, both on the same rewarded object.
    EXPECT_EQ(rewarded().loads, 2);
}

// The banner has to wait for the interstitial to close, so it is checked three times: after the
// show call, after the close event was raised, and after the frame that handles it.
TEST_F(GoogleAdManager, GameOverShowsALoadedInterstitialAndTheBannerOnlyWhenItCloses) {
    interstitial().loaded = true;
    ads->calls.clear();
    manager->ShowAdByType(1);
    EXPECT_EQ(interstitial().shows, 1);
    EXPECT_EQ(banner().shows, 0);

    // Keep this reference: interstitial() gives the newest one, which after the close is the
    // replacement. The replaced double stays in ads->interstitials, so its destroyed flag can
    // still be read.
    FakeInterstitial& shown = interstitial();
    onSdkThread([&] { shown.onAdOpening.raise(); });
    frame();
    EXPECT_TRUE(GAM::isOpenedAD);
    onSdkThread([&] { shown.onAdClosed.raise(); });
    EXPECT_EQ(banner().shows, 0) << "nothing happens on the SDK's thread";
    frame();
    EXPECT_EQ(banner().shows, 1);
    EXPECT_TRUE(GAM::isClosedInterstitialAd);
    EXPECT_FALSE(GAM::isRequestedInterstitialAd);
    ASSERT_EQ(ads->interstitials.size(), 2u);
    EXPECT_TRUE(shown.destroyed);
    EXPECT_EQ(interstitial().loads, 1) << "a new interstitial loads at once";
}

// With nothing to wait for, the banner is shown within the same call, after a single isLoaded
// query.
TEST_F(GoogleAdManager, GameOverWithoutALoadedInterstitialShowsOnlyTheBanner) {
    ads->calls.clear();
    manager->ShowAdByType(1);
    EXPECT_EQ(ads->calls, (CallJournal{"interstitial isLoaded", "banner show"}));
}

// Calls one and three start with the interstitial, calls two and four with the video. A format
// that isn't loaded passes the turn to the other, and the banner comes last.
TEST_F(GoogleAdManager, ShowAdByTypeTwoTriesTheFullScreenFormatsByTurns) {
    interstitial().loaded = true;
    rewarded().loaded = true;
    ads->calls.clear();
    // Showing does not clear `loaded` on the double, so the third call can show the same
    // interstitial again.
    for (int i = 0; i < 3; ++i) {
        manager->ShowAdByType(2);
    }
    EXPECT_EQ(ads->calls,
              (CallJournal{"interstitial isLoaded", "interstitial show", "rewarded isLoaded",
                           "rewarded show", "interstitial isLoaded", "interstitial show"}));
    // The counter goes up once per call and does not wrap after two formats. At 3 the next turn is
    // the video's, which the fourth call below confirms.
    EXPECT_EQ(GAM::screenAdCallTag, 3);

    interstitial().loaded = false;
    rewarded().loaded = false;
    ads->calls.clear();
    manager->ShowAdByType(2);
    EXPECT_EQ(ads->calls,
              (CallJournal{"rewarded isLoaded", "interstitial isLoaded", "banner show"}))
        << "the fourth call tries the video first, then falls back to the banner";
}

TEST_F(GoogleAdManager, ShowAdByTypeThreeShowsTheBannerAndOtherTypesDoNothingAtAll) {
    ads->calls.clear();
    manager->ShowAdByType(3);
    EXPECT_EQ(ads->calls, CallJournal{"banner show"});
    ads->calls.clear();
    // The values just outside the handled range of 1 to 3, and a negative one.
    for (int type : {0, 4, -1}) {
        manager->ShowAdByType(type);
    }
    EXPECT_TRUE(ads->calls.empty());
    // Neither the banner call nor the unknown types use up a turn of type two.
    EXPECT_EQ(GAM::screenAdCallTag, 0);
}

// Resetting the class state takes away the static ad handles while the manager object lives on, so
// each show path has to cope with missing ads.
TEST_F(GoogleAdManager, ShowingBeforeTheAdsExistFallsBackAndDoesNothingToAMissingBanner) {
    GAM::resetClassState();
    EXPECT_FALSE(manager->ShowAds());
    EXPECT_FALSE(manager->ShowVideo());
    manager->ShowAdByType(1);
    GAM::HideBanner();
    // The journal is deliberately not cleared here: its three entries are the start-up loads, and
    // one isLoaded or show call on the double would make it four.
    EXPECT_EQ(ads->calls.size(), 3u) << "only the start-up loads reached the SDK";
}

// The two flags are the input and `hidden` the expected outcome. `screen` also becomes the test's
// name, so it may hold letters and digits only.
struct BannerLoadCase {
    const char* screen;
    bool gameStarted;
    bool showingUI;
    bool hidden;
};

class GoogleAdManagerBannerLoad : public AdManagerFixture,
                                  public ::testing::WithParamInterface<BannerLoadCase> {};

// Either flag alone is enough to hide the banner; it stays visible only when no game runs and no
// menu UI is up. The loaded flag is set in both cases.
TEST_P(GoogleAdManagerBannerLoad, ABannerThatLoadsIsHiddenDuringAGameAndInTheMenuOnly) {
    const BannerLoadCase& c = GetParam();
    PlayControl::isGameStarted = c.gameStarted;
    UICore::isShowingUI = c.showingUI;
    onSdkThread([&] { banner().onAdLoaded.raise(); });
    EXPECT_FALSE(GAM::isBannerAdLoaded);
    frame();
    EXPECT_TRUE(GAM::isBannerAdLoaded);
    EXPECT_EQ(banner().hides, c.hidden ? 1 : 0) << c.screen;
}

// MatchingScreen and MainMenu have the same flags, so the manager can't tell them apart and hides
// the banner on both.
INSTANTIATE_TEST_SUITE_P(GoogleAdManager, GoogleAdManagerBannerLoad,
                         ::testing::Values(BannerLoadCase{"GameOverScreen", false, false, false},
                                           BannerLoadCase{"MatchingScreen", false, true, true},
                                           BannerLoadCase{"MainMenu", false, true, true},
                                           BannerLoadCase{"GameRunning", true, false, true}),
                         [](const ::testing::TestParamInfo<BannerLoadCase>& param) {
                             return param.param.screen;
                         });

TEST_F(GoogleAdManager, BannerFailuresOpeningsAndClosingsClearTheLoadedFlag) {
    FakeBanner& view = banner();
    onSdkThread([&] { view.onAdLoaded.raise(); });
    frame();
    ASSERT_TRUE(GAM::isBannerAdLoaded);
    onSdkThread([&] { view.onAdOpening.raise(); });
    frame();
    EXPECT_FALSE(GAM::isBannerAdLoaded);
    // Set by hand, because the opening has already cleared it: without this the check after the
    // close would pass even if the close did nothing. The same goes for the failure below.
    GAM::isBannerAdLoaded = true;
    onSdkThread([&] { view.onAdClosed.raise(); });
    frame();
    EXPECT_FALSE(GAM::isBannerAdLoaded);
    GAM::isBannerAdLoaded = true;
    onSdkThread([&] { view.onAdFailedToLoad.raise(LoadAdError{3, "No fill."}); });
    frame();
    EXPECT_FALSE(GAM::isBannerAdLoaded);
    EXPECT_TRUE(GAM::needReloadBanner);
    EXPECT_EQ(view.loads, 1) << "a failed banner waits for a reload";
}

// Two rounds show that the replacement's own failure is handled too, and that the delay stays at
// 15 s rather than growing as the video's does. The interstitial count goes from 1 to 2 to 3.
TEST_F(GoogleAdManager, AFailedInterstitialIsReplacedEveryFifteenSecondsUntilOneLoads) {
    for (int attempt = 1; attempt <= 2; ++attempt) {
        FakeInterstitial& failed = interstitial();
        onSdkThread([&] { failed.onAdFailedToLoad.raise(LoadAdError{3, "No fill."}); });
        frame();
        // A failure sets this flag as well, although no ad has opened.
        EXPECT_TRUE(GAM::isOpenedAD);
        EXPECT_TRUE(GAM::needReloadInterstitialAd);
        // 14.9 s is just short of the retry and the further 0.2 s takes it to 15.1 s, so the delay
        // is pinned from both sides.
        seconds(14.9);
        EXPECT_EQ(ads->interstitials.size(), static_cast<size_t>(attempt));
        seconds(0.2);
        ASSERT_EQ(ads->interstitials.size(), static_cast<size_t>(attempt + 1));
        EXPECT_TRUE(failed.destroyed);
        EXPECT_EQ(interstitial().loads, 1);
    }
    interstitial().loaded = true;
    onSdkThread([&] { interstitial().onAdLoaded.raise(); });
    // Longer than one retry delay, so a retry still pending would show up as a fourth
    // interstitial.
    seconds(20.0);
    EXPECT_EQ(ads->interstitials.size(), 3u) << "a loaded interstitial is kept";
}

// The late failure comes from an ad that the second round has already replaced. Were it handled,
// it would set the reload flag and start a retry that destroys the newer ad while it loads.
TEST_F(GoogleAdManager, EventsOfAReplacedInterstitialAreDropped) {
    FakeInterstitial& first = interstitial();
    ads->completeInitialisation();
    frame();
    ASSERT_EQ(ads->interstitials.size(), 2u);
    onSdkThread([&] { first.onAdFailedToLoad.raise(LoadAdError{3, "No fill."}); });
    // Must outlast the 15 s retry delay, or the count below would prove nothing.
    seconds(16.0);
    EXPECT_EQ(ads->interstitials.size(), 2u) << "no retry replaces the interstitial in flight";
    EXPECT_FALSE(GAM::needReloadInterstitialAd);
}

// `added` is what the amount is worth in whole coins, before the balance is capped.
struct RewardCase {
    double amount;
    int added;
};

class GoogleAdManagerReward : public AdManagerFixture,
                              public ::testing::WithParamInterface<RewardCase> {};

// The balance starts at 2000, and storedCoins() gives -1 as long as nothing has been stored. An
// amount of 10.9 therefore ends at 2010, in memory, in the store and on the label.
TEST_P(GoogleAdManagerReward, AWatchedVideoPaysTheWholeCoinsOfItsAmountAndStoresThem) {
    const RewardCase& c = GetParam();
    onSdkThread([&] { rewarded().onUserEarnedReward.raise(Reward{"coins", c.amount}); });
    EXPECT_EQ(storedCoins(), -1) << "nothing is paid on the SDK's thread";
    frame();
    // Summed as long long because the largest case would overflow an int: 2000 + 2147483647 is
    // 2147485647, which is capped to 2147483647.
    const long long expected = std::min<long long>(2000LL + c.added, INT_MAX);
    EXPECT_EQ(DataController::coins, expected);
    EXPECT_EQ(storedCoins(), expected) << "stored even when nothing was added";
    EXPECT_EQ(coinLabel->text(), std::to_string(expected)) << "the menu is up";
}

// The cases cover a dropped fraction, a zero reward, a plain amount and one larger than an int can
// hold.
INSTANTIATE_TEST_SUITE_P(GoogleAdManager, GoogleAdManagerReward,
                         ::testing::Values(RewardCase{10.9, 10}, RewardCase{0.0, 0},
                                           RewardCase{25.0, 25}, RewardCase{3e9, INT_MAX}),
                         [](const ::testing::TestParamInfo<RewardCase>& c) {
                             return "Amount" + nameOf(c.param.amount) + "Pays" +
                                    std::to_string(c.param.added);
                         });

// The coins are paid at once, but the label keeps its old text because the menu isn't up.
TEST_F(GoogleAdManager, ARewardPaidDuringAGameLeavesTheLabelForTheMenu) {
    UICore::isShowingUI = false;
    PlayControl::isGameStarted = true;
    onSdkThread([&] { rewarded().onUserEarnedReward.raise(Reward{"coins", 50.0}); });
    frame();
    EXPECT_EQ(DataController::coins, 2050);
    EXPECT_EQ(coinLabel->text(), "2000");
}

// `bannerShows` is the number of banner shows expected once the closed video has been handled.
struct VideoClosedCase {
    const char* where;
    bool showingUI;
    int bannerShows;
};

class GoogleAdManagerVideoClosed : public AdManagerFixture,
                                   public ::testing::WithParamInterface<VideoClosedCase> {};

TEST_P(GoogleAdManagerVideoClosed, AClosedVideoBringsTheBannerOutsideTheMenuAndReloadsLater) {
    const VideoClosedCase& c = GetParam();
    UICore::isShowingUI = c.showingUI;
    rewarded().loaded = true;
    ASSERT_TRUE(manager->ShowVideo());
    onSdkThread([&] { rewarded().onAdOpening.raise(); });
    // Opening and closing are both queued before a single frame, so that frame has to handle them
    // both.
    onSdkThread([&] { rewarded().onAdClosed.raise(); });
    frame();
    EXPECT_TRUE(GAM::isOpenedAD) << "curScene is never 1, so the flag stays";
    EXPECT_TRUE(GAM::isClosedRewardAd);
    EXPECT_FALSE(GAM::isRequestedRewardAd);
    EXPECT_EQ(banner().shows, c.bannerShows) << c.where;
    // The reload is timed from the close: none after 14.9 s, one by 15.1 s. Unlike a closed
    // interstitial, which is replaced at once, the same rewarded object loads again.
    seconds(14.9);
    EXPECT_EQ(rewarded().loads, 1);
    seconds(0.2);
    EXPECT_EQ(rewarded().loads, 2);
    EXPECT_TRUE(GAM::isRequestedRewardAd);
    EXPECT_EQ(ads->rewardeds.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(GoogleAdManager, GoogleAdManagerVideoClosed,
                         ::testing::Values(VideoClosedCase{"InTheMenu", true, 0},
                                           VideoClosedCase{"OnTheGameOverScreen", false, 1}),
                         [](const ::testing::TestParamInfo<VideoClosedCase>& param) {
                             return param.param.where;
                         });

TEST_F(GoogleAdManager, AFailedVideoIsRetriedAfterAGrowingDelayAndAfreshOnceOneHasLoaded) {
    const auto fail = [this] {
        onSdkThread([&] { rewarded().onAdFailedToLoad.raise(LoadAdError{3, "No fill."}); });
        frame();
    };
    // Each failure waits twice as long as the one before, up to five minutes.
    int loads = 1;
    // Doubling 240 would give 480, so the sixth wait is capped at 300; the seventh shows that the
    // cap holds.
    for (const double wait : {15.0, 30.0, 60.0, 120.0, 240.0, 300.0, 300.0}) {
        fail();
        EXPECT_TRUE(GAM::needReloadRewardVideo);
        EXPECT_TRUE(GAM::isOpenedAD);
        // Each retry must fall between 0.2 s before and 0.1 s after its due time. `loads` grows by
        // one per round, from 1 to 8.
        seconds(wait - 0.2);
        EXPECT_EQ(rewarded().loads, loads) << "retried before " << wait << " s";
        seconds(0.3);
        ASSERT_EQ(rewarded().loads, ++loads) << "not retried " << wait << " s after its failure";
        EXPECT_FALSE(GAM::needReloadRewardVideo);
    }
    // A video that loads stays; the next failure (after a later load) waits 15 s again.
    rewarded().loaded = true;
    onSdkThread([&] { rewarded().onAdLoaded.raise(); });
    // Twice the longest delay, so even a retry left over at the cap would have fired by now.
    seconds(600.0);
    EXPECT_EQ(rewarded().loads, loads);
    EXPECT_TRUE(manager->ShowVideo()) << "FREE COINS has its video";
    rewarded().loaded = false;
    fail();
    seconds(15.1);
    EXPECT_EQ(rewarded().loads, loads + 1);
}

// All three flags are raised together, and each call then serves just one of them: video,
// interstitial, banner, the reverse of the start-up order. The fourth call finds nothing left to
// do.
TEST_F(GoogleAdManager, ReloadAfterFailedReRequestsOneFormatPerCallInItsOrder) {
    onSdkThread([&] {
        banner().onAdFailedToLoad.raise(LoadAdError{3, "No fill."});
        interstitial().onAdFailedToLoad.raise(LoadAdError{3, "No fill."});
        rewarded().onAdFailedToLoad.raise(LoadAdError{3, "No fill."});
    });
    frame();
    ASSERT_TRUE(GAM::needReloadBanner && GAM::needReloadInterstitialAd &&
                GAM::needReloadRewardVideo);
    const std::vector<CallJournal> expected = {
        {"rewarded load"}, {"interstitial load"}, {"banner load"}, {}};
    for (const CallJournal& call : expected) {
        ads->calls.clear();
        // Called directly with no time passing between calls, so the timed retries of the same
        // failures can't add loads to the journal.
        manager->reloadADAfterFailed();
        EXPECT_EQ(ads->calls, call);
    }
    EXPECT_FALSE(GAM::needReloadBanner || GAM::needReloadInterstitialAd ||
                 GAM::needReloadRewardVideo);
    EXPECT_TRUE(GAM::isRequestedInterstitialAd);
    // This path reloads the existing object, whereas the timed retry puts a new one in its place.
    EXPECT_EQ(ads->interstitials.size(), 1u) << "the same interstitial is loaded again";
}

// The handle still points to the destroyed view, so a non-null handle doesn't mean a usable ad.
// The view can still raise events, and the manager has to ignore them.
TEST_F(GoogleAdManager, DestroyedAdsKeepTheirHandlesAndTheirLateEventsAreDropped) {
    FakeBanner& view = banner();
    GAM::destoryAd();
    EXPECT_TRUE(view.destroyed);
    EXPECT_TRUE(interstitial().destroyed);
    EXPECT_EQ(GAM::bannerView.get(), &view);
    onSdkThread([&] { view.onAdLoaded.raise(); });
    frame();
    EXPECT_FALSE(GAM::isBannerAdLoaded);
}

// The order matters: the failure is queued while the manager lives, and the frame that would
// deliver it comes after the destroy.
TEST_F(GoogleAdManager, EventsQueuedForAManagerThatHasGoneAreDropped) {
    FakeInterstitial& ad = interstitial();
    onSdkThread([&] { ad.onAdFailedToLoad.raise(LoadAdError{3, "No fill."}); });
    GameObject::destroy(root);
    frame();
    EXPECT_EQ(GAM::THIS, nullptr);
    EXPECT_FALSE(GAM::needReloadInterstitialAd);
    // A subscription left behind would let the SDK call into an object that is gone.
    EXPECT_EQ(ads->appStateChanged.subscriberCount(), 0u);
    // Initialisation that completes after the manager has gone must not start the second round
    // either, so the interstitial count stays at one.
    ads->completeInitialisation();
    frame();
    EXPECT_EQ(ads->interstitials.size(), 1u);
}

// The second manager has to remove its whole game object, not just its component, and must leave
// the static instance and the SDK alone.
TEST_F(GoogleAdManager, ASecondInstanceDestroysItsOwnObjectAndTheFirstStays) {
    rt.registerScene(1, "game again", {[](Scene& scene) {
                         scene.createObject("UICanvas").addComponent<googleAdManager>();
                     }});
    rt.loadSceneAsync(1);
    frame();
    frame();
    EXPECT_EQ(GAM::THIS, manager);
    EXPECT_FALSE(root->isDestroyed()) << "the first survives the scene load";
    int canvases = 0;
    // All loaded scenes are searched, because the first canvas outlives the scene load and need
    // not be in the same scene as the new one.
    for (Scene* scene : rt.loadedScenes()) {
        for (const auto& obj : scene->objects()) {
            canvases += obj->name() == "UICanvas" ? 1 : 0;
        }
    }
    EXPECT_EQ(canvases, 1);
    EXPECT_EQ(ads->initializeCalls, 1) << "the second never started";
    EXPECT_EQ(ads->banners.size(), 1u);
}

}  // namespace
}  // namespace tenpin::test

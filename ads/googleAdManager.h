#pragma once
// The ad manager on the user-interface root: the one component that talks to the mobile ads
// SDK. It initialises the SDK, keeps a banner, an interstitial and a rewarded video loaded,
// shows them when the menus ask, requests fresh ones after use, pays a watched video in coins,
// and offers an app-open ad when the app returns to the foreground. The first instance lives
// for the whole process (THIS); a second one destroys its object.
//
// Threads: the SDK's callbacks arrive on its own thread. The initialisation and app-state
// callbacks only log and hand their work to the main thread (MobileAds::executeInUpdate); every
// ad event is handed over the same way before its handler runs, so the handlers below, the
// statics and the coins are touched on the main thread only. An event of an ad that has been
// destroyed or replaced by the time it is handed over is dropped.
//
// The SDK is the current runtime's MobileAds service; without one every request is logged and
// skipped and nothing shows.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/ads/AdTypes.h"
#include "platform/core/Component.h"

namespace tenpin {

class AppOpenAd;
class BannerView;
class InterstitialAd;
class MobileAds;
class RewardedAd;

class googleAdManager : public Component {
  public:
    // ---- class-wide state, in declaration order -------------------------------------------
    static googleAdManager* THIS;
    static float curBgMusicVolume;
    static std::shared_ptr<BannerView> bannerView;
    static std::optional<AdRequest> BannerRequest;
    static bool isBannerAdLoaded;
    static std::shared_ptr<RewardedAd> rewardBasedVideo;
    static std::optional<AdRequest> rewardRequest;
    static bool manualDisplayRewardAd;
    static std::shared_ptr<InterstitialAd> interstitial;
    static std::optional<AdRequest> InterstitialRequest;
    static bool isClosedRewardAd;
    static bool isClosedInterstitialAd;
    static bool isRequestedRewardAd;
    static bool isRequestedInterstitialAd;
    static bool needReloadRewardVideo;
    static bool needReloadBanner;
    static bool needReloadInterstitialAd;
    static bool isOpenedAD;
    static int curScene;
    static int rewardAdDisplayNum;
    static int interstitailAdDisplayNum;
    static bool isSkipRechargeWaiting;
    static bool gainedRechargeStamina;
    static int screenAdCallTag;

    // ---- app-open ads, in declaration order ------------------------------------------------
    const std::chrono::hours APPOPEN_TIMEOUT;
    // From this moment the stored ad is no longer shown.
    std::chrono::system_clock::time_point appOpenExpireTime =
        std::chrono::system_clock::time_point::min();
    std::shared_ptr<AppOpenAd> appOpenAd;
    bool isShowingAppOpenAd = false;

    googleAdManager();
    ~googleAdManager() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Every static back to its start-up value (the ad handles released), for tools and tests
    // that run several sessions in one process.
    static void resetClassState();

    // ---- showing ---------------------------------------------------------------------------
    // 1: the interstitial, else the banner; 2: both full-screen formats by turns, else the
    // banner; 3: the banner; any other: nothing.
    void ShowAdByType(int adType);
    // Shows the interstitial when the SDK reports one loaded; whether it did.
    bool ShowAds();
    // Shows the rewarded video when the SDK reports one loaded; whether it did.
    bool ShowVideo();
    // Shows or hides the banner; nothing before the banner view exists.
    static void ShowBanner();
    static void HideBanner();

    // ---- requests --------------------------------------------------------------------------
    // Creates the banner view on first use (bottom, full width), then loads or reloads it.
    static void RequestBanner();
    void requestRewardVideo();
    void createRwardVideo(const std::string& adUnitId);
    // Loads the current interstitial again.
    static void reRequestInterstitialAd();
    // Re-requests the first format that failed to load, in the order rewarded video,
    // interstitial, banner; one per call.
    void reloadADAfterFailed();
    // Destroys the banner view and the interstitial; the handles keep the destroyed objects.
    static void destoryAd();

    // Adds the reward, truncated toward zero, to the coins and stores them; refreshes the coin
    // label while the menu is up.
    void CheckRewardedAds(double rewardCoins);
    // Waits `delaySeconds` of game time, runs `action` once. Ends early with its component.
    Routine DelayToInvokeDo(float delaySeconds, std::function<void()> action);

    // ---- SDK callbacks (on the SDK's thread: they only log and hand over) -------------------
    void HandleInitCompleteAction(const InitializationStatus& initstatus);
    void OnAppStateChanged(AppState state);

    // ---- ad events (main thread, handed over) ------------------------------------------------
    static void HandleOnAdLoaded(BannerView* sender);
    static void HandleOnAdFailedToLoad(BannerView* sender, const LoadAdError& error);
    static void HandleOnAdOpened(BannerView* sender);
    static void HandleOnAdClosed(BannerView* sender);
    static void HandleOnAdLeftApplication(BannerView* sender);
    static void HandleOnAdLeavingApplication(BannerView* sender);

    void HandleInterstitialOnAdLoaded(InterstitialAd* sender);
    void HandleInterstitialOnAdFailedToLoad(InterstitialAd* sender, const LoadAdError& error);
    void HandleInterstitialOnAdOpened(InterstitialAd* sender);
    void HandleInterstitialOnAdClosed(InterstitialAd* sender);
    void HandleInterstitialOnAdLeftApplication(InterstitialAd* sender);
    void HandleInterstitialOnAdLeavingApplication(InterstitialAd* sender);

    void HandleRewardBasedVideoLoaded(RewardedAd* sender);
    void HandleRewardBasedVideoFailedToLoad(RewardedAd* sender, const LoadAdError& error);
    void HandleRewardBasedVideoStarted(RewardedAd* sender);
    void HandleRewardBasedVideoOpened(RewardedAd* sender);
    void HandleRewardBasedVideoRewarded(RewardedAd* sender, const Reward& reward);
    void HandleRewardBasedVideoClosed(RewardedAd* sender);
    void HandleRewardBasedVideoLeftApplication(RewardedAd* sender);

    // ---- app-open ads -----------------------------------------------------------------------
    // An ad is stored, not showing, and not yet expired.
    bool IsAppOpenAdAvailable() const;
    void ShowAppOpenAd();

  private:
    // What the SDK's callbacks hold instead of this component: the SDK may call them at any
    // time on its thread, and the component may go meanwhile.
    struct SdkLink {
        std::mutex mutex;
        googleAdManager* owner = nullptr;  // nullptr once the component is gone
    };

    void RequestInterstitial();
    void PrintStatus(const std::string& message);
    // The SDK of the current runtime, or nullptr (logged).
    static MobileAds* sdk();
    // Main thread: the owner of `link`, or nullptr when it has gone.
    static googleAdManager* ownerOf(const std::shared_ptr<SdkLink>& link);

    void HandleAppOpenDismissed(AppOpenAd* sender);
    void HandleAppOpenFailedToPresent(AppOpenAd* sender, const AdError& error);
    void HandleAppOpenPresented(AppOpenAd* sender);
    void HandleAppOpenImpression(AppOpenAd* sender);
    void HandleAppOpenPaid(AppOpenAd* sender, const AdValue& value);
    void dropAppOpenAd();

    std::shared_ptr<SdkLink> link_;
    // The wait before the next retry of a rewarded video that failed to load: 15 seconds after a
    // load, doubled by every failure up to 5 minutes; one retry is pending at a time.
    float rewardRetrySeconds_ = 15.0f;
    bool rewardRetryPending_ = false;
    // The SDK this component started with; its callbacks reach it through link_.
    MobileAds* sdk_ = nullptr;
    unsigned long long appStateSubscription_ = 0;
};

}  // namespace tenpin

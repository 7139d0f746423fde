#pragma once
// The mobile ads SDK as the game sees it: the global request configuration, initialisation, the
// app-state notifier, the hand-over of an action to the main thread, the four ad formats and
// the consent flag of the video-ad network's mediation adapter. The desktop build serves it
// with DesktopAds; a phone build wraps the ad network's SDK.
//
// Threads: every operation is a main-thread call. Callbacks and events (initialisation, app
// state, every ad's events) arrive on a thread of the SDK's choosing, never assumed to be the
// main one: code that touches game state from them hands the work over with executeInUpdate.
// The SDK delivers no callback once it has been destroyed.
//
// The app registers its SDK as the runtime's MobileAds service; the game finds it there.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace tenpin {

class AppOpenAd;
class BannerView;
class InterstitialAd;
class MainThreadQueue;
class RewardedAd;

class MobileAds {
  public:
    // `mainThread` is the runtime's main-thread queue (Runtime::mainThreadQueue()).
    explicit MobileAds(std::shared_ptr<MainThreadQueue> mainThread);
    virtual ~MobileAds();
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Starts the SDK; `onComplete` is called once, on the SDK's thread, when it is ready. Ads
    // may be requested before that.
    virtual void initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;

    // Any thread: runs `action` on the main thread at the start of the next frame.
    void executeInUpdate(std::function<void()> action);

    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitialAd(const std::string& adUnitId) = 0;
    virtual std::shared_ptr<RewardedAd> createRewardedAd(const std::string& adUnitId) = 0;
    // Loads an app-open ad; `onLoaded` gets the ad, or nullptr and the error, on the SDK's
    // thread. (The game itself loads none; a loader stores what it gets.)
    using AppOpenAdLoaded =
        std::function<void(std::shared_ptr<AppOpenAd>, const std::optional<LoadAdError>&)>;
    virtual void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                               AppOpenAdLoaded onLoaded) = 0;

    // The GDPR consent flag handed to the video-ad network's mediation adapter.
    virtual void setVideoNetworkConsent(bool consent) = 0;

    // The app-state notifier: the application went to the background or came back to the
    // foreground. Raised on the SDK's thread.
    AdEvent<AppState> appStateChanged;

  private:
    std::shared_ptr<MainThreadQueue> mainThread_;
};

}  // namespace tenpin

#pragma once
// A full-screen interstitial ad, made by MobileAds::createInterstitialAd. One load serves one
// showing: after it is shown the ad must be loaded again (the game makes a new one). Operations
// are main-thread calls; events come on the SDK's own thread. After destroy() no further event
// starts, loads are refused and isLoaded() is false.
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace tenpin {

class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;

    virtual void loadAd(const AdRequest& request) = 0;
    // True while a loaded ad waits to be shown.
    virtual bool isLoaded() const = 0;
    // Shows the loaded ad full screen; does nothing (logged) when none is loaded.
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual bool isDestroyed() const = 0;

    AdEvent<> onAdLoaded;
    AdEvent<LoadAdError> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
};

}  // namespace tenpin

#pragma once
// A banner ad view, made by MobileAds::createBannerView. It is visible from its creation (a
// loaded banner appears by itself) until hidden; show and hide change only that. Operations are
// main-thread calls; events come on the SDK's own thread. After destroy() no further event
// starts and loads are refused.
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace tenpin {

class BannerView {
  public:
    virtual ~BannerView() = default;

    // Loads (or, when it holds an ad, reloads) the view's content.
    virtual void loadAd(const AdRequest& request) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void destroy() = 0;
    virtual bool isDestroyed() const = 0;

    AdEvent<> onAdLoaded;
    AdEvent<LoadAdError> onAdFailedToLoad;
    // The player opened the banner's content (its landing page) and later closed it.
    AdEvent<> onAdOpening;
    AdEvent<> onAdClosed;
};

}  // namespace tenpin

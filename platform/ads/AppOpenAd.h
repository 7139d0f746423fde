#pragma once
// A loaded app-open ad (MobileAds::loadAppOpenAd hands it over), meant for the moment the app
// returns to the foreground. It is shown at most once. Operations are main-thread calls; events
// come on the SDK's own thread. After destroy() no further event starts.
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace tenpin {

class AppOpenAd {
  public:
    virtual ~AppOpenAd() = default;

    // Presents the ad full screen, or raises onAdFullScreenContentFailed when it cannot.
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual bool isDestroyed() const = 0;

    AdEvent<> onAdFullScreenContentClosed;  // dismissed by the player
    AdEvent<AdError> onAdFullScreenContentFailed;
    AdEvent<> onAdFullScreenContentOpened;
    AdEvent<> onAdImpressionRecorded;
    AdEvent<AdValue> onAdPaid;
};

}  // namespace tenpin

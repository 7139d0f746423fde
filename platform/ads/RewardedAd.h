#pragma once
// A full-screen rewarded video, made by MobileAds::createRewardedAd. The same object is loaded
// again after each showing. The reward (its amount set with the ad network) is earned once the
// video has played long enough, before the ad closes. Operations are main-thread calls; events
// come on the SDK's own thread. After destroy() no further event starts.
#include "platform/ads/AdEvent.h"
#include "platform/ads/AdTypes.h"

namespace tenpin {

class RewardedAd {
  public:
    virtual ~RewardedAd() = default;

    virtual void loadAd(const AdRequest& request) = 0;
    virtual bool isLoaded() const = 0;
    // Shows the loaded video full screen; does nothing (logged) when none is loaded.
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual bool isDestroyed() const = 0;

    AdEvent<> onAdLoaded;
    AdEvent<LoadAdError> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<Reward> onUserEarnedReward;
    AdEvent<> onAdClosed;
};

}  // namespace tenpin

#pragma once
// How the ad manager subscribes to an ad's events: the SDK's thread only queues the call with
// MobileAds::executeInUpdate; on the main thread the handler then runs with the ad, unless the
// ad has been released or destroyed since (so a replaced ad's late events are dropped).
#include <memory>

#include "platform/ads/AdEvent.h"
#include "platform/ads/MobileAds.h"

namespace tenpin {

template <class Ad, class... Args, class Handler>
void subscribeOnMainThread(MobileAds& sdk, const std::shared_ptr<Ad>& ad, AdEvent<Args...>& event,
                           Handler handler) {
    std::weak_ptr<Ad> weak = ad;
    MobileAds* ads = &sdk;  // the SDK raises its events only while it lives
    event.subscribe([ads, weak, handler](const Args&... args) {
        ads->executeInUpdate([weak, handler, args...] {
            const std::shared_ptr<Ad> sender = weak.lock();
            if (sender && !sender->isDestroyed()) {
                handler(sender.get(), args...);
            }
        });
    });
}

}  // namespace tenpin

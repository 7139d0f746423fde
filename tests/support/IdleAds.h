#pragma once
// An ads SDK for fixtures of the whole game scene whose subject is not the ads: it is there, as
// the game's always is, and never finishes initialising, so the ad manager waits and shows
// nothing. Make it after the runtime and let it go before (a member declared after `rt`): it
// takes the ad manager's class-wide state with it, which would otherwise keep the double's ads
// past the double.
#include "ads/googleAdManager.h"
#include "platform/core/Runtime.h"
#include "tests/ads/FakeMobileAds.h"

namespace tenpin::test {

class IdleAds {
  public:
    explicit IdleAds(Runtime& rt) : rt_(rt), ads_(rt.mainThreadQueue()) {
        googleAdManager::resetClassState();
        rt_.setService<MobileAds>(&ads_);
    }
    ~IdleAds() {
        rt_.setService<MobileAds>(nullptr);
        googleAdManager::resetClassState();
    }
    IdleAds(const IdleAds&) = delete;
    IdleAds& operator=(const IdleAds&) = delete;

  private:
    Runtime& rt_;
    FakeMobileAds ads_;
};

}  // namespace tenpin::test

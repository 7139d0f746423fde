#pragma once
// An ads SDK for fixtures of the whole game scene whose subject is not the ads: it is there, as
// the game's always is, and never finishes initialising, so the ad manager waits and shows
// nothing. Declare it before the harness (it outlives the runtime) and build the harness with
// its options:
//   IdleAds ads;
//   app::GameHarness harness{ads.options()};
// It takes the ad manager's class-wide state with it, which would otherwise keep the double's
// ads past the double.
#include <memory>

#include "ads/googleAdManager.h"
#include "app/GameHarness.h"
#include "platform/core/Runtime.h"
#include "tests/ads/FakeMobileAds.h"

namespace tenpin::test {

class IdleAds {
  public:
    IdleAds() = default;
    ~IdleAds() { googleAdManager::resetClassState(); }
    IdleAds(const IdleAds&) = delete;
    IdleAds& operator=(const IdleAds&) = delete;

    // `base` with a set-up hook that installs the double on the harness's runtime.
    app::GameHarness::Options options(app::GameHarness::Options base = {}) {
        base.setUp = [this](Runtime& rt, ScriptedPointer&) -> PointerSource* {
            ads_ = std::make_unique<FakeMobileAds>(rt.mainThreadQueue());
            rt.setService<MobileAds>(ads_.get());
            return nullptr;
        };
        return base;
    }

  private:
    std::unique_ptr<FakeMobileAds> ads_;
};

}  // namespace tenpin::test

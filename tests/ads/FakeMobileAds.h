#pragma once
// A test double of the third-party ads SDK: it records every call and raises events when the
// test says so, from a thread of its own (as the real SDK does). Loads never finish by
// themselves; a test marks an ad loaded and raises its events. The hand-over to the main
// thread is the real one (MobileAds::executeInUpdate over the runtime's queue).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardedAd.h"

namespace tenpin::test {

// Runs `raise` on a thread that is not the caller's and waits for it.
inline void onSdkThread(const std::function<void()>& raise) {
    std::thread sdk(raise);
    sdk.join();
}

// Every show, hide and query of the full-screen formats in order, across ads.
using CallJournal = std::vector<std::string>;

class FakeBanner : public BannerView {
  public:
    FakeBanner(std::string unit, AdSize adSize, AdPosition adPosition, CallJournal& journal)
        : unitId(std::move(unit)), size(adSize), position(adPosition), calls(journal) {}
    void loadAd(const AdRequest&) override {
        ++loads;
        calls.push_back("banner load");
    }
    void show() override {
        ++shows;
        visible = true;
        calls.push_back("banner show");
    }
    void hide() override {
        ++hides;
        visible = false;
        calls.push_back("banner hide");
    }
    void destroy() override { destroyed = true; }
    bool isDestroyed() const override { return destroyed; }

    std::string unitId;
    AdSize size;
    AdPosition position;
    CallJournal& calls;
    int loads = 0, shows = 0, hides = 0;
    bool visible = true;
    bool destroyed = false;
};

// The interstitial and the rewarded video share their bookkeeping.
template <class Base>
class FakeFullScreen : public Base {
  public:
    FakeFullScreen(std::string unit, std::string kindName, CallJournal& journal)
        : unitId(std::move(unit)), kind(std::move(kindName)), calls(journal) {}
    void loadAd(const AdRequest&) override {
        ++loads;
        calls.push_back(kind + " load");
    }
    bool isLoaded() const override {
        calls.push_back(kind + " isLoaded");
        return loaded && !destroyed;
    }
    void show() override {
        ++shows;
        calls.push_back(kind + " show");
    }
    void destroy() override { destroyed = true; }
    bool isDestroyed() const override { return destroyed; }

    std::string unitId;
    std::string kind;
    CallJournal& calls;
    int loads = 0, shows = 0;
    bool loaded = false;
    bool destroyed = false;
};
using FakeInterstitial = FakeFullScreen<InterstitialAd>;
using FakeRewarded = FakeFullScreen<RewardedAd>;

class FakeAppOpen : public AppOpenAd {
  public:
    void show() override { ++shows; }
    void destroy() override { destroyed = true; }
    bool isDestroyed() const override { return destroyed; }
    int shows = 0;
    bool destroyed = false;
};

class FakeMobileAds : public MobileAds {
  public:
    using MobileAds::MobileAds;

    void setRequestConfiguration(const RequestConfiguration& c) override {
        configurations.push_back(c);
    }
    void initialize(std::function<void(const InitializationStatus&)> onComplete) override {
        ++initializeCalls;
        initComplete = std::move(onComplete);
    }
    std::shared_ptr<BannerView> createBannerView(const std::string& unit, AdSize size,
                                                 AdPosition position) override {
        banners.push_back(std::make_shared<FakeBanner>(unit, size, position, calls));
        return banners.back();
    }
    std::shared_ptr<InterstitialAd> createInterstitialAd(const std::string& unit) override {
        interstitials.push_back(std::make_shared<FakeInterstitial>(unit, "interstitial", calls));
        return interstitials.back();
    }
    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& unit) override {
        rewardeds.push_back(std::make_shared<FakeRewarded>(unit, "rewarded", calls));
        return rewardeds.back();
    }
    void loadAppOpenAd(const std::string&, const AdRequest&, AppOpenAdLoaded) override {
        ++appOpenLoads;
    }
    void setVideoNetworkConsent(bool consent) override { consents.push_back(consent); }

    // The SDK reports its initialisation complete, from its own thread.
    void completeInitialisation() {
        onSdkThread([this] { initComplete(InitializationStatus{}); });
    }
    void changeAppState(AppState state) {
        onSdkThread([this, state] { appStateChanged.raise(state); });
    }

    std::vector<RequestConfiguration> configurations;
    int initializeCalls = 0;
    std::function<void(const InitializationStatus&)> initComplete;
    std::vector<bool> consents;
    std::vector<std::shared_ptr<FakeBanner>> banners;
    std::vector<std::shared_ptr<FakeInterstitial>> interstitials;
    std::vector<std::shared_ptr<FakeRewarded>> rewardeds;
    int appOpenLoads = 0;
    mutable CallJournal calls;
};

}  // namespace tenpin::test

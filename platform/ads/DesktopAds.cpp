/*
 * Implements the ads service as a thin front over a shared state and a canvas. The state does the
 * loading and runs callbacks on its own thread, while the canvas, an object in the runtime, takes
 * the pointer and back key for the ads. Handles given to the game hold the state rather than this
 * object, so they may outlive it. Teardown must stop the state first, because posted tasks use
 * this object.
 */
#include "platform/ads/DesktopAds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ads/DesktopAdHandles.h"
#include "platform/ads/DesktopAdsCanvas.h"
#include "platform/ads/DesktopAdsState.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace tenpin {

DesktopAds::DesktopAds(Runtime& runtime, const DesktopAdsConfig& config)
    : MobileAds(runtime.mainThreadQueue()), state_(std::make_shared<DesktopAdsState>(config)) {
    // The canvas needs the finished state, so it is built in the body. It also gets a pointer to
    // this object, which the destructor has to withdraw.
    canvas_ = &DesktopAdsCanvas::build(runtime, state_, this);
}

DesktopAds::~DesktopAds() {
    // Tasks posted by windowVisibilityChanged() capture this object, so the thread must end before
    // any member is destroyed.
    state_->shutdown();
    if (canvas_ != nullptr) {
        // The canvas may already be gone, in which case canvasDestroyed() has cleared the pointer.
        // Otherwise it is told that its owner is leaving before its object is destroyed.
        canvas_->ownerGone();
        GameObject::destroy(&canvas_->gameObject());
    }
}

DesktopAds& DesktopAds::install(Runtime& runtime) {
    DesktopAds* ads =
        runtime.ownService(std::make_unique<DesktopAds>(runtime, DesktopAdsConfig::fromSettings()));
    // Registers the same object under its interface type as well; the runtime remains the owner.
    runtime.setService<MobileAds>(ads);
    return *ads;
}

void DesktopAds::setRequestConfiguration(const RequestConfiguration& configuration) {
    requestConfiguration_ = configuration;
}

void DesktopAds::initialize(std::function<void(const InitializationStatus&)> onComplete) {
    // An empty function would throw when the posted task called it.
    if (!onComplete) {
        return;
    }
    state_->post([onComplete = std::move(onComplete)] {
        onComplete(InitializationStatus{{{"DesktopAds", true}}});
    });
}

std::shared_ptr<BannerView> DesktopAds::createBannerView(const std::string& adUnitId,
                                                         AdSize /*size*/, AdPosition position) {
    // Position affects only the log: a request for Top still returns a banner, drawn at the
    // bottom. The size is not used either.
    if (position != AdPosition::Bottom) {
        Log::info("DesktopAds: banners are drawn at the bottom of the safe area");
    }
    return DesktopBannerView::create(state_, adUnitId);
}

std::shared_ptr<InterstitialAd> DesktopAds::createInterstitialAd(const std::string& adUnitId) {
    return DesktopInterstitialAd::create(state_, adUnitId);
}

std::shared_ptr<RewardedAd> DesktopAds::createRewardedAd(const std::string& adUnitId) {
    return DesktopRewardedAd::create(state_, adUnitId);
}

void DesktopAds::loadAppOpenAd(const std::string& adUnitId, const AdRequest& /*request*/,
                               AppOpenAdLoaded onLoaded) {
    // Without a callback nobody could receive the ad, so none is created.
    if (!onLoaded) {
        return;
    }
    auto ad = DesktopAppOpenAd::create(state_, adUnitId);
    const auto id = ad->id();
    // The pending load holds the ad until it reports; an ad that did not fill goes with it.
    state_->load(id,
                 [ad, onLoaded = std::move(onLoaded)](bool filled, const AdError& error) mutable {
                     if (filled) {
                         // Moving the ad out ends the callback's hold on it, so this callback is
                         // good for one call.
                         onLoaded(std::move(ad), std::nullopt);
                     } else {
                         // Releases the unfilled ad before the game hears of the failure, so a new
                         // load started from the handler does not overlap with it.
                         ad.reset();
                         onLoaded(nullptr, error);
                     }
                 });
}

void DesktopAds::setVideoNetworkConsent(bool consent) {
    videoNetworkConsent_ = consent;
}

void DesktopAds::windowVisibilityChanged(bool visible) {
    if (visible == windowVisible_) {
        return;
    }
    windowVisible_ = visible;
    // The value is captured by the task, so a quick hide and show reports both changes instead of
    // the latest one twice.
    const AppState state = visible ? AppState::Foreground : AppState::Background;
    // The SDK's thread stops before this object goes, so the task may use it.
    state_->post([this, state] { appStateChanged.raise(state); });
}

ScreenRect DesktopAds::bannerRect(const ScreenRect& safeArea) {
    const float width = std::max(0.0f, safeArea.width);
    // A 640 x 800 area gives 100, under the cap of 120; a 1920 x 1080 area would give 300 and is
    // capped at 162. Negative sizes count as 0.
    const float height =
        std::round(std::min(width * 50.0f / 320.0f, std::max(0.0f, safeArea.height) * 0.15f));
    return {safeArea.x, safeArea.y, width, height};
}

bool DesktopAds::fullScreenAdShowing() const {
    return state_->fullScreen().has_value();
}

void DesktopAds::handlePointer(const PointerEvent& event) {
    if (canvas_ != nullptr) {
        canvas_->handlePointer(event);
    }
}

bool DesktopAds::handleBack() {
    // With an ad showing, the key is consumed even if the ad does not close or the canvas is gone.
    if (!fullScreenAdShowing()) {
        return false;
    }
    if (canvas_ != nullptr) {
        canvas_->handleBack();
    }
    return true;
}

const DesktopAdsConfig& DesktopAds::config() const {
    return state_->config();
}

std::thread::id DesktopAds::eventThreadId() const {
    return state_->eventThreadId();
}

GameObject* DesktopAds::canvasObject() const {
    return canvas_ != nullptr ? &canvas_->gameObject() : nullptr;
}

}  // namespace tenpin

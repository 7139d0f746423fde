#include "platform/ads/DesktopAdHandles.h"

namespace tenpin {
namespace {

using Kind = DesktopAdEvent::Kind;

// Makes a handle and its record; the record names the handle weakly, so a handle dropped by
// the game takes its record with it.
template <class Handle>
std::shared_ptr<Handle> make(std::shared_ptr<DesktopAdsState> state, DesktopAdFormat format,
                             const std::string& adUnitId,
                             std::unique_ptr<DesktopAdRecord> Handle::*record) {
    auto handle = std::make_shared<Handle>();
    const auto id = state->add(format, adUnitId, std::weak_ptr<DesktopAdHandle>(handle));
    (*handle).*record = std::make_unique<DesktopAdRecord>(std::move(state), id);
    return handle;
}

}  // namespace

// ---- banner -------------------------------------------------------------------------------

std::shared_ptr<DesktopBannerView> DesktopBannerView::create(std::shared_ptr<DesktopAdsState> state,
                                                             const std::string& adUnitId) {
    return make(std::move(state), DesktopAdFormat::Banner, adUnitId, &DesktopBannerView::record_);
}
void DesktopBannerView::loadAd(const AdRequest& /*request*/) {
    record_->state().load(record_->id());
}
void DesktopBannerView::show() {
    record_->state().setBannerVisible(record_->id(), true);
}
void DesktopBannerView::hide() {
    record_->state().setBannerVisible(record_->id(), false);
}
void DesktopBannerView::destroy() {
    record_->state().destroy(record_->id());
}
bool DesktopBannerView::isDestroyed() const {
    return record_->state().isDestroyed(record_->id());
}
void DesktopBannerView::raise(const DesktopAdEvent& e) {
    switch (e.kind) {
        case Kind::Loaded:
            onAdLoaded.raise();
            break;
        case Kind::FailedToLoad:
            onAdFailedToLoad.raise(e.error);
            break;
        case Kind::Opening:
            onAdOpening.raise();
            break;
        case Kind::Closed:
            onAdClosed.raise();
            break;
        default:
            break;
    }
}

// ---- interstitial -------------------------------------------------------------------------

std::shared_ptr<DesktopInterstitialAd> DesktopInterstitialAd::create(
    std::shared_ptr<DesktopAdsState> state, const std::string& adUnitId) {
    return make(std::move(state), DesktopAdFormat::Interstitial, adUnitId,
                &DesktopInterstitialAd::record_);
}
void DesktopInterstitialAd::loadAd(const AdRequest& /*request*/) {
    record_->state().load(record_->id());
}
bool DesktopInterstitialAd::isLoaded() const {
    return record_->state().isLoaded(record_->id());
}
void DesktopInterstitialAd::show() {
    record_->state().show(record_->id());
}
void DesktopInterstitialAd::destroy() {
    record_->state().destroy(record_->id());
}
bool DesktopInterstitialAd::isDestroyed() const {
    return record_->state().isDestroyed(record_->id());
}
void DesktopInterstitialAd::raise(const DesktopAdEvent& e) {
    switch (e.kind) {
        case Kind::Loaded:
            onAdLoaded.raise();
            break;
        case Kind::FailedToLoad:
            onAdFailedToLoad.raise(e.error);
            break;
        case Kind::Opening:
            onAdOpening.raise();
            break;
        case Kind::Closed:
            onAdClosed.raise();
            break;
        default:
            break;
    }
}

// ---- rewarded -----------------------------------------------------------------------------

std::shared_ptr<DesktopRewardedAd> DesktopRewardedAd::create(std::shared_ptr<DesktopAdsState> state,
                                                             const std::string& adUnitId) {
    return make(std::move(state), DesktopAdFormat::Rewarded, adUnitId, &DesktopRewardedAd::record_);
}
void DesktopRewardedAd::loadAd(const AdRequest& /*request*/) {
    record_->state().load(record_->id());
}
bool DesktopRewardedAd::isLoaded() const {
    return record_->state().isLoaded(record_->id());
}
void DesktopRewardedAd::show() {
    record_->state().show(record_->id());
}
void DesktopRewardedAd::destroy() {
    record_->state().destroy(record_->id());
}
bool DesktopRewardedAd::isDestroyed() const {
    return record_->state().isDestroyed(record_->id());
}
void DesktopRewardedAd::raise(const DesktopAdEvent& e) {
    switch (e.kind) {
        case Kind::Loaded:
            onAdLoaded.raise();
            break;
        case Kind::FailedToLoad:
            onAdFailedToLoad.raise(e.error);
            break;
        case Kind::Opening:
            onAdOpening.raise();
            break;
        case Kind::EarnedReward:
            onUserEarnedReward.raise(e.reward);
            break;
        case Kind::Closed:
            onAdClosed.raise();
            break;
        default:
            break;
    }
}

// ---- app-open -----------------------------------------------------------------------------

std::shared_ptr<DesktopAppOpenAd> DesktopAppOpenAd::create(std::shared_ptr<DesktopAdsState> state,
                                                           const std::string& adUnitId) {
    return make(std::move(state), DesktopAdFormat::AppOpen, adUnitId, &DesktopAppOpenAd::record_);
}
void DesktopAppOpenAd::show() {
    record_->state().show(record_->id());
}
void DesktopAppOpenAd::destroy() {
    record_->state().destroy(record_->id());
}
bool DesktopAppOpenAd::isDestroyed() const {
    return record_->state().isDestroyed(record_->id());
}
void DesktopAppOpenAd::raise(const DesktopAdEvent& e) {
    switch (e.kind) {
        case Kind::Closed:
            onAdFullScreenContentClosed.raise();
            break;
        case Kind::FailedToPresent:
            onAdFullScreenContentFailed.raise(e.error);
            break;
        case Kind::Presented:
            onAdFullScreenContentOpened.raise();
            break;
        case Kind::Impression:
            onAdImpressionRecorded.raise();
            break;
        case Kind::Paid:
            onAdPaid.raise(e.value);
            break;
        default:
            break;
    }
}

}  // namespace tenpin

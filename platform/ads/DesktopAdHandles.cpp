/*
 * Connects the game's ad interfaces to the shared desktop state in both directions. A handle is
 * created together with its record, and the game's calls are forwarded through that record under
 * its id. In return the state hands each handle a DesktopAdEvent, and raise() turns its kind into
 * the matching public event. Banner, interstitial and rewarded ads share one translation, while
 * app-open ads have their own because their events differ.
 */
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
    // The handle has to exist before add(), which takes a weak reference to it, and the record can
    // be built only once add() has returned the id. The handle is therefore usable only when this
    // function returns.
    auto handle = std::make_shared<Handle>();
    const auto id = state->add(format, adUnitId, std::weak_ptr<DesktopAdHandle>(handle));
    (*handle).*record = std::make_unique<DesktopAdRecord>(std::move(state), id);
    return handle;
}

// Raises the events every loadable format has (loaded, failed, opening, closed); false for an
// event of another kind.
template <class Ad>
bool raiseShared(Ad& ad, const DesktopAdEvent& e) {
    // Written as a template because the formats have no common base declaring these events; an Ad
    // type needs members with these four names.
    switch (e.kind) {
        case Kind::Loaded:
            ad.onAdLoaded.raise();
            return true;
        case Kind::FailedToLoad:
            ad.onAdFailedToLoad.raise(e.error);
            return true;
        case Kind::Opening:
            ad.onAdOpening.raise();
            return true;
        case Kind::Closed:
            ad.onAdClosed.raise();
            return true;
        // Presentation failures, impressions, payments and rewards end here without an event. The
        // callers in this file do not use the returned false.
        default:
            return false;
    }
}

}  // namespace

// ---- banner -------------------------------------------------------------------------------

std::shared_ptr<DesktopBannerView> DesktopBannerView::create(std::shared_ptr<DesktopAdsState> state,
                                                             const std::string& adUnitId) {
    // The pointer to the private record_ is formed inside a member function, where access is
    // allowed, so the free function make() can fill the field without being a friend.
    return make(std::move(state), DesktopAdFormat::Banner, adUnitId, &DesktopBannerView::record_);
}
// The request's contents are ignored. The ad unit was fixed at creation, and the outcome comes
// back later through raise().
void DesktopBannerView::loadAd(const AdRequest& /*request*/) {
    record_->load();
}
void DesktopBannerView::show() {
    // Visibility is kept in the state under this id, not in the handle, and showing does not start
    // a load.
    record_->state().setBannerVisible(record_->id(), true);
}
void DesktopBannerView::hide() {
    record_->state().setBannerVisible(record_->id(), false);
}
void DesktopBannerView::destroy() {
    // Destroying leaves the record registered, so isDestroyed() can still be answered; the record
    // is removed when the handle itself goes.
    record_->destroy();
}
bool DesktopBannerView::isDestroyed() const {
    return record_->isDestroyed();
}
void DesktopBannerView::raise(const DesktopAdEvent& e) {
    raiseShared(*this, e);
}

// ---- interstitial -------------------------------------------------------------------------

std::shared_ptr<DesktopInterstitialAd> DesktopInterstitialAd::create(
    std::shared_ptr<DesktopAdsState> state, const std::string& adUnitId) {
    return make(std::move(state), DesktopAdFormat::Interstitial, adUnitId,
                &DesktopInterstitialAd::record_);
}
void DesktopInterstitialAd::loadAd(const AdRequest& /*request*/) {
    record_->load();
}
bool DesktopInterstitialAd::isLoaded() const {
    // The state is asked each time. The handle caches nothing that could fall out of step with the
    // SDK's thread.
    return record_->isLoaded();
}
void DesktopInterstitialAd::show() {
    record_->show();
}
void DesktopInterstitialAd::destroy() {
    record_->destroy();
}
bool DesktopInterstitialAd::isDestroyed() const {
    return record_->isDestroyed();
}
void DesktopInterstitialAd::raise(const DesktopAdEvent& e) {
    raiseShared(*this, e);
}

// ---- rewarded -----------------------------------------------------------------------------

std::shared_ptr<DesktopRewardedAd> DesktopRewardedAd::create(std::shared_ptr<DesktopAdsState> state,
                                                             const std::string& adUnitId) {
    return make(std::move(state), DesktopAdFormat::Rewarded, adUnitId, &DesktopRewardedAd::record_);
}
void DesktopRewardedAd::loadAd(const AdRequest& /*request*/) {
    record_->load();
}
bool DesktopRewardedAd::isLoaded() const {
    return record_->isLoaded();
}
void DesktopRewardedAd::show() {
    record_->show();
}
void DesktopRewardedAd::destroy() {
    record_->destroy();
}
bool DesktopRewardedAd::isDestroyed() const {
    return record_->isDestroyed();
}
void DesktopRewardedAd::raise(const DesktopAdEvent& e) {
    // The reward has to be picked out first, because raiseShared() would drop this kind. It is
    // separate from Closed, so a subscriber must not take closing as proof of a reward.
    if (e.kind == Kind::EarnedReward) {
        onUserEarnedReward.raise(e.reward);
    } else {
        raiseShared(*this, e);
    }
}

// ---- app-open -----------------------------------------------------------------------------

std::shared_ptr<DesktopAppOpenAd> DesktopAppOpenAd::create(std::shared_ptr<DesktopAdsState> state,
                                                           const std::string& adUnitId) {
    // Creating the handle does not load it; DesktopAds::loadAppOpenAd starts the load with the new
    // id.
    return make(std::move(state), DesktopAdFormat::AppOpen, adUnitId, &DesktopAppOpenAd::record_);
}
void DesktopAppOpenAd::show() {
    record_->show();
}
void DesktopAppOpenAd::destroy() {
    record_->destroy();
}
bool DesktopAppOpenAd::isDestroyed() const {
    return record_->isDestroyed();
}
void DesktopAppOpenAd::raise(const DesktopAdEvent& e) {
    // The kinds map to full-screen names here: Presented becomes Opened, and FailedToPresent
    // carries its error along.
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
        // AppOpenAd declares no load events, so such kinds are dropped; the load result reaches
        // the game through the callback given to loadAppOpenAd.
        default:
            break;
    }
}

}  // namespace tenpin

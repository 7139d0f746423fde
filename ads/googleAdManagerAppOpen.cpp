// The ad manager's app-open ads: the reaction to the app's return to the foreground, the
// availability test, the showing and the five events of the stored ad.
#include <string>

#include "ads/MainThreadHandOver.h"
#include "ads/googleAdManager.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/MobileAds.h"

namespace tenpin {

// Called on the SDK's thread with the link's mutex held, so the owner is looked up inside the
// queued call and not here. Every state is logged, but only a return to the foreground tries to
// show an ad.
void googleAdManager::OnAppStateChanged(AppState state) {
    PrintStatus("App State is " + std::string(appStateName(state)));
    const std::shared_ptr<SdkLink> link = link_;
    sdk_->executeInUpdate([link, state] {
        googleAdManager* self = ownerOf(link);
        if (self != nullptr && state == AppState::Foreground) {
            self->ShowAppOpenAd();
        }
    });
}

// The expiry starts at the earliest possible time, so an ad stored without setting it counts as
// expired. The test uses the wall clock, so changing the device's time moves the expiry.
bool googleAdManager::IsAppOpenAdAvailable() const {
    if (isShowingAppOpenAd || !appOpenAd) {
        return false;
    }
    return std::chrono::system_clock::now() < appOpenExpireTime;
}

// The handlers are attached at showing time. One ad does not get them twice, because the showing
// flag blocks another pass and both the closed and the failed event drop the ad.
void googleAdManager::ShowAppOpenAd() {
    if (!IsAppOpenAdAvailable() || sdk_ == nullptr) {
        return;
    }
    const std::shared_ptr<SdkLink> link = link_;
    MobileAds& ads = *sdk_;
    AppOpenAd& ad = *appOpenAd;
    subscribeOnMainThread(ads, appOpenAd, ad.onAdFullScreenContentClosed, [link](AppOpenAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleAppOpenDismissed(s);
        }
    });
    subscribeOnMainThread(ads, appOpenAd, ad.onAdFullScreenContentFailed,
                          [link](AppOpenAd* s, const AdError& e) {
                              if (googleAdManager* self = ownerOf(link)) {
                                  self->HandleAppOpenFailedToPresent(s, e);
                              }
                          });
    subscribeOnMainThread(ads, appOpenAd, ad.onAdFullScreenContentOpened, [link](AppOpenAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleAppOpenPresented(s);
        }
    });
    subscribeOnMainThread(ads, appOpenAd, ad.onAdImpressionRecorded, [link](AppOpenAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleAppOpenImpression(s);
        }
    });
    subscribeOnMainThread(ads, appOpenAd, ad.onAdPaid, [link](AppOpenAd* s, const AdValue& v) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleAppOpenPaid(s, v);
        }
    });
    // Set before show, so a further foreground event while the ad is up fails the availability
    // test.
    isShowingAppOpenAd = true;
    appOpenAd->show();
}

void googleAdManager::HandleAppOpenDismissed(AppOpenAd* /*sender*/) {
    PrintStatus("App Open ad dismissed.");
    dropAppOpenAd();
}

void googleAdManager::HandleAppOpenFailedToPresent(AppOpenAd* /*sender*/, const AdError& error) {
    PrintStatus("App Open ad failed to present with error: " + error.message);
    dropAppOpenAd();
}

void googleAdManager::HandleAppOpenPresented(AppOpenAd* /*sender*/) {
    PrintStatus("App Open ad opened.");
}

void googleAdManager::HandleAppOpenImpression(AppOpenAd* /*sender*/) {
    PrintStatus("App Open ad recorded an impression.");
}

void googleAdManager::HandleAppOpenPaid(AppOpenAd* /*sender*/, const AdValue& value) {
    // The line ends with the value: the format has no closing parenthesis.
    PrintStatus(std::string("App Open ad received a paid event.") +
                " (currency: " + value.currencyCode + ", value: " + std::to_string(value.value));
}

// Ends a showing, whether it closed or failed. Clearing the flag lets a later ad show;
// appOpenExpireTime keeps its old value, so the next stored ad needs its own.
void googleAdManager::dropAppOpenAd() {
    isShowingAppOpenAd = false;
    if (appOpenAd) {
        // Once destroyed, the ad's events still in the queue are dropped by the hand-over.
        appOpenAd->destroy();
        appOpenAd.reset();
    }
}

}  // namespace tenpin

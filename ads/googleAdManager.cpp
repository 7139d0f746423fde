/*
 * Keeps a banner, an interstitial and a rewarded video loaded, shows them on demand and turns
 * earned rewards into coins. Starting up registers two callbacks on the SDK's thread and requests
 * all three formats at once; when the initialisation reports back, the same requests run again on
 * the main thread. Each ad gets its handlers before its first load, and for the two full-screen
 * formats a close or a failed load leads to a new request. The ad handles and flags are statics
 * that outlive the component, so callbacks that need the instance reach it through a shared link,
 * whose owner is cleared when the component goes.
 */
#include "ads/googleAdManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "ads/MainThreadHandOver.h"
#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/ads/AppOpenAd.h"
#include "platform/ads/BannerView.h"
#include "platform/ads/InterstitialAd.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/services/Settings.h"
#include "platform/ui/Text.h"
#include "ui/UICore.h"

namespace tenpin {

// These start-up values are repeated in resetClassState; a static added here needs a line there
// too, or a second session in the same process starts with the first one's leftovers.
googleAdManager* googleAdManager::THIS = nullptr;
float googleAdManager::curBgMusicVolume = 0.0f;
std::shared_ptr<BannerView> googleAdManager::bannerView;
std::optional<AdRequest> googleAdManager::BannerRequest;
bool googleAdManager::isBannerAdLoaded = false;
std::shared_ptr<RewardedAd> googleAdManager::rewardBasedVideo;
std::optional<AdRequest> googleAdManager::rewardRequest;
bool googleAdManager::manualDisplayRewardAd = false;
std::shared_ptr<InterstitialAd> googleAdManager::interstitial;
std::optional<AdRequest> googleAdManager::InterstitialRequest;
bool googleAdManager::isClosedRewardAd = false;
bool googleAdManager::isClosedInterstitialAd = false;
bool googleAdManager::isRequestedRewardAd = false;
bool googleAdManager::isRequestedInterstitialAd = false;
bool googleAdManager::needReloadRewardVideo = false;
bool googleAdManager::needReloadBanner = false;
bool googleAdManager::needReloadInterstitialAd = false;
bool googleAdManager::isOpenedAD = false;
int googleAdManager::curScene = 0;
int googleAdManager::rewardAdDisplayNum = 0;
int googleAdManager::interstitailAdDisplayNum = 0;
bool googleAdManager::isSkipRechargeWaiting = false;
bool googleAdManager::gainedRechargeStamina = false;
int googleAdManager::screenAdCallTag = 0;

namespace {

// Serves three waits: before a failed interstitial is replaced, before a closed rewarded video is
// loaded again, and as the first step of the rewarded video's growing retry delay.
constexpr float kRetrySeconds = 15.0f;
constexpr float kMaxRewardRetrySeconds = 300.0f;
constexpr const char* kCoinLabel = "MainMenu/BottomMenu/Coins/Text";

// The reward in whole coins: truncated toward zero and held within the int range.
int wholeCoins(double amount) {
    if (std::isnan(amount)) {
        return 0;
    }
    const double whole = std::trunc(amount);
    if (whole >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (whole <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(whole);
}

}  // namespace

// The link is made here and not in start, because onDestroy locks its mutex even for a component
// that was never started.
googleAdManager::googleAdManager()
    : APPOPEN_TIMEOUT(std::chrono::hours(4)), link_(std::make_shared<SdkLink>()) {
    link_->owner = this;
}

// Covers a component that is deleted without onDestroy having been called. A second run does no
// harm: the owner is already null, the subscription number is 0 and THIS no longer points here.
googleAdManager::~googleAdManager() {
    onDestroy();
}

// Touches the statics alone; a component that is still alive keeps its link, its subscription and
// its retry state. With THIS null, the next component to awake becomes the first instance again.
void googleAdManager::resetClassState() {
    THIS = nullptr;
    curBgMusicVolume = 0.0f;
    bannerView.reset();
    BannerRequest.reset();
    isBannerAdLoaded = false;
    rewardBasedVideo.reset();
    rewardRequest.reset();
    manualDisplayRewardAd = false;
    interstitial.reset();
    InterstitialRequest.reset();
    isClosedRewardAd = false;
    isClosedInterstitialAd = false;
    isRequestedRewardAd = false;
    isRequestedInterstitialAd = false;
    needReloadRewardVideo = false;
    needReloadBanner = false;
    needReloadInterstitialAd = false;
    isOpenedAD = false;
    curScene = 0;
    rewardAdDisplayNum = 0;
    interstitailAdDisplayNum = 0;
    isSkipRechargeWaiting = false;
    gainedRechargeStamina = false;
    screenAdCallTag = 0;
}

// Looks the service up on every call, so a request follows whichever runtime is current, whereas
// sdk_ stays the one found in start. The message flag belongs to the process: resetClassState does
// not clear it, so a later session without an SDK logs nothing.
MobileAds* googleAdManager::sdk() {
    Runtime* rt = Runtime::current();
    MobileAds* ads = rt != nullptr ? rt->service<MobileAds>() : nullptr;
    // The headless tools run without an SDK: said once, not on every call.
    static bool told = false;
    if (ads == nullptr && !told) {
        told = true;
        Log::error("googleAdManager: the runtime has no ads SDK (MobileAds service); no ads");
    }
    return ads;
}

// The lock covers only the reading of the pointer, not its use afterwards. That is enough on the
// main thread, where the component is not destroyed in the middle of a handler; code on the SDK's
// thread has to hold the mutex for the whole call, as the callbacks in start do.
googleAdManager* googleAdManager::ownerOf(const std::shared_ptr<SdkLink>& link) {
    std::lock_guard lock(link->mutex);
    return link->owner;
}

// ---- lifecycle ----------------------------------------------------------------------------

void googleAdManager::awake() {
    GameObject::dontDestroyOnLoad(&gameObject());
    if (THIS == nullptr) {
        THIS = this;
    } else if (THIS != this) {
        GameObject::destroy(&gameObject());
    }
}

void googleAdManager::start() {
    MobileAds* ads = sdk();
    if (ads == nullptr) {
        return;
    }
    // Must be set before initialize and the subscription below, since both callbacks use sdk_ and
    // may arrive on the other thread straight away.
    sdk_ = ads;
    ads->setRequestConfiguration(RequestConfiguration{TagForChildDirectedTreatment::Unspecified});
    // The callbacks capture this shared pointer instead of the component, so the mutex they lock
    // still exists when they arrive after the component has gone.
    const std::shared_ptr<SdkLink> link = link_;
    // These two run on the SDK's thread; the lock keeps the component from going meanwhile.
    ads->initialize([link](const InitializationStatus& status) {
        std::lock_guard lock(link->mutex);
        if (link->owner != nullptr) {
            link->owner->HandleInitCompleteAction(status);
        }
    });
    appStateSubscription_ = ads->appStateChanged.subscribe([link](const AppState& state) {
        std::lock_guard lock(link->mutex);
        if (link->owner != nullptr) {
            link->owner->OnAppStateChanged(state);
        }
    });
    if (!bannerView) {
        BannerRequest = AdRequest{};
    }
    if (!interstitial) {
        InterstitialRequest = AdRequest{};
    }
    ads->setVideoNetworkConsent(true);
    // Requests go out without waiting for the initialisation; HandleInitCompleteAction issues them
    // again once it is done.
    RequestBanner();
    RequestInterstitial();
    requestRewardVideo();
}

// Clearing the owner comes first, so calls already queued for the main thread find nobody and do
// nothing. The block ends before unsubscribe, which leaves the mutex free: a callback waiting for
// it can go on, see the null owner and return.
void googleAdManager::onDestroy() {
    {
        std::lock_guard lock(link_->mutex);  // waits for a callback under way on the SDK's thread
        link_->owner = nullptr;
    }
    if (sdk_ != nullptr && appStateSubscription_ != 0) {
        Runtime* rt = Runtime::current();
        // The SDK belongs to the runtime, so sdk_ may point to something that has gone. It is used
        // only if the current runtime still offers that very object.
        if (rt != nullptr && rt->service<MobileAds>() == sdk_) {
            sdk_->appStateChanged.unsubscribe(appStateSubscription_);
        }
        appStateSubscription_ = 0;
    }
    if (THIS == this) {
        THIS = nullptr;
    }
}

// Runs on the SDK's thread while the lambda in start holds the link's mutex. Calling ownerOf
// directly here would lock that non-recursive mutex twice; inside the queued call it is fine, and
// there it also catches a component that has gone in the meantime.
void googleAdManager::HandleInitCompleteAction(const InitializationStatus& /*initstatus*/) {
    const std::shared_ptr<SdkLink> link = link_;
    sdk_->executeInUpdate([link] {
        googleAdManager* self = ownerOf(link);
        if (self == nullptr) {
            return;
        }
        if (!interstitial) {
            InterstitialRequest = AdRequest{};
        }
        self->sdk_->setVideoNetworkConsent(true);
        // The banner view and the rewarded video created in start are reused and only loaded
        // again, but RequestInterstitial destroys the first interstitial and makes a new one, so
        // late events of the first are dropped.
        RequestBanner();
        self->RequestInterstitial();
        self->requestRewardVideo();
    });
}

// ---- showing ------------------------------------------------------------------------------

void googleAdManager::ShowAdByType(int adType) {
    switch (adType) {
        case 1:
            if (!ShowAds()) {
                ShowBanner();
            }
            break;
        case 2: {
            // The counter goes up on every call, even if nothing can be shown. Call 1 is odd and
            // tries the interstitial first, call 2 tries the rewarded video first, and so on; the
            // short-circuiting || means at most one of them is shown.
            screenAdCallTag += 1;
            bool shown = false;
            if (screenAdCallTag % 2 != 0) {
                shown = ShowAds() || ShowVideo();
            } else {
                shown = ShowVideo() || ShowAds();
            }
            if (!shown) {
                ShowBanner();
            }
            break;
        }
        case 3:
            ShowBanner();
            break;
        default:
            break;
    }
}

bool googleAdManager::ShowAds() {
    if (interstitial && interstitial->isLoaded()) {
        interstitial->show();
        return true;
    }
    return false;
}

bool googleAdManager::ShowVideo() {
    if (rewardBasedVideo && rewardBasedVideo->isLoaded()) {
        rewardBasedVideo->show();
        return true;
    }
    return false;
}

void googleAdManager::ShowBanner() {
    if (bannerView) {
        bannerView->show();
    }
}

void googleAdManager::HideBanner() {
    if (bannerView) {
        bannerView->hide();
    }
}

// ---- requests -----------------------------------------------------------------------------

void googleAdManager::RequestBanner() {
    if (!bannerView) {
        MobileAds* ads = sdk();
        if (ads == nullptr) {
            return;
        }
        BannerRequest = AdRequest{};
        bannerView = ads->createBannerView(Settings::get(Settings::kBannerAdUnit),
                                           AdSize::fullWidthAdaptive(), AdPosition::Bottom);
        if (!bannerView) {
            return;
        }
        subscribeOnMainThread(*ads, bannerView, bannerView->onAdLoaded,
                              [](BannerView* s) { HandleOnAdLoaded(s); });
        subscribeOnMainThread(
            *ads, bannerView, bannerView->onAdFailedToLoad,
            [](BannerView* s, const LoadAdError& e) { HandleOnAdFailedToLoad(s, e); });
        subscribeOnMainThread(*ads, bannerView, bannerView->onAdOpening,
                              [](BannerView* s) { HandleOnAdOpened(s); });
        subscribeOnMainThread(*ads, bannerView, bannerView->onAdClosed,
                              [](BannerView* s) { HandleOnAdClosed(s); });
    }
    bannerView->loadAd(BannerRequest.value_or(AdRequest{}));
}

// Unlike the banner and the rewarded video, the interstitial is replaced on every request. The old
// one is destroyed first, so the hand-over drops its pending events, and the new object needs its
// own four subscriptions before it loads.
void googleAdManager::RequestInterstitial() {
    MobileAds* ads = sdk();
    if (ads == nullptr) {
        return;
    }
    if (interstitial) {
        interstitial->destroy();
    }
    interstitial = ads->createInterstitialAd(Settings::get(Settings::kInterstitialAdUnit));
    if (!interstitial) {
        return;
    }
    const std::shared_ptr<SdkLink> link = link_;
    subscribeOnMainThread(*ads, interstitial, interstitial->onAdLoaded, [link](InterstitialAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleInterstitialOnAdLoaded(s);
        }
    });
    subscribeOnMainThread(*ads, interstitial, interstitial->onAdFailedToLoad,
                          [link](InterstitialAd* s, const LoadAdError& e) {
                              if (googleAdManager* self = ownerOf(link)) {
                                  self->HandleInterstitialOnAdFailedToLoad(s, e);
                              }
                          });
    subscribeOnMainThread(*ads, interstitial, interstitial->onAdOpening, [link](InterstitialAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleInterstitialOnAdOpened(s);
        }
    });
    subscribeOnMainThread(*ads, interstitial, interstitial->onAdClosed, [link](InterstitialAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleInterstitialOnAdClosed(s);
        }
    });
    interstitial->loadAd(InterstitialRequest.value_or(AdRequest{}));
}

void googleAdManager::reRequestInterstitialAd() {
    if (interstitial) {
        interstitial->loadAd(InterstitialRequest.value_or(AdRequest{}));
    }
    isRequestedInterstitialAd = true;
}

// Creates the ad on the first call and loads the same object again on later ones. The flag at the
// end is set even when no ad could be created, so it records the attempt and not a load under way.
void googleAdManager::requestRewardVideo() {
    createRwardVideo(Settings::get(Settings::kRewardedAdUnit));
    if (!rewardRequest) {
        rewardRequest = AdRequest{};
    }
    if (rewardBasedVideo) {
        rewardBasedVideo->loadAd(*rewardRequest);
    }
    isRequestedRewardAd = true;
}

// An existing ad is kept and the unit id passed in is then ignored, which also keeps the five
// handlers from being subscribed twice.
void googleAdManager::createRwardVideo(const std::string& adUnitId) {
    if (rewardBasedVideo) {
        return;
    }
    MobileAds* ads = sdk();
    if (ads == nullptr) {
        return;
    }
    rewardBasedVideo = ads->createRewardedAd(adUnitId);
    if (!rewardBasedVideo) {
        return;
    }
    const std::shared_ptr<SdkLink> link = link_;
    auto& ad = rewardBasedVideo;
    subscribeOnMainThread(*ads, ad, ad->onAdLoaded, [link](RewardedAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleRewardBasedVideoLoaded(s);
        }
    });
    subscribeOnMainThread(*ads, ad, ad->onAdFailedToLoad,
                          [link](RewardedAd* s, const LoadAdError& e) {
                              if (googleAdManager* self = ownerOf(link)) {
                                  self->HandleRewardBasedVideoFailedToLoad(s, e);
                              }
                          });
    subscribeOnMainThread(*ads, ad, ad->onAdOpening, [link](RewardedAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleRewardBasedVideoStarted(s);
        }
    });
    subscribeOnMainThread(*ads, ad, ad->onUserEarnedReward, [link](RewardedAd* s, const Reward& r) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleRewardBasedVideoRewarded(s, r);
        }
    });
    subscribeOnMainThread(*ads, ad, ad->onAdClosed, [link](RewardedAd* s) {
        if (googleAdManager* self = ownerOf(link)) {
            self->HandleRewardBasedVideoClosed(s);
        }
    });
}

// With all three flags set it takes three calls to work through them. A flag is cleared as its
// request goes out, and a new failure sets it again. The banner's failure handler starts no timer
// of its own, so its retry depends on this call.
void googleAdManager::reloadADAfterFailed() {
    if (needReloadRewardVideo) {
        needReloadRewardVideo = false;
        requestRewardVideo();
    } else if (needReloadInterstitialAd) {
        needReloadInterstitialAd = false;
        reRequestInterstitialAd();
    } else if (needReloadBanner) {
        needReloadBanner = false;
        if (bannerView) {
            bannerView->loadAd(BannerRequest.value_or(AdRequest{}));
        }
    }
}

// The rewarded video is left alone, and so are the load flags.
void googleAdManager::destoryAd() {
    if (bannerView) {
        bannerView->destroy();
    }
    if (interstitial) {
        interstitial->destroy();
    }
}

// ---- rewards and helpers ------------------------------------------------------------------

void googleAdManager::CheckRewardedAds(double rewardCoins) {
    DataController::setCoins(wholeCoins(rewardCoins));  // adds (saturating) and stores
    if (UICore::isShowingUI) {
        // The path is looked up below this component's own object; if the label or its Text is
        // absent, the coins are still stored and only the display is skipped. The text shows the
        // new total, not the reward.
        if (Transform* t = transform().find(kCoinLabel)) {
            if (auto* label = t->gameObject().getComponent<Text>()) {
                label->setText(std::to_string(DataController::coins));
            }
        }
    }
}

// The action is taken by value because a coroutine keeps its by-value parameters in its own frame;
// a reference to the caller's lambda would dangle after the first wait.
Routine googleAdManager::DelayToInvokeDo(float delaySeconds, std::function<void()> action) {
    co_await seconds(delaySeconds);
    if (action) {
        action();
    }
}

void googleAdManager::PrintStatus(const std::string& message) {
    Log::info(message);
}

// ---- banner events ------------------------------------------------------------------------

void googleAdManager::HandleOnAdLoaded(BannerView* /*sender*/) {
    if (PlayControl::isGameStarted || UICore::isShowingUI) {
        HideBanner();
    }
    isBannerAdLoaded = true;
}

void googleAdManager::HandleOnAdFailedToLoad(BannerView* /*sender*/, const LoadAdError& error) {
    Log::info("googleAdManager: the banner failed to load: " + error.message);
    needReloadBanner = true;
    isBannerAdLoaded = false;
}

void googleAdManager::HandleOnAdOpened(BannerView* /*sender*/) {
    isBannerAdLoaded = false;
}

void googleAdManager::HandleOnAdClosed(BannerView* /*sender*/) {
    isBannerAdLoaded = false;
}

void googleAdManager::HandleOnAdLeftApplication(BannerView* /*sender*/) {}
void googleAdManager::HandleOnAdLeavingApplication(BannerView* /*sender*/) {}

// ---- interstitial events ------------------------------------------------------------------

void googleAdManager::HandleInterstitialOnAdLoaded(InterstitialAd* /*sender*/) {}

void googleAdManager::HandleInterstitialOnAdFailedToLoad(InterstitialAd* /*sender*/,
                                                         const LoadAdError& error) {
    Log::info("googleAdManager: the interstitial failed to load: " + error.message);
    isOpenedAD = true;
    needReloadInterstitialAd = true;
    // The wait is the same after every failure, and the retry makes a new interstitial. Until then
    // the flag lets reloadADAfterFailed load the current one again sooner.
    startRoutine(DelayToInvokeDo(kRetrySeconds, [this] { RequestInterstitial(); }));
}

void googleAdManager::HandleInterstitialOnAdOpened(InterstitialAd* /*sender*/) {
    isOpenedAD = true;
}

// The new request destroys the ad that raised this event. The hand-over holds its own shared
// pointer while the handler runs, so the sender stays valid to the end of it.
void googleAdManager::HandleInterstitialOnAdClosed(InterstitialAd* /*sender*/) {
    ShowBanner();
    isClosedInterstitialAd = true;
    isRequestedInterstitialAd = false;
    RequestInterstitial();
}

void googleAdManager::HandleInterstitialOnAdLeftApplication(InterstitialAd* /*sender*/) {}
void googleAdManager::HandleInterstitialOnAdLeavingApplication(InterstitialAd* /*sender*/) {}

// ---- rewarded events ----------------------------------------------------------------------

void googleAdManager::HandleRewardBasedVideoLoaded(RewardedAd* /*sender*/) {
    rewardRetrySeconds_ = kRetrySeconds;
}

void googleAdManager::HandleRewardBasedVideoFailedToLoad(RewardedAd* /*sender*/,
                                                         const LoadAdError& error) {
    Log::info("googleAdManager: the rewarded video failed to load: " + error.message);
    isOpenedAD = true;
    needReloadRewardVideo = true;
    // Retried by itself, as the interstitial is, but backing off: a network that does not fill
    // now is asked again less and less often, and FREE COINS works again once one loads.
    if (rewardRetryPending_) {
        // A request made elsewhere, such as by reloadADAfterFailed, can fail while a retry is
        // already waiting. It then only sets the flag; a second timer would double the requests.
        return;
    }
    rewardRetryPending_ = true;
    const float delay = rewardRetrySeconds_;
    // The stored value is for the next failure, this one uses the old value. Failures in a row
    // wait 15, 30, 60, 120, 240 and then 300 seconds, as 480 is cut to the maximum.
    rewardRetrySeconds_ = std::min(rewardRetrySeconds_ * 2.0f, kMaxRewardRetrySeconds);
    startRoutine(DelayToInvokeDo(delay, [this] {
        // Cleared before the request, so that if this load fails too, its handler can schedule the
        // next retry.
        rewardRetryPending_ = false;
        needReloadRewardVideo = false;
        requestRewardVideo();
    }));
}

void googleAdManager::HandleRewardBasedVideoStarted(RewardedAd* /*sender*/) {
    isOpenedAD = true;
}

void googleAdManager::HandleRewardBasedVideoOpened(RewardedAd* /*sender*/) {}

// Coins are paid on this event alone; closing the video pays nothing by itself.
void googleAdManager::HandleRewardBasedVideoRewarded(RewardedAd* /*sender*/, const Reward& reward) {
    CheckRewardedAds(reward.amount);
}

void googleAdManager::HandleRewardBasedVideoClosed(RewardedAd* /*sender*/) {
    isClosedRewardAd = true;
    isRequestedRewardAd = false;
    if (curScene == 1) {
        isOpenedAD = false;
    }
    // The banner comes back only when the menu is down, whereas closing an interstitial shows it
    // in either case.
    if (!UICore::isShowingUI) {
        ShowBanner();
    }
    startRoutine(DelayToInvokeDo(kRetrySeconds, [this] { requestRewardVideo(); }));
}

void googleAdManager::HandleRewardBasedVideoLeftApplication(RewardedAd* /*sender*/) {}

}  // namespace tenpin

#pragma once
// The desktop stand-in for the mobile ads SDK. Loads finish after a configured delay and fill
// by a configured rate; every event and callback is raised on the SDK's own thread, as a phone
// SDK does. The ads are house ads drawn as user-interface objects under "AdsCanvas" (kept
// across scene loads): the banner a strip along the bottom of the screen's safe area, the
// interstitial, rewarded and app-open ads full screen with a close button, the rewarded video's
// working only after its countdown, when the reward is earned.
//
// The window backend reports the window being hidden and shown again through
// windowVisibilityChanged(); the app-state notifier follows it.
//
// Main thread: construction, destruction and every operation but executeInUpdate. Destruction
// joins the SDK's thread first, so no event starts afterwards; ad handles may outlive the SDK
// (they then do nothing).
#include <memory>
#include <string>
#include <thread>

#include "platform/ads/DesktopAdsConfig.h"
#include "platform/ads/MobileAds.h"
#include "platform/core/Screen.h"
#include "platform/input/PointerSource.h"

namespace tenpin {

class DesktopAdsCanvas;
class DesktopAdsState;
class GameObject;
class Runtime;

class DesktopAds final : public MobileAds {
  public:
    // Adds its canvas object to `runtime`'s kept objects.
    DesktopAds(Runtime& runtime, const DesktopAdsConfig& config);
    ~DesktopAds() override;

    // An SDK configured from the settings, owned by `runtime` and registered as its MobileAds
    // and DesktopAds services.
    static DesktopAds& install(Runtime& runtime);

    void setRequestConfiguration(const RequestConfiguration& configuration) override;
    void initialize(std::function<void(const InitializationStatus&)> onComplete) override;
    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    std::shared_ptr<InterstitialAd> createInterstitialAd(const std::string& adUnitId) override;
    std::shared_ptr<RewardedAd> createRewardedAd(const std::string& adUnitId) override;
    void loadAppOpenAd(const std::string& adUnitId, const AdRequest& request,
                       AppOpenAdLoaded onLoaded) override;
    void setVideoNetworkConsent(bool consent) override;

    // The window backend's hook: false when the window is hidden or minimised, true when it is
    // shown again. Each change raises appStateChanged (Background, Foreground); repeats do not.
    void windowVisibilityChanged(bool visible);

    // Whether a full-screen ad covers the screen (the window loop may hold the game's own
    // pointer input meanwhile, as a phone pauses the app behind the ad).
    bool fullScreenAdShowing() const;
    // The pointer while the ad owns it (PointerGate's diversion): a press and release over the
    // ad's close button closes it; anything else on the ad does nothing.
    void handlePointer(const PointerEvent& event);
    // The back key (a phone's, Esc on the desktop) while a full-screen ad covers the screen: it
    // belongs to the ad, which it closes where the close button would (not during a rewarded
    // video's countdown). True when an ad took it, so nothing under the ad may see it.
    bool handleBack();

    // The banner's place in screen pixels for a safe area: the whole width of the area at its
    // bottom edge, 50 pixels tall per 320 across, at most 15% of the area's height.
    static ScreenRect bannerRect(const ScreenRect& safeArea);

    // What was set, for tools and tests.
    const RequestConfiguration& requestConfiguration() const { return requestConfiguration_; }
    bool videoNetworkConsent() const { return videoNetworkConsent_; }
    const DesktopAdsConfig& config() const;
    std::thread::id eventThreadId() const;
    // The canvas object "AdsCanvas", or nullptr once it has been destroyed.
    GameObject* canvasObject() const;
    DesktopAdsCanvas* canvas() const { return canvas_; }

  private:
    friend class DesktopAdsCanvas;
    void canvasDestroyed() { canvas_ = nullptr; }

    std::shared_ptr<DesktopAdsState> state_;
    DesktopAdsCanvas* canvas_ = nullptr;  // owned by its object in the runtime
    RequestConfiguration requestConfiguration_;
    bool videoNetworkConsent_ = false;
    bool windowVisible_ = true;
};

}  // namespace tenpin

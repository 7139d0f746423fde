#pragma once
// The application's settings: named strings with compiled defaults (the ad unit identifiers,
// the connectivity probe addresses, the store identifiers, the data and assets folders, the
// desktop stand-in ads SDK's behaviour). The
// desktop command line and tests override them by name; an unknown name is refused, so a typo
// never passes silently.
#include <string>
#include <string_view>
#include <vector>

namespace tenpin {

class Settings {
  public:
    // Names of every setting.
    static constexpr std::string_view kBannerAdUnit = "ads.bannerUnitId";
    static constexpr std::string_view kInterstitialAdUnit = "ads.interstitialUnitId";
    static constexpr std::string_view kRewardedAdUnit = "ads.rewardedUnitId";
    static constexpr std::string_view kProbeUrl = "probe.url";
    static constexpr std::string_view kChineseProbeUrl = "probe.chineseUrl";
    static constexpr std::string_view kPackageId = "store.packageId";
    static constexpr std::string_view kDeveloperId = "store.developerId";
    // Empty: the platform's per-user data folder, chosen by the app.
    static constexpr std::string_view kDataFolder = "dataFolder";
    // Where the generated assets live; the build tree's assets folder by default.
    static constexpr std::string_view kAssetsFolder = "assetsFolder";
    // The desktop stand-in ads SDK (DesktopAdsConfig): seconds from a load to its result, the
    // share of loads that fill (0 to 1), a rewarded video's amount, and the seconds it plays
    // before it can be closed.
    static constexpr std::string_view kDesktopAdLoadDelay = "ads.desktop.loadDelaySeconds";
    static constexpr std::string_view kDesktopAdFillRate = "ads.desktop.fillRate";
    static constexpr std::string_view kDesktopAdRewardAmount = "ads.desktop.rewardAmount";
    static constexpr std::string_view kDesktopAdRewardCountdown =
        "ads.desktop.rewardCountdownSeconds";

    // The current value; an unknown name is logged and gives "".
    static std::string get(std::string_view name);
    // Overrides one setting; false (logged) for an unknown name.
    static bool set(std::string_view name, std::string value);
    // "name=value", as given on the command line; false (logged) when malformed or unknown.
    static bool applyOverride(std::string_view assignment);
    // Every setting back to its compiled default.
    static void reset();
    static std::vector<std::string> names();
};

}  // namespace tenpin

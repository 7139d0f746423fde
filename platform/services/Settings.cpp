#include "platform/services/Settings.h"

#include <map>
#include <mutex>

#include "platform/core/Log.h"

#ifndef TENPIN_ASSETS_DIR
#define TENPIN_ASSETS_DIR "assets"
#endif

// In a browser: the asset packages unpack under /assets, the page mounts the player's store
// (IndexedDB) at /data, and the connectivity probe is a file served beside the page, since the
// browser blocks a cross-origin address that does not allow the page.
#if defined(__EMSCRIPTEN__)
#define TENPIN_DEFAULT_ASSETS "/assets"
#define TENPIN_DEFAULT_DATA "/data"
#define TENPIN_DEFAULT_PROBE "probe.txt"
#define TENPIN_DEFAULT_CHINESE_PROBE "probe.txt"
#else
#define TENPIN_DEFAULT_ASSETS TENPIN_ASSETS_DIR
#define TENPIN_DEFAULT_DATA ""
#define TENPIN_DEFAULT_PROBE "https://www.google.com/"
#define TENPIN_DEFAULT_CHINESE_PROBE "https://www.baidu.com/"
#endif

namespace tenpin {
namespace {

// The ad unit identifiers default to the ad network's public test units, which serve test ads
// only; a release build sets its own on the command line or in its packaging.
const std::map<std::string, std::string, std::less<>>& defaults() {
    static const std::map<std::string, std::string, std::less<>> table = {
        {std::string(Settings::kBannerAdUnit), "ca-app-pub-3940256099942544/6300978111"},
        {std::string(Settings::kInterstitialAdUnit), "ca-app-pub-3940256099942544/1033173712"},
        {std::string(Settings::kRewardedAdUnit), "ca-app-pub-3940256099942544/5224354917"},
        {std::string(Settings::kProbeUrl), TENPIN_DEFAULT_PROBE},
        {std::string(Settings::kChineseProbeUrl), TENPIN_DEFAULT_CHINESE_PROBE},
        {std::string(Settings::kPackageId), "com.tenpin.bowling"},
        {std::string(Settings::kDeveloperId), "Tenpin+Games"},
        {std::string(Settings::kDataFolder), TENPIN_DEFAULT_DATA},
        {std::string(Settings::kAssetsFolder), TENPIN_DEFAULT_ASSETS},
        {std::string(Settings::kDesktopAdLoadDelay), "1.5"},
        {std::string(Settings::kDesktopAdFillRate), "1"},
        {std::string(Settings::kDesktopAdRewardAmount), "10"},
        {std::string(Settings::kDesktopAdRewardCountdown), "5"},
    };
    return table;
}

struct Store {
    std::mutex mutex;
    std::map<std::string, std::string, std::less<>> values = defaults();
};

Store& store() {
    static Store s;
    return s;
}

}  // namespace

std::string Settings::get(std::string_view name) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(name);
    if (it == s.values.end()) {
        Log::error("Settings: no setting named \"" + std::string(name) + "\"");
        return {};
    }
    return it->second;
}

bool Settings::set(std::string_view name, std::string value) {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    auto it = s.values.find(name);
    if (it == s.values.end()) {
        Log::error("Settings: no setting named \"" + std::string(name) + "\"");
        return false;
    }
    it->second = std::move(value);
    return true;
}

bool Settings::applyOverride(std::string_view assignment) {
    const auto eq = assignment.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        Log::error("Settings: expected name=value, got \"" + std::string(assignment) + "\"");
        return false;
    }
    return set(assignment.substr(0, eq), std::string(assignment.substr(eq + 1)));
}

void Settings::reset() {
    Store& s = store();
    std::lock_guard lock(s.mutex);
    s.values = defaults();
}

std::vector<std::string> Settings::names() {
    std::vector<std::string> out;
    for (const auto& [name, value] : defaults()) {
        out.push_back(name);
    }
    return out;
}

}  // namespace tenpin

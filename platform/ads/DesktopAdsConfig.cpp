/*
 * Reads the ad settings as text and turns them into checked numbers. Each is handled alone, so a
 * bad value falls back to its own default and leaves the others as set.
 */
#include "platform/ads/DesktopAdsConfig.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/services/Settings.h"

namespace tenpin {
namespace {

// The setting's number when it parses completely and lies in [low, high]; else `fallback`.
double number(std::string_view name, double fallback, double low, double high) {
    const std::string text = Settings::get(name);
    double value = 0.0;
    const char* end = text.data() + text.size();
#if defined(__EMSCRIPTEN__)
    // The web build's libc++ has no floating-point from_chars; its locale is always "C".
    char* stop = nullptr;
    // strtod skips leading white space and from_chars does not, so such text is refused here to
    // match. `stop` then stays null and cannot equal `end`, which also makes empty text fail.
    value = text.empty() || std::isspace(static_cast<unsigned char>(text.front()))
                ? std::nan("")
                : std::strtod(text.c_str(), &stop);
    const bool parsed = stop == end;
#else
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be used up: "1.5s" stops at the s and is refused.
    const bool parsed = ec == std::errc() && ptr == end;
#endif
    // The finite test is needed for "nan": it parses, and every comparison with it is false, so
    // the range tests alone would let it through.
    if (!parsed || !std::isfinite(value) || value < low || value > high) {
        Log::error("DesktopAds: the setting " + std::string(name) + "=\"" + text +
                   "\" is not a number from " + std::to_string(low) + " to " +
                   std::to_string(high) + "; using " + std::to_string(fallback));
        return fallback;
    }
    return value;
}

}  // namespace

DesktopAdsConfig DesktopAdsConfig::fromSettings() {
    const DesktopAdsConfig defaults;
    constexpr double kDay = 86400.0;
    DesktopAdsConfig c;
    c.loadDelaySeconds =
        number(Settings::kDesktopAdLoadDelay, defaults.loadDelaySeconds, 0.0, kDay);
    c.fillRate = number(Settings::kDesktopAdFillRate, defaults.fillRate, 0.0, 1.0);
    c.rewardAmount = number(Settings::kDesktopAdRewardAmount, defaults.rewardAmount, 0.0, 1e9);
    c.rewardCountdownSeconds =
        number(Settings::kDesktopAdRewardCountdown, defaults.rewardCountdownSeconds, 0.0, kDay);
    return c;
}

}  // namespace tenpin

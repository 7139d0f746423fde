#pragma once
// Values passed to and from the mobile ads SDK: requests, sizes, errors, rewards, paid values,
// the app state and the global request configuration.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace tenpin {

// A request for one ad. The game's requests are plain: no targeting, no keywords, no extras.
struct AdRequest {
    // Words that describe the app's content for targeting; empty in a plain request.
    std::string keywords;
};

// Whether the app's ad requests are to be treated as child-directed.
enum class TagForChildDirectedTreatment { Unspecified, True, False };

// Settings that apply to every later request.
struct RequestConfiguration {
    TagForChildDirectedTreatment tagForChildDirectedTreatment =
        TagForChildDirectedTreatment::Unspecified;
};

// What the SDK reports when its initialisation has completed: each mediation adapter's name
// and whether it is ready.
struct InitializationStatus {
    std::map<std::string, bool> adapters;
};

// A banner's size in pixels. The full-width adaptive size spans the whole width of the safe
// area and lets the SDK choose a height that suits the screen.
struct AdSize {
    enum class Kind { Fixed, FullWidthAdaptive };
    Kind kind = Kind::Fixed;
    int width = 320;
    int height = 50;

    static AdSize fullWidthAdaptive() { return {Kind::FullWidthAdaptive, 0, 0}; }
};

enum class AdPosition { Top, Bottom };

// Why an ad did not load or could not be presented. Codes follow the ad network's (3 is "no
// fill"); the message is for the log, never for the player.
struct AdError {
    int code = 0;
    std::string message;
};
using LoadAdError = AdError;

// What a watched rewarded ad pays: the type and the amount configured with the ad network.
struct Reward {
    std::string type;
    double amount = 0.0;
};

// Money an ad earned: ISO 4217 currency code and the value in micro-units of that currency.
struct AdValue {
    std::string currencyCode;
    std::int64_t value = 0;
};

// The application's state as the SDK's app-state notifier reports it.
enum class AppState { Background, Foreground };

// "Background" or "Foreground".
std::string_view appStateName(AppState state);

}  // namespace tenpin

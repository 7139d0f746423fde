#pragma once
// How the desktop stand-in SDK behaves: how long a load takes, how often it fills, what a
// rewarded video pays and how long it plays before it can be closed. Read from the settings
// (Settings::kDesktopAd...); tests build one directly.
namespace tenpin {

struct DesktopAdsConfig {
    // Seconds of wall-clock time from a load request to its loaded or failed event; >= 0.
    double loadDelaySeconds = 1.5;
    // Share of loads that fill, 0 (none) to 1 (all).
    double fillRate = 1.0;
    // The amount a watched rewarded video pays (the ad network's figure, not the game's).
    double rewardAmount = 10.0;
    // Seconds a rewarded video plays before its close button works and the reward is earned.
    double rewardCountdownSeconds = 5.0;

    // The settings' values; a value that does not parse or is out of range is logged and the
    // compiled default is used instead.
    static DesktopAdsConfig fromSettings();
};

}  // namespace tenpin

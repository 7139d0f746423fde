#pragma once
// The stored switches of the pace and feedback additions (the options screen turns them), each
// an integer in the preference store: 1 on, anything else off.
#include <array>

#include "data/DataController.h"

namespace tenpin::feedback {

class PaceOptions {
  public:
    using Key = DataController::PreferenceKey;
    // Every machine cycle at four times the pace by itself (off: only a press speeds one up).
    static constexpr Key fastPinsetterKey{"FastPinsetter", 0};
    // A strike plays its replay by itself (the REPLAY button works either way).
    static constexpr Key strikeReplayKey{"StrikeReplay", 1};
    // The banners over the lane and the marks on the masking unit's screen, with their sounds.
    static constexpr Key celebrationsKey{"Celebrations", 1};
    // The line of figures under the sheet after each throw.
    static constexpr Key shotReadoutKey{"ShotReadout", 1};
    static constexpr std::array<Key, 4> allKeys{fastPinsetterKey, strikeReplayKey, celebrationsKey,
                                                shotReadoutKey};

    static bool isOn(const Key& key);
    // Turns the switch over and stores 0 or 1.
    static void toggle(const Key& key);
    static void set(const Key& key, bool on);
};

}  // namespace tenpin::feedback

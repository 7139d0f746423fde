#pragma once
// One integer key of the preference store as the program that owns it knows it: its default and
// the range its values may take.
#include <limits>
#include <string_view>

namespace tenpin {

struct PreferenceKey {
    std::string_view name;
    // The value while the key is missing (or after a stored value of another type is dropped).
    int defaultValue = 0;
    // A stored value outside [minValue, maxValue] is clamped into it when the file is loaded.
    int minValue = std::numeric_limits<int>::min();
    int maxValue = std::numeric_limits<int>::max();
};

}  // namespace tenpin

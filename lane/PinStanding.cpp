/*
 * Judges a pin by its pose alone, with no memory of earlier throws, and reads its number from its
 * name.
 */
#include "lane/PinStanding.h"

#include <charconv>
#include <cmath>

#include "platform/core/Transform.h"

namespace tenpin {

std::string pinNumberText(std::string_view name) {
    const size_t bar = name.find('_');
    if (bar == std::string_view::npos) {
        return {};
    }
    const size_t end = name.find('_', bar + 1);
    return std::string(name.substr(bar + 1, end == std::string_view::npos ? end : end - bar - 1));
}

std::optional<int> pinNumber(std::string_view name) {
    const std::string text = pinNumberText(name);
    int n = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole piece must be digits, with at most a leading minus: "7a" stops early and is
    // refused, as is a number too big for int.
    if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return n;
}

float pinTilt(float degrees) {
    return degrees < 180.0f ? degrees : std::abs(degrees - 360.0f);
}

bool isPinDown(const Transform& pin) {
    const Vector3 p = pin.localPosition();
    const Vector3 e = pin.localEulerAngles();
    // A pin parked at -0.4 still tests as down, which the second throw's score relies on: 9 down
    // with 3 standing before gives 9 + 3 - 10 = 2.
    return p.y < 0.069f || std::abs(p.x) > 0.495f || pinTilt(e.z) > 13.0f || p.z > 12.258f ||
           pinTilt(e.x) > 13.0f;
}

}  // namespace tenpin

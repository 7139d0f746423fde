#include "lane/PinStanding.h"

#include <cmath>

#include "platform/core/Transform.h"

namespace tenpin {

float pinTilt(float degrees) {
    return degrees < 180.0f ? degrees : std::abs(degrees - 360.0f);
}

bool isPinDown(const Transform& pin) {
    const Vector3 p = pin.localPosition();
    const Vector3 e = pin.localEulerAngles();
    return p.y < 0.069f || std::abs(p.x) > 0.495f || pinTilt(e.z) > 13.0f || p.z > 12.258f ||
           pinTilt(e.x) > 13.0f;
}

}  // namespace tenpin

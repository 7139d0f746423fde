#pragma once
// A half-line: origin and unit direction (a zero direction means no ray; casts hit nothing).
#include "platform/core/Math.h"

namespace tenpin {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};

    Vector3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace tenpin

#pragma once
// Process-wide statics shared by the game's components, and the value record of one throw.
#include "platform/core/Math.h"

namespace tenpin {

class GameUtils {
  public:
    // Aim side, hook side and curve angle of one throw.
    struct ShootParam {
        int shootingDirection = 0;  // 0 straight up the screen, 1 left of the ball, 2 right
        int angularDirection = 0;   // hook side: 1 toward smaller lane x, 2 toward larger x
        float angularAngle = 0.0f;  // curve angle, degrees; only a value above 0 hooks
        Vector3 curveTopPos{0.0f};
        Vector3 relativeTouchedPoint{0.0f};
    };
};

}  // namespace tenpin

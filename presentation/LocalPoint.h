#pragma once
// Pulses the marker image of its object between two colours on every physics step and, at
// either end of a pulse, jumps now and then (an even chance) to one of the preset places.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class Image;

class LocalPoint : public Component {
  public:
    Image* imageComponent = nullptr;  // the marker image on this object, found at start; borrowed
    Vector4 startColor{1.0f};         // the bright end
    Vector4 endColor{1.0f};           // the faint end
    float animateSpeed = 4.0f;        // blend rate per second
    bool isPinpong = false;
    bool isTurn = false;          // false: heading for endColor; true: for startColor
    std::vector<Vector2> points;  // places (local x, y) the marker may jump to

    void start() override;
    void fixedUpdate() override;

  private:
    void maybeJump();
};

}  // namespace tenpin

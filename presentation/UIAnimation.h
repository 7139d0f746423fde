#pragma once
// Spins its object, or pulses an image (or, without one, a canvas group) in transparency
// between two colours, on every physics step. The image and the group are borrowed from the
// scene and must outlive the component.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class CanvasGroup;
class Image;

class UIAnimation : public Component {
  public:
    int animationType = 0;               // 0 pulse, 1 spin, anything else nothing
    Image* imageComponent = nullptr;     // the pulsed image; wins over the group
    CanvasGroup* canvasGroup = nullptr;  // the pulsed group when there is no image
    Vector4 startColor{1.0f};            // the bright end (its alpha for a group)
    Vector4 endColor{1.0f};              // the faint end (its alpha for a group)
    float animateSpeed = 4.0f;           // pulse: blend rate per second; spin: degrees per step
    bool isPinpong = false;
    bool isTurn = false;  // false: heading for endColor; true: for startColor
    std::vector<Vector2> points;

    void fixedUpdate() override;

  private:
    void pulse();
};

}  // namespace tenpin

#pragma once
// Pulses the text label of its object between two colours on every physics step. Rewriting
// startColor while it runs changes the colour the label rises back to (the matching screen
// turns its label to warningColor that way).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class Text;

class TextAnimation : public Component {
  public:
    int animationType = 0;          // 0 pulse, anything else nothing
    Text* textComponent = nullptr;  // the label on this object, found at start; borrowed
    Vector4 startColor{1.0f};       // the visible end
    Vector4 endColor{1.0f};         // the invisible end
    Vector4 warningColor{1.0f};     // for the owner of the label to copy into startColor
    float animateSpeed = 2.0f;      // blend rate per second
    bool isPinpong = false;
    bool isTurn = false;  // false: heading for endColor; true: for startColor

    void start() override;
    void fixedUpdate() override;
};

}  // namespace tenpin

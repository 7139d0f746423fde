#pragma once
// A hand that traces the throw's swipe on the help card: it fades in on the ball's place, rises
// up the card to the end of the swipe, fades out and starts again, on unscaled frame time.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class CanvasGroup;
class RectTransform;

class SwipeHint : public Component {
  public:
    RectTransform* hand = nullptr;  // borrowed: the hand's rect, moved in its parent
    CanvasGroup* group = nullptr;   // borrowed: its fade
    Vector2 from{0.0f};             // local positions, canvas pixels
    Vector2 to{0.0f};
    float pressSeconds = 0.35f;  // resting on the ball before the swipe
    float swipeSeconds = 0.7f;
    float restSeconds = 0.6f;  // gone, before the next round

    void onEnable() override { age_ = 0.0f; }
    void update() override;

  private:
    float age_ = 0.0f;
};

}  // namespace tenpin

#include "presentation/UIAnimation.h"

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace tenpin {

namespace {

constexpr float kEndMargin = 0.01f;  // alpha short of an end colour that counts as reached

Vector4 blend(const Vector4& from, const Vector4& to, float t) {
    return from + (to - from) * math::clamp01(t);
}

}  // namespace

void UIAnimation::fixedUpdate() {
    if (animationType == 1) {
        // Clockwise as the viewer sees it: negative about the object's own forward axis.
        transform().rotate(Vector3(0.0f, 0.0f, -animateSpeed), Space::Self);
    } else if (animationType == 0) {
        pulse();
    }
}

void UIAnimation::pulse() {
    const float t = animateSpeed * Time::deltaTime();
    const Vector4& target = isTurn ? startColor : endColor;
    float alpha = 0.0f;
    if (imageComponent != nullptr) {
        alpha = imageComponent->color().a;
    } else if (canvasGroup != nullptr) {
        alpha = canvasGroup->alpha();
    } else {
        return;
    }
    const bool stillGoing = isTurn ? alpha < target.a - kEndMargin : alpha > target.a + kEndMargin;
    if (!stillGoing) {
        isTurn = !isTurn;  // the turn takes a step of its own
        return;
    }
    if (imageComponent != nullptr) {
        imageComponent->setColor(blend(imageComponent->color(), target, t));
    } else {
        canvasGroup->setAlpha(math::lerp(alpha, target.a, t));
    }
}

}  // namespace tenpin

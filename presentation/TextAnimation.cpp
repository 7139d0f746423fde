/*
 * Blends the label's colour toward one end and reverses when its alpha passes a fixed threshold.
 * Both target colours are read afresh each step, so a change takes effect in mid-pulse.
 */
#include "presentation/TextAnimation.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace tenpin {

namespace {

// Absolute alphas at which the pulse turns, whatever the two colours' alphas are.
constexpr float kFadedAlpha = 0.01f;
// startColor needs an alpha above this, and endColor one below kFadedAlpha, for the pulse to keep
// turning.
constexpr float kShownAlpha = 0.99f;

}  // namespace

void TextAnimation::start() {
    textComponent = getComponent<Text>();
}

void TextAnimation::fixedUpdate() {
    if (animationType != 0 || textComponent == nullptr) {
        return;
    }
    const Vector4 colour = textComponent->color();
    const bool stillGoing = isTurn ? colour.a < kShownAlpha : colour.a > kFadedAlpha;
    if (!stillGoing) {
        isTurn = !isTurn;
        return;
    }
    const Vector4& target = isTurn ? startColor : endColor;
    const float t = math::clamp01(animateSpeed * Time::deltaTime());
    textComponent->setColor(colour + (target - colour) * t);
}

}  // namespace tenpin

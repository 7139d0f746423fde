/*
 * Derives the hand's place and opacity from one age that runs through press, swipe and rest. The
 * hand returns to its start while fully transparent, so the jump is not seen.
 */
#include "presentation/SwipeHint.h"

#include <cmath>

#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace tenpin {

void SwipeHint::update() {
    const float round = pressSeconds + swipeSeconds + restSeconds;
    // The remainder carries over: with a round of 1.65 s, an age of 1.70 becomes 0.05.
    age_ = std::fmod(age_ + Time::unscaledDeltaTime(), round);
    float along = 0.0f;
    float alpha = 0.0f;
    if (age_ < pressSeconds) {
        alpha = age_ / pressSeconds;
    } else if (age_ < pressSeconds + swipeSeconds) {
        const float t = (age_ - pressSeconds) / swipeSeconds;
        along = t * t * (3.0f - 2.0f * t);  // a finger speeds up, then slows
        // Fades over the last quarter: t = 0.9 gives 0.4.
        alpha = t < 0.75f ? 1.0f : 1.0f - (t - 0.75f) / 0.25f;
    } else {
        along = 1.0f;
    }
    if (hand != nullptr) {
        hand->setLocalPosition(from + (to - from) * along);
    }
    if (group != nullptr) {
        group->setAlpha(alpha);
    }
}

}  // namespace tenpin

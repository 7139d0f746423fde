/*
 * Drives the whole animation from one clock, age_: show sets it to zero, update advances it and
 * apply turns it into a font size and an opacity. A negative age_ means idle, and update then does
 * nothing. Either the label or the group may be null without stopping the clock.
 */
#include "feedback/Banner.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"

namespace tenpin::feedback {

void Banner::show(const std::string& text, const Vector4& color) {
    if (label != nullptr) {
        label->setText(text);
        label->setColor(color);
    }
    age_ = 0.0f;
    gameObject().setActive(true);
    // Applied at once, so the banner does not appear with the size and opacity left from its last
    // run.
    apply();
}

const std::string& Banner::text() const {
    static const std::string none;
    return label != nullptr ? label->text() : none;
}

void Banner::update() {
    if (age_ < 0.0f) {
        return;
    }
    age_ += Time::unscaledDeltaTime();
    if (age_ >= growSeconds + holdSeconds + fadeSeconds) {
        age_ = -1.0f;
        gameObject().setActive(false);
        return;
    }
    apply();
}

void Banner::apply() {
    const float grow = growSeconds > 0.0f ? math::clamp01(age_ / growSeconds) : 1.0f;
    // Ease out: fast at first, settling on the size.
    const float eased = 1.0f - (1.0f - grow) * (1.0f - grow);
    if (label != nullptr) {
        // With the defaults the text starts at 150 * 1.6 = 240; halfway through the growth eased
        // is 0.75 and the size 150 * 1.15 = 172.5.
        label->setFontSize(fontSize * (growScale + (1.0f - growScale) * eased));
    }
    const float fadeFrom = growSeconds + holdSeconds;
    float alpha = grow;
    if (age_ > fadeFrom && fadeSeconds > 0.0f) {
        alpha = 1.0f - math::clamp01((age_ - fadeFrom) / fadeSeconds);
    }
    if (group != nullptr) {
        group->setAlpha(alpha);
    }
}

}  // namespace tenpin::feedback

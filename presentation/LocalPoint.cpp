/*
 * Each physics step either blends the image's colour part of the way to the current end or, once
 * its alpha is close enough, flips isTurn and lets maybeJump move the object. A step that turns
 * leaves the colour alone. Without an image found by start, nothing pulses or jumps.
 */
#include "presentation/LocalPoint.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

namespace tenpin {

namespace {

constexpr float kEndMargin = 0.01f;  // alpha short of an end colour that counts as reached
constexpr float kJumpChance = 0.5f;

}  // namespace

void LocalPoint::start() {
    imageComponent = getComponent<Image>();
}

void LocalPoint::fixedUpdate() {
    if (imageComponent == nullptr) {
        return;
    }
    const Vector4 colour = imageComponent->color();
    const Vector4& target = isTurn ? startColor : endColor;
    // Each blend covers only a share of the remaining distance, so without the margin a pulse
    // could creep toward its end and not turn.
    const bool stillGoing =
        isTurn ? colour.a < target.a - kEndMargin : colour.a > target.a + kEndMargin;
    if (stillGoing) {
        const float t = math::clamp01(animateSpeed * Time::deltaTime());
        imageComponent->setColor(colour + (target - colour) * t);
        return;
    }
    isTurn = !isTurn;
    maybeJump();
}

void LocalPoint::maybeJump() {
    if (points.empty() || !(Random::value() < kJumpChance)) {
        return;
    }
    // The integer range leaves out its upper bound, so the index stays below size().
    const Vector2 p =
        points[static_cast<std::size_t>(Random::range(0, static_cast<int>(points.size())))];
    transform().setLocalPosition(Vector3(p.x, p.y, 0.0f));
}

}  // namespace tenpin

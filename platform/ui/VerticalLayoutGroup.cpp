/*
 * Setters that guard the group's numbers: a spacing that is not finite, or a padding with even one
 * such side, is logged and dropped whole, leaving the previous value in force.
 */
#include "platform/ui/VerticalLayoutGroup.h"

#include "platform/ui/Refusal.h"

namespace tenpin {

void VerticalLayoutGroup::setSpacing(float pixels) {
    if (!math::isFinite(pixels)) {
        ui::logRefusal(*this, "VerticalLayoutGroup", "a spacing that is not finite");
        return;
    }
    spacing_ = pixels;
}

void VerticalLayoutGroup::setPadding(const Padding& p) {
    if (!math::isFinite(p.left) || !math::isFinite(p.right) || !math::isFinite(p.top) ||
        !math::isFinite(p.bottom)) {
        ui::logRefusal(*this, "VerticalLayoutGroup", "a padding that is not finite");
        return;
    }
    padding_ = p;
}

}  // namespace tenpin

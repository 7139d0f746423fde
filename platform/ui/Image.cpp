/*
 * Guards the image's drawing values: colour and fill amount are clamped, radius and softness
 * refused when negative, and a refused value leaves the previous one in force.
 */
#include "platform/ui/Image.h"

#include "platform/ui/Refusal.h"

namespace tenpin {

void Image::setColor(const Vector4& rgba) {
    if (!ui::isFinite(rgba)) {
        ui::logRefusal(*this, "Image", "a colour that is not finite");
        return;
    }
    color_ = ui::clampColor(rgba);
}

void Image::setFillAmount(float share) {
    if (!math::isFinite(share)) {
        ui::logRefusal(*this, "Image", "a fill amount that is not finite");
        return;
    }
    fillAmount_ = math::clamp01(share);
}

void Image::setCornerRadius(float pixels) {
    // NaN < 0 is false, so the finite test is needed too. No upper limit applies here, as the
    // rect's size is not consulted.
    if (!math::isFinite(pixels) || pixels < 0.0f) {
        ui::logRefusal(*this, "Image", "a corner radius that is negative or not finite");
        return;
    }
    cornerRadius_ = pixels;
}

void Image::setSoftness(float pixels) {
    if (!math::isFinite(pixels) || pixels < 0.0f) {
        ui::logRefusal(*this, "Image", "a softness that is negative or not finite");
        return;
    }
    softness_ = pixels;
}

}  // namespace tenpin

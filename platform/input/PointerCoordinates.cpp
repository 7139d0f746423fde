/*
 * Both conversions end in one formula: a window point is divided by the window size to give a
 * fraction, which is scaled to the drawable with y flipped.
 */
#include "platform/input/PointerCoordinates.h"

#include <string>

#include "platform/core/Log.h"

namespace tenpin {
namespace {

bool refuseSize(const Vector2& size, const char* what) {
    // Put as a test to pass, so a NaN size fails it and is refused too.
    if (size.x >= 1.0f && size.y >= 1.0f) {
        return false;
    }
    Log::error(std::string("pointer coordinates: refused a ") + what + " size below one");
    return true;
}

}  // namespace

Vector2 windowPointToPixels(const Vector2& point, const Vector2& windowSize,
                            const Vector2& drawableSize) {
    if (refuseSize(windowSize, "window") || refuseSize(drawableSize, "drawable")) {
        return Vector2(0.0f);
    }
    return windowFractionToPixels(point / windowSize, drawableSize);
}

Vector2 windowFractionToPixels(const Vector2& fraction, const Vector2& drawableSize) {
    if (refuseSize(drawableSize, "drawable")) {
        return Vector2(0.0f);
    }
    // On an 800 x 600 drawable, the fraction (0.25, 0.25) gives (200, 450).
    return {fraction.x * drawableSize.x, (1.0f - fraction.y) * drawableSize.y};
}

}  // namespace tenpin

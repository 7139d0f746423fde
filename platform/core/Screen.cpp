/*
 * Keeps one process-wide screen size and safe area in file-level variables, which the static
 * functions read and replace.
 */
#include "platform/core/Screen.h"

#include "platform/core/Log.h"

namespace tenpin {
namespace {
int gWidth = 1080;
int gHeight = 1920;
ScreenRect gSafe{0.0f, 0.0f, 1080.0f, 1920.0f};
}  // namespace

int Application::targetFrameRate = -1;

int Screen::width() {
    return gWidth;
}
int Screen::height() {
    return gHeight;
}
ScreenRect Screen::safeArea() {
    return gSafe;
}

void Screen::setSize(int widthPixels, int heightPixels) {
    if (widthPixels < 1 || heightPixels < 1) {
        Log::error("Screen::setSize: refused a size below one pixel");
        return;
    }
    gWidth = widthPixels;
    gHeight = heightPixels;
    // This overwrites an area set earlier, so a caller with a notch to report calls setSafeArea()
    // after setSize(), and again after each resize.
    gSafe = {0.0f, 0.0f, static_cast<float>(widthPixels), static_cast<float>(heightPixels)};
}

void Screen::setSafeArea(const ScreenRect& area) {
    gSafe = area;
}

}  // namespace tenpin

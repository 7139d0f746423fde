/*
 * Counts frames in update and writes the label in fixedUpdate, with _fps passing the result
 * between them. The label reads 0.00 until the first window ends, then repeats the last result.
 */
#include "presentation/ShowFPS.h"

#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace tenpin {

void ShowFPS::start() {
    _lastInterval = static_cast<float>(Time::realtimeSinceStartup());
    _frames = 0;
    FPSText = getComponent<Text>();
}

void ShowFPS::update() {
    ++_frames;
    const auto now = static_cast<float>(Time::realtimeSinceStartup());
    if (now > _lastInterval + UpdateInterval) {
        // Divides by the time really elapsed, not UpdateInterval: 31 frames in 0.52 s give about
        // 59.6.
        _fps = static_cast<float>(_frames) / (now - _lastInterval);
        _frames = 0;
        _lastInterval = now;
    }
}

void ShowFPS::fixedUpdate() {
    if (FPSText == nullptr) {
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, "FPS:%.2f", static_cast<double>(_fps));
    FPSText->setText(text);
}

}  // namespace tenpin

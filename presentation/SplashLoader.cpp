/*
 * Starts a coroutine that polls the scene load once per frame and passes its progress through
 * shownProgress to the label and the bar. asyncLoad holds the operation for as long as the polling
 * lasts.
 */
#include "presentation/SplashLoader.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace tenpin {

void SplashLoader::awake() {
    Application::targetFrameRate = 60;
}

void SplashLoader::start() {
    startRoutine(load());
}

float SplashLoader::shownProgress(float progress) {
    // A progress of 0.45 shows as 0.5; anything from 0.9 up shows as 1.
    return std::clamp(progress / 0.9f, 0.0f, 1.0f);
}

std::string SplashLoader::loadingText(float shown) {
    char text[32];
    std::snprintf(text, sizeof text, "LOADING %.1f%%", static_cast<double>(shown) * 100.0);
    return text;
}

Routine SplashLoader::load() {
    // The loading screen is drawn once before any work.
    co_await endOfFrame();
    asyncLoad = runtime().loadSceneAsync(kGameScene);
    while (!asyncLoad->isDone()) {
        const float p = shownProgress(asyncLoad->progress());
        if (percText != nullptr) {
            percText->setText(loadingText(p));
        }
        if (barImg != nullptr) {
            barImg->setFillAmount(p);
        }
        // Yielding on each pass lets a frame be drawn; without it the loop would hold up the very
        // frames that show the progress.
        co_await endOfFrame();
    }
    asyncLoad.reset();
    co_await endOfFrame();
}

}  // namespace tenpin

/*
 * Holds one process-wide set of time values: the getters only read them, and outside callers can
 * change just the scale.
 */
#include "platform/core/Time.h"

#include <cmath>

#include "platform/core/Log.h"

namespace tenpin {

float Time::deltaTime_ = 0.0f;
float Time::unscaledDeltaTime_ = 0.0f;
float Time::fixedDeltaTime_ = 0.02f;
double Time::time_ = 0.0;
double Time::realtime_ = 0.0;
long long Time::frameCount_ = 0;
float Time::timeScale_ = 1.0f;

float Time::deltaTime() {
    return deltaTime_;
}
float Time::unscaledDeltaTime() {
    return unscaledDeltaTime_;
}
float Time::fixedDeltaTime() {
    return fixedDeltaTime_;
}
double Time::time() {
    return time_;
}
double Time::realtimeSinceStartup() {
    return realtime_;
}
long long Time::frameCount() {
    return frameCount_;
}
float Time::timeScale() {
    return timeScale_;
}

void Time::setTimeScale(float scale) {
    // NaN < 0 is false, so the isfinite test is what catches NaN. Zero is accepted.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::error("Time::setTimeScale: refused a scale that is negative or not finite");
        return;
    }
    timeScale_ = scale;
}

// Puts the scale back to 1 as well, so one set during an earlier run does not carry over.
void Time::reset(float fixedStep) {
    deltaTime_ = 0.0f;
    unscaledDeltaTime_ = 0.0f;
    fixedDeltaTime_ = fixedStep;
    time_ = 0.0;
    realtime_ = 0.0;
    frameCount_ = 0;
    timeScale_ = 1.0f;
}

}  // namespace tenpin

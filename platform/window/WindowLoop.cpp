/*
 * Drives frames in a window at a steady rate, in two forms: runWindowLoop owns the loop and calls
 * the runtime, while FramePacer is called by a loop elsewhere after each of its frames. Both
 * handle events first, wait while the window is paused, present, and then sleep to a running
 * deadline.
 */
#include "platform/window/WindowLoop.h"

#include <algorithm>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/render/Bitmap.h"
#include "platform/window/GameWindow.h"

namespace tenpin {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kMaxFrameSeconds = 1.0 / 3.0;
constexpr int kPausedWaitMs = 100;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Read anew for every frame, so a changed rate applies at once. A rate of 30 gives about 33.3 ms;
// zero or less falls back to 60, about 16.7 ms.
Clock::duration targetFrame() {
    const int rate = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

}  // namespace

int runWindowLoop(GameWindow& window, Runtime& runtime, const LoopOptions& options) {
    const bool fixed = options.frames > 0;
    // The game's clock: wall time since the loop began, less the time spent paused.
    const Clock::time_point began = Clock::now();
    Clock::duration pausedFor{0};
    // pausedFor is captured by reference, so pauses added later are taken off the clock as well.
    runtime.setClock([&] { return seconds(Clock::now() - began - pausedFor); });

    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    long long done = 0;
    while (!window.quitRequested()) {
        window.pumpEvents();
        // A run with a fixed number of frames ignores pauses, so it also finishes in a hidden
        // window.
        if (window.paused() && !fixed) {
            const Clock::time_point stop = Clock::now();
            if (options.visibilityChanged) {
                options.visibilityChanged(false);
            }
            while (window.paused() && !window.quitRequested()) {
                window.waitEvents(kPausedWaitMs);
            }
            if (options.visibilityChanged) {
                options.visibilityChanged(true);
            }
            const Clock::duration gap = Clock::now() - stop;
            pausedFor += gap;
            // Shifting `last` keeps the pause out of the next dt. With the last frame at 10.00 s
            // and a pause from 10.01 to 12.01, it becomes 12.00 and dt continues from about 0.01
            // s.
            last += gap;
            next = Clock::now();
            continue;
        }
        const Clock::time_point now = Clock::now();
        const float dt = fixed
                             ? 1.0f / 60.0f
                             : static_cast<float>(std::min(seconds(now - last), kMaxFrameSeconds));
        // Takes the real time even when dt was capped, so the rest of a stall is dropped and not
        // spread over later frames.
        last = now;
        runtime.frame(dt);
        ++done;
        // Leaves before drawing, so the frame that ends the loop here is not shown and writes no
        // screenshot.
        if (options.afterFrame && !options.afterFrame()) {
            break;
        }
        const bool lastFrame = fixed && done >= options.frames;
        Bitmap picture;
        window.present(lastFrame && !options.screenshotPath.empty() ? &picture : nullptr);
        if (options.afterPresent) {
            options.afterPresent();
        }
        if (lastFrame) {
            if (!options.screenshotPath.empty()) {
                if (!writePng(options.screenshotPath, picture)) {
                    return 1;
                }
                Log::info("screenshot: " + options.screenshotPath);
            }
            break;
        }
        if (!fixed) {
            // The deadline advances from the previous deadline, not from now, so a late wake-up
            // shortens the next sleep and the average rate holds. At 60 frames a second, being up
            // to about 67 ms late is caught up; beyond that the deadline restarts.
            next += targetFrame();
            const Clock::time_point after = Clock::now();
            if (next > after) {
                std::this_thread::sleep_until(next);
            } else if (after - next > targetFrame() * 4) {
                next = after;  // far behind: do not rush to catch up
            }
        }
    }
    return 0;
}

FramePacer::FramePacer(GameWindow& window, double frameSeconds, bool realTime)
    : window_(window),
      frame_(
          std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(frameSeconds))),
      next_(Clock::now()),
      realTime_(realTime) {}

bool FramePacer::afterFrame() {
    window_.pumpEvents();
    while (window_.paused() && !window_.quitRequested()) {
        window_.waitEvents(kPausedWaitMs);
        // Restarted after each wait, so the time spent paused is not caught up afterwards.
        next_ = Clock::now();
    }
    if (window_.quitRequested()) {
        return false;
    }
    window_.present();
    // Without real time the frame is shown with no sleep, though a paused window still holds up
    // the caller.
    if (realTime_) {
        next_ += frame_;
        const Clock::time_point now = Clock::now();
        if (next_ > now) {
            std::this_thread::sleep_until(next_);
        } else if (now - next_ > frame_ * 4) {
            next_ = now;
        }
    }
    return true;
}

}  // namespace tenpin

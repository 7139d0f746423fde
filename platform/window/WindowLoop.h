#pragma once
// The real-time loop of a window, and the pacing for a loop driven from outside.
//
// runWindowLoop, per iteration:
//   1. the window's events (pointer, resizes, keys, visibility)
//   2. while the window is hidden or minimised: wait for events; no frame runs and the game's
//      clock stands still
//   3. Runtime::frame(dt): dt the real time since the last frame, the paused time left out and
//      at most 1/3 s (after a stall the game goes on from where it was)
//   4. draw the scene and the interface, show them
//   5. without vertical sync, sleep to the target frame rate (Application::targetFrameRate, or
//      60 when it is not set)
#include <chrono>
#include <functional>
#include <string>

namespace tenpin {

class GameWindow;
class Runtime;

struct LoopOptions {
    // 0: until the window closes. Otherwise exactly this many frames, each advancing the game by
    // 1/60 s however long it takes to draw (a run whose pictures do not depend on the machine).
    long long frames = 0;
    // With `frames`: the last frame's picture is written here as a PNG.
    std::string screenshotPath;
    // Called after each frame's update, before it is drawn; false ends the loop.
    std::function<bool()> afterFrame;
    // Called once a frame has been shown.
    std::function<void()> afterPresent;
    // Called with false when the window is hidden or minimised (the game stops) and with true
    // when it is back: the app-state notifications of a phone.
    std::function<void(bool visible)> visibilityChanged;
};

// Returns 0, or 1 when the screenshot could not be written.
int runWindowLoop(GameWindow& window, Runtime& runtime, const LoopOptions& options);

// Keeps frames driven by someone else's loop (the simulator's) at real speed in a window:
// after each frame it handles the events, waits out a pause, shows the frame and sleeps to the
// frame's end.
class FramePacer {
  public:
    explicit FramePacer(GameWindow& window, double frameSeconds = 1.0 / 60.0, bool realTime = true);
    // False once the window wants to close.
    bool afterFrame();

  private:
    GameWindow& window_;
    std::chrono::steady_clock::duration frame_;
    std::chrono::steady_clock::time_point next_;
    bool realTime_;
};

}  // namespace tenpin

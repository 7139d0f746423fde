#pragma once
// Game time as the loop advances it. Inside a physics step deltaTime() is the step length.
namespace tenpin {

class Time {
  public:
    // Seconds since the last frame, scaled (the step length inside a physics step).
    static float deltaTime();
    static float unscaledDeltaTime();
    // The physics step; 0.02 s unless the runtime is configured otherwise.
    static float fixedDeltaTime();
    // Scaled game time since the runtime started; inside a physics step, the step's time.
    static double time();
    // Unscaled seconds since start-up from the runtime's clock (wall clock in the app; the
    // sum of frame times in headless runs).
    static double realtimeSinceStartup();
    // Frames completed since start-up.
    static long long frameCount();
    static float timeScale();
    static void setTimeScale(float scale);  // refused (logged) when negative or not finite

  private:
    friend class Runtime;
    static void reset(float fixedStep);
    static float deltaTime_;
    static float unscaledDeltaTime_;
    static float fixedDeltaTime_;
    static double time_;
    static double realtime_;
    static long long frameCount_;
    static float timeScale_;
};

}  // namespace tenpin

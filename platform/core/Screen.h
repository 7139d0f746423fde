#pragma once
// The drawable's size in pixels and its safe area (origin bottom-left, y up). The window backend
// sets them; headless runs use a virtual portrait screen of 1080 x 1920.
namespace tenpin {

struct ScreenRect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
};

class Screen {
  public:
    static int width();
    static int height();
    // The part of the screen no notch or rounded corner covers; the whole screen by default.
    static ScreenRect safeArea();
    // Sizes below 1 pixel are refused (logged). Resets the safe area to the whole screen.
    static void setSize(int widthPixels, int heightPixels);
    static void setSafeArea(const ScreenRect& area);
};

// Application-wide settings the game asks for.
class Application {
  public:
    // Frames per second the window backend aims for; -1 for the platform's default.
    static int targetFrameRate;
};

}  // namespace tenpin

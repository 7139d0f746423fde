#pragma once
// The desktop (and later the phone) window: an SDL window with a GL ES 3.0 context, the 3D
// renderer and the interface renderer drawing into it, and the primary pointer from its events.
// One at a time per process; owned by the app's command that opens it.
//
// The window opens at (0, 0) (under Xvfb there is no window manager to place it, and tools
// address it by screen coordinates), portrait 540 x 960 points by default and resizable. It
// draws at the drawable's size in pixels, which it gives Screen::setSize on opening and on every
// resize. F11 toggles fullscreen; Esc calls the back handler. While the window is hidden or
// minimised it is paused: the loop runs no frames.
#include <functional>
#include <memory>
#include <string>

#include "platform/render/Bitmap.h"
#include "platform/render/SceneRenderer.h"
#include "platform/window/SdlPointer.h"

struct SDL_Window;

namespace tenpin {

struct WindowConfig {
    std::string title = "Tenpin";
    int width = 540;  // window points
    int height = 960;
    bool resizable = true;
    bool fullscreen = false;
    bool vsync = true;  // off for screenshots and benchmarks
    RenderOptions render;
};

class GameWindow {
  public:
    GameWindow();
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    // Starts SDL's video, opens the window and its context and sets up the renderers. False
    // (logged with SDL's or GL's reason) when any of it fails; nothing stays open then.
    bool open(const WindowConfig& config);
    void close();
    bool isOpen() const { return window_ != nullptr; }

    // Handles every pending event: the pointer, resizes, visibility, focus, keys, quit.
    void pumpEvents();
    // Blocks for up to `timeoutMs` until an event comes, then handles the pending ones.
    void waitEvents(int timeoutMs);
    bool quitRequested() const { return quit_; }
    void requestQuit() { quit_ = true; }
    // Hidden or minimised.
    bool paused() const { return hidden_ || minimised_; }

    // Called on Esc (the phone's back button); none by default.
    void setBackHandler(std::function<void()> handler) { back_ = std::move(handler); }
    void toggleFullscreen();

    // Draws the current runtime's scene, then its interface, and shows the picture. With
    // `capture` the picture is also read back into it first.
    void present(Bitmap* capture = nullptr);

    // Waits until the GL has finished drawing everything asked of it (for timing).
    void finish();

    // Puts a left-button mouse event at `pixel` (drawable pixels, origin top-left) on SDL's
    // event queue, as the device would: the next pumpEvents hands it to the pointer. For
    // scripted players (the soak) that must take the real pointer path.
    void postMouse(PointerEvent::Type type, const Vector2& pixel);

    // The GL objects alive in the context (textures, buffers, framebuffers, renderbuffers,
    // vertex arrays, programs and shaders), counted by name; for leak checks.
    long glObjectCount();

    int drawableWidth() const { return drawableWidth_; }
    int drawableHeight() const { return drawableHeight_; }
    SdlPointer& pointer() { return pointer_; }
    SceneRenderer& renderer() { return renderer_; }

  private:
    struct UiLayer;
    void updateSize();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool videoStarted_ = false;
    bool quit_ = false;
    bool hidden_ = false;
    bool minimised_ = false;
    int drawableWidth_ = 0;
    int drawableHeight_ = 0;
    SdlPointer pointer_;
    SceneRenderer renderer_;
    std::unique_ptr<UiLayer> ui_;
    std::function<void()> back_;
};

}  // namespace tenpin

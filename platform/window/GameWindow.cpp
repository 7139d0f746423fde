/*
 * Runs an SDL window with a GL ES 3.0 context: it turns SDL's events into flags and pointer input
 * and draws the scene, then the interface, into the back buffer. Opening goes from video to window
 * to context to renderers, and closing undoes the steps from the GL objects down to the video, so
 * a failed opening can use the same path from whatever step it reached. The drawable size recorded
 * by updateSize is shared state: pointer events are scaled with it, pictures are drawn at it, and
 * posted mouse events are converted back through it. Drawing handles no events, so the caller's
 * loop must also pump or wait for them.
 */
#include "platform/window/GameWindow.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Screen.h"

#include "platform/ui/UiRenderer.h"

namespace tenpin {

// The interface renderer, drawn over the scene.
struct GameWindow::UiLayer {
    // Its GL objects belong to the window's context, so shutdown has to run while that context
    // still exists.
    UiRenderer renderer;
    // Set only when init succeeded; present and close leave the renderer alone while it is false.
    bool ready = false;
};

GameWindow::GameWindow() = default;

// Runs the full close here because the renderers' GL objects must go before the context, an order
// that plain member destruction would not give.
GameWindow::~GameWindow() {
    close();
}

bool GameWindow::open(const WindowConfig& config) {
    // Opening twice is allowed: the earlier window is taken down first, and the flags are reset so
    // that an old quit or pause does not carry over.
    close();
    quit_ = false;
    hidden_ = false;
    minimised_ = false;
    // Fingers are read as fingers; SDL's mouse copies of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::error(std::string("window: SDL's video does not start: ") + SDL_GetError());
        return false;
    }
    // From here on each failure goes through close, which uses this flag to balance the subsystem
    // start exactly once.
    videoStarted_ = true;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both; later changes would not affect this window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Colour only: the renderer draws the scene into a target of its own and copies it here;
    // the interface needs no depth. A software GL copies faster onto a window without one.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
    if (config.resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    // The size is in window points. With high DPI allowed the drawable can be larger, for example
    // 1080 x 1920 pixels for 540 x 960 points, which is why updateSize asks for it separately.
    window_ = SDL_CreateWindow(config.title.c_str(), 0, 0, config.width, config.height, flags);
    if (window_ == nullptr) {
        Log::error(std::string("window: cannot open the window: ") + SDL_GetError());
        close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        Log::error(std::string("window: no GL ES 3.0 context: ") + SDL_GetError());
        close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // A refused swap interval does not fail the opening, and it is logged only when vertical sync
    // was asked for.
    if (SDL_GL_SetSwapInterval(config.vsync ? 1 : 0) != 0 && config.vsync) {
        Log::info("window: no vertical sync; the loop paces itself");
    }
    // Screen gets its real size before either renderer is set up. This also needs the window to
    // exist, since the drawable is measured from it.
    updateSize();
    if (!renderer_.init(config.render)) {
        close();
        return false;
    }
    // Losing the interface is not fatal: the window still opens and present draws the scene alone.
    ui_ = std::make_unique<UiLayer>();
    ui_->ready = ui_->renderer.init();
    if (!ui_->ready) {
        Log::error("window: the interface renderer did not start; no interface is drawn");
    }
    return true;
}

// Can be called repeatedly and on a half-opened window, because each resource is checked before
// its release and its handle or flag is cleared after it.
void GameWindow::close() {
    if (context_ != nullptr) {
        // GL deletes objects in the current context, so this one is made current before the
        // renderers let theirs go.
        SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
        if (ui_ && ui_->ready) {
            ui_->renderer.shutdown();
            ui_->ready = false;
        }
        // Also reached when renderer_.init has just failed, so shutdown has to accept a renderer
        // that is only partly set up.
        renderer_.shutdown();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
        context_ = nullptr;
    }
    ui_.reset();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted_ = false;
    }
}

// Changes the stored size and Screen together, so the two agree; a size below one pixel changes
// neither.
void GameWindow::updateSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (w < 1 || h < 1) {
        return;  // minimised on some systems: keep the last size
    }
    drawableWidth_ = w;
    drawableHeight_ = h;
    Screen::setSize(w, h);
}

void GameWindow::toggleFullscreen() {
    if (window_ == nullptr) {
        return;
    }
    // The desktop fullscreen value includes the plain fullscreen bit, so a non-zero result means
    // fullscreen of either kind.
    const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::error(std::string("window: cannot change fullscreen: ") + SDL_GetError());
    }
    // Measured at once rather than on the resize event, so the next picture already has the new
    // size. After a failed switch it just reads the unchanged size again.
    updateSize();
}

void GameWindow::pumpEvents() {
    waitEvents(0);
}

void GameWindow::waitEvents(int timeoutMs) {
    if (window_ == nullptr) {
        return;
    }
    SDL_Event e;
    // Only the first event may block. A timeout leaves `have` false and the loop is skipped;
    // otherwise the rest of the queue is drained without waiting.
    bool have = timeoutMs > 0 ? SDL_WaitEventTimeout(&e, timeoutMs) != 0 : SDL_PollEvent(&e) != 0;
    while (have) {
        int ww = 0, wh = 0;
        // Both sizes are read again for each event, because a resize or an F11 earlier in the same
        // batch changes the scale for the pointer events behind it.
        SDL_GetWindowSize(window_, &ww, &wh);
        const Vector2 windowSize(static_cast<float>(ww), static_cast<float>(wh));
        const Vector2 drawable(static_cast<float>(drawableWidth_),
                               static_cast<float>(drawableHeight_));
        switch (e.type) {
            case SDL_QUIT:
                // Only a flag: the events behind it are still handled, and the caller's loop
                // decides when to stop.
                quit_ = true;
                break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED:
                        updateSize();
                        break;
                    case SDL_WINDOWEVENT_HIDDEN:
                        hidden_ = true;
                        // The release may never arrive while the window is out of sight, so a held
                        // press is ended now instead of staying down.
                        pointer_.cancel();
                        break;
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_EXPOSED:
                        hidden_ = false;
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        // Kept apart from hidden_ because a shown or exposed event clears only
                        // that one; being restored or maximised clears both.
                        minimised_ = true;
                        pointer_.cancel();
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised_ = false;
                        hidden_ = false;
                        updateSize();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_LEAVE:
                        // Lost focus ends a press, but the pointer merely leaving the window does
                        // not, so a drag may cross the edge and return.
                        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                            pointer_.cancel();
                        }
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        quit_ = true;
                        break;
                    default:
                        break;
                }
                break;
            case SDL_KEYDOWN:
                // Key repeats are skipped, or holding F11 would flip the mode over and over.
                if (e.key.repeat == 0 && e.key.keysym.sym == SDLK_F11) {
                    toggleFullscreen();
                } else if (e.key.repeat == 0 &&
                           (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)) {
                    // Calling an empty std::function throws, and no handler is set by default.
                    if (back_) {
                        back_();
                    }
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                hidden_ = true;
                pointer_.cancel();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                hidden_ = false;
                break;
            default:
                pointer_.handle(e, windowSize, drawable);
                break;
        }
        have = SDL_PollEvent(&e) != 0;
    }
}

void GameWindow::present(Bitmap* capture) {
    if (window_ == nullptr) {
        return;
    }
    renderer_.render(drawableWidth_, drawableHeight_);
    if (ui_ && ui_->ready) {
        ui_->renderer.draw(drawableWidth_, drawableHeight_);
    }
    // Must come before the swap, after which the back buffer's contents are undefined.
    if (capture != nullptr) {
        *capture = readDrawable(drawableWidth_, drawableHeight_);
    }
    SDL_GL_SwapWindow(window_);
}

}  // namespace tenpin

namespace tenpin {

void GameWindow::postMouse(PointerEvent::Type type, const Vector2& pixel) {
    if (window_ == nullptr || drawableWidth_ < 1 || drawableHeight_ < 1) {
        return;
    }
    // With 540 points across 1080 pixels, pixel 301 becomes 150.5 and rounds to point 151. SDL's
    // mouse events carry whole points, so a position finer than a point is lost.
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_, &ww, &wh);
    // Drawable pixels to window points (the inverse of windowPointToPixels).
    const int x = static_cast<int>(
        std::lround(pixel.x * static_cast<float>(ww) / static_cast<float>(drawableWidth_)));
    const int y = static_cast<int>(
        std::lround(pixel.y * static_cast<float>(wh) / static_cast<float>(drawableHeight_)));
    SDL_Event e{};
    if (type == PointerEvent::Type::Move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_);
        // Mouse 0 is not SDL_TOUCH_MOUSEID, so SdlPointer does not drop the event as a finger's
        // copy.
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.type = type == PointerEvent::Type::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.windowID = SDL_GetWindowID(window_);
        e.button.which = 0;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == PointerEvent::Type::Down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    if (SDL_PushEvent(&e) < 0) {
        Log::error(std::string("window: a pointer event was not queued: ") + SDL_GetError());
    }
}

long GameWindow::glObjectCount() {
    if (context_ == nullptr) {
        return 0;
    }
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // Names are handed out from the lowest free one, so the live ones sit low: each kind is
    // scanned until a long run of free names.
    constexpr GLuint kFreeRun = 4096;
    // Upper bound on the scan, 4194304 names, for a driver that never shows a long free run.
    constexpr GLuint kLimit = 1u << 22;
    long total = 0;
    // If only textures 1 to 3 are alive, names 4 to 4099 make a run of 4096 and the scan stops
    // with 3 counted. Each live name restarts the run, so an object beyond a longer gap is not
    // counted.
    for (GLboolean (*alive)(GLuint) : {glIsTexture, glIsBuffer, glIsFramebuffer, glIsRenderbuffer,
                                       glIsVertexArray, glIsProgram, glIsShader}) {
        GLuint free = 0;
        for (GLuint name = 1; name < kLimit && free < kFreeRun; ++name) {
            if (alive(name) == GL_TRUE) {
                ++total;
                free = 0;
            } else {
                ++free;
            }
        }
    }
    return total;
}

// glFinish acts on the context current on the calling thread, which open leaves as this window's.
void GameWindow::finish() {
    if (context_ != nullptr) {
        glFinish();
    }
}

}  // namespace tenpin

#pragma once
// `tenpin` and `tenpin play`: the game in a window, from the loading screen to the menu, the
// mouse or a finger as the pointer. `tenpin simulate --window` draws the simulator's games
// through the same window.
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tenpin {
class DesktopAds;
class GameWindow;
class PointerGate;
class PointerSource;
class Runtime;
}  // namespace tenpin

namespace tenpin::app {

struct WindowOptions {
    int width = 540;  // window points
    int height = 960;
    bool fullscreen = false;
    std::string screenshot;  // a PNG of the last frame (play) or of a frame mid-throw (simulate)
    long long frames = 0;    // play: run this many 1/60 s frames, then exit
    // The 3D scene's render scale on any GL (RenderOptions); 0: the renderer's own choice (full
    // size on a GPU, softwareRenderScale on a software GL).
    float renderScale = 0.0f;
};

// Reads --width, --height, --fullscreen, --screenshot, --frames and --render-scale from `args`
// (taking them out)
// and opens the window for them. False (logged) when the options are wrong or no window opens.
bool openWindow(std::vector<std::string>& args, WindowOptions& options, GameWindow& window);

int runPlay(const std::vector<std::string>& args, std::ostream& out);

// The pointer as the game gets it in the window: the device's events, held back from the game
// while the desktop SDK shows a full-screen ad and handed to the ad's own buttons instead (on a
// phone the ad is a window of its own). Borrows both; attach the result to Input.
std::unique_ptr<PointerGate> adAwarePointer(PointerSource& device, DesktopAds& ads);

// The back key (Esc): a full-screen ad takes it first (as on a phone, where the ad is a window of
// its own), then the menu controller closes the screen on top or, in a game, opens the quit
// dialog. False when nothing took it (only the main menu up, or no game scene yet): the app
// closes.
bool handleBackKey(DesktopAds& ads);

// What a command that plays the game in the window sets up around it, after it has opened the
// player's store: the sound device when there is one, the desktop ads SDK, the window's pointer
// through the ads (adAwarePointer) attached to Input, the scenes registered and the loading
// screen loaded (it loads the game scene). Nothing (the pointer detached, the store closed) when
// the loading screen does not load. End with endWindowGame.
struct WindowGame {
    DesktopAds* ads = nullptr;             // owned by the runtime
    std::unique_ptr<PointerGate> pointer;  // attached to Input until endWindowGame
};
std::optional<WindowGame> startWindowGame(Runtime& rt, GameWindow& window);
// The pointer detached and the store closed.
void endWindowGame();

// The line a screenshot prints: where the ball is in the picture (image rows from the top).
std::string ballPixelLine(const std::string& path, int drawableHeight);

}  // namespace tenpin::app

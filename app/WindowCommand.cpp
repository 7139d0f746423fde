#include "app/WindowCommand.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <sstream>

#include "ads/googleAdManager.h"
#include "app/CommandLine.h"
#include "app/PlayTrace.h"
#include "app/ScreenPicker.h"
#include "app/UserData.h"
#include "data/DataController.h"
#include "game/GameStatics.h"
#include "game/PlayControl.h"
#include "platform/ads/DesktopAds.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Runtime.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/input/PointerGate.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/window/GameWindow.h"
#include "platform/window/WindowLoop.h"
#include "scene/GameScene.h"
#include "scene/SplashScene.h"
#include "ui/UICore.h"

namespace tenpin::app {

namespace {

const char* kPlayUsage =
    "play [--screenshot PATH --frames N] [--width W] [--height H] [--fullscreen] "
    "[--render-scale S] [--seed S] [--show-ad banner|interstitial|video] [--screen NAME] "
    "[--set NAME=VALUE]... [--trace]";

// Takes the window's options out of `args`, leaving the command's own.
bool takeWindowOptions(std::vector<std::string>& args, WindowOptions& o) {
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const auto value = [&](long long& into) {
            if (i + 1 >= args.size()) {
                return false;
            }
            char* end = nullptr;
            into = std::strtoll(args[i + 1].c_str(), &end, 10);
            ++i;
            return end != nullptr && *end == '\0';
        };
        long long v = 0;
        if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--render-scale") {
            char* end = nullptr;
            const float scale = i + 1 < args.size() ? std::strtof(args[i + 1].c_str(), &end) : 0.0f;
            if (end == nullptr || *end != '\0' || !(scale >= 0.25f && scale <= 1.0f)) {
                Log::error("--render-scale needs a number from 0.25 to 1");
                return false;
            }
            o.renderScale = scale;
            ++i;
        } else if (a == "--screenshot") {
            if (i + 1 >= args.size()) {
                Log::error("--screenshot needs a path");
                return false;
            }
            o.screenshot = args[++i];
        } else if (a == "--width" || a == "--height" || a == "--frames") {
            if (!value(v) || v < 1 || (a != "--frames" && v > 16384)) {
                Log::error(a + " needs a positive whole number");
                return false;
            }
            if (a == "--width") {
                o.width = static_cast<int>(v);
            } else if (a == "--height") {
                o.height = static_cast<int>(v);
            } else {
                o.frames = v;
            }
        } else {
            rest.push_back(a);
        }
    }
    args = std::move(rest);
    return true;
}

// Whether --screen and --show-ad name what there is (empty for none); says which there are when
// not.
bool knownScreenAndAd(const std::string& screen, const std::string& showAd) {
    if (!screen.empty() && !ScreenPicker::isKnown(screen)) {
        Log::error("play: --screen takes one of " + ScreenPicker::names() + ", not \"" + screen +
                   "\"");
        return false;
    }
    if (!showAd.empty() && showAd != "banner" && showAd != "interstitial" && showAd != "video") {
        Log::error("play: --show-ad takes banner, interstitial or video, not \"" + showAd + "\"");
        return false;
    }
    return true;
}

// Shows the ad --show-ad names through the ads manager, which is there.
void showAdNamed(const std::string& showAd) {
    if (showAd == "banner") {
        googleAdManager::THIS->ShowAdByType(3);
    } else if (showAd == "interstitial") {
        googleAdManager::THIS->ShowAdByType(1);
    } else {
        googleAdManager::THIS->ShowVideo();
    }
}

void printSteadyClock(std::ostream& out) {
    out << "first_frame_steady_ns="
        << std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
               .count()
        << std::endl;
}

}  // namespace

bool openWindow(std::vector<std::string>& args, WindowOptions& options, GameWindow& window) {
    if (!takeWindowOptions(args, options)) {
        return false;
    }
    WindowConfig config;
    config.width = options.width;
    config.height = options.height;
    config.fullscreen = options.fullscreen;
    if (options.renderScale > 0.0f) {
        config.render.renderScale = options.renderScale;
        config.render.softwareRenderScale = options.renderScale;
    }
    // A picture taken on a given frame needs no vertical sync, and must not wait for one.
    config.vsync = options.screenshot.empty();
    if (!window.open(config)) {
        Log::error(
            "tenpin: no window (a display is needed; SDL_VIDEODRIVER=offscreen draws "
            "without one)");
        return false;
    }
    window.setBackHandler([&window] { window.requestQuit(); });
    return true;
}

std::string ballPixelLine(const std::string& path, int drawableHeight) {
    std::ostringstream line;
    line << "screenshot " << path;
    const Camera* cam = Camera::main();
    GameObject* ball = GameObject::find("BowlingBall");
    if (cam != nullptr && ball != nullptr) {
        const Vector3 c = ball->transform().position();
        const Vector3 s = cam->worldToScreenPoint(c);
        const Vector3 edge = cam->worldToScreenPoint(c + cam->transform().right() * 0.108f);
        const float radius = std::hypot(edge.x - s.x, edge.y - s.y);
        line << " ball_pixel=" << std::lround(s.x) << ","
             << std::lround(static_cast<float>(drawableHeight) - s.y)
             << " ball_radius=" << std::lround(radius);
    }
    return line.str();
}

std::unique_ptr<PointerGate> adAwarePointer(PointerSource& device, DesktopAds& ads) {
    return std::make_unique<PointerGate>(
        device, [&ads] { return ads.fullScreenAdShowing(); },
        [&ads](const PointerEvent& event) { ads.handlePointer(event); });
}

std::optional<WindowGame> startWindowGame(Runtime& rt, GameWindow& window) {
    // Sound through the device when there is one (silent otherwise), the desktop's ads SDK.
    if (auto device = SdlAudioDevice::open()) {
        rt.ownService<AudioDevice>(std::move(device));
    }
    WindowGame game;
    game.ads = &DesktopAds::install(rt);
    game.pointer = adAwarePointer(window.pointer(), *game.ads);
    Input::attach(rt, *game.pointer);
    // The loading screen first; it loads the game scene in the background.
    scene::registerSplashScene(rt);
    scene::registerGameScene(rt);
    if (rt.loadScene(scene::kSplashSceneIndex) == nullptr) {
        Input::detach();
        Prefs::close();
        return std::nullopt;
    }
    return game;
}

void endWindowGame() {
    Input::detach();
    Prefs::close();
}

bool handleBackKey(DesktopAds& ads) {
    if (ads.handleBack()) {
        return true;
    }
    UICore* menu = UICore::UICanvas != nullptr
                       ? UICore::UICanvas->gameObject().getComponent<UICore>()
                       : nullptr;
    return menu != nullptr && menu->back();
}

int runPlay(const std::vector<std::string>& argsIn, std::ostream& out) {
    std::vector<std::string> args = argsIn;
    if (!takeSettingOverrides(args)) {
        return 2;
    }
    WindowOptions options;
    const GameStaticsScope statics;
    Runtime rt;
    PhysicsWorld::install(rt);
    GameWindow window;
    if (!openWindow(args, options, window)) {
        return 2;
    }
    CommandLine cl(args);
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    // For the start-up benchmark: the steady clock's reading once the first frame is shown.
    const bool reportFirstFrame = cl.flag("--report-first-frame");
    // For looking at the desktop's ads: shows one once the SDK has had time to load it.
    const std::string showAd = cl.option("--show-ad", "");
    // What the player sees, as lines on standard output (see PlayTrace.h).
    const bool trace = cl.flag("--trace");
    // For looking at one screen: opened as soon as the menu is up.
    const std::string screen = cl.option("--screen", "");
    if (!cl.finish(kPlayUsage)) {
        return 2;
    }
    if (!knownScreenAndAd(screen, showAd)) {
        return 2;
    }
    if (!options.screenshot.empty() && options.frames == 0) {
        options.frames = 60;  // a second of the game, then the picture
    }
    Random::seed(seed);
    openUserPreferences();
    // The first-run help: the first game on a fresh store shows the help card, once (the store
    // keeps that it has been shown).
    DataController::setHelpInfo();
    std::optional<WindowGame> game = startWindowGame(rt, window);
    if (!game) {
        return 1;
    }
    DesktopAds& ads = *game->ads;
    ScreenPicker picker(screen, &ads);
    // Esc is the phone's back key.
    window.setBackHandler([&window, &ads] {
        if (!handleBackKey(ads)) {
            window.requestQuit();
        }
    });
    LoopOptions loop;
    long long frame = 0;
    PlayTrace tracer(rt, out);
    loop.afterFrame = [&] {
        if (trace) {
            tracer.frame(window.drawableHeight());
        }
        picker.afterFrame();
        // Three seconds in: the desktop SDK has loaded its first ads by then.
        if (++frame == 180 && !showAd.empty() && googleAdManager::THIS != nullptr) {
            showAdNamed(showAd);
        }
        return true;
    };
    loop.visibilityChanged = [&](bool visible) { ads.windowVisibilityChanged(visible); };
    loop.frames = options.frames;
    loop.screenshotPath = options.screenshot;
    bool reported = !reportFirstFrame;
    loop.afterPresent = [&] {
        if (!reported) {
            reported = true;
            printSteadyClock(out);
        }
    };
    const int status = runWindowLoop(window, rt, loop);
    if (status == 0 && !options.screenshot.empty()) {
        out << ballPixelLine(options.screenshot, window.drawableHeight()) << "\n";
    }
    endWindowGame();
    return status;
}

}  // namespace tenpin::app

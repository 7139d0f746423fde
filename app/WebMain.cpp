// The game in a browser (the web build's program). The page (web/index.html) mounts the
// player's store from IndexedDB at /data and fetches the asset packages before main() runs;
// main() sets the game up as `tenpin play` does and hands the loop to the browser, one frame
// per animation frame. Options come from the page's address: "?trace&seed=3&set=a=b" is
// `--trace --seed 3 --set a=b`.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/PlayTrace.h"
#include "app/ScreenPicker.h"
#include "app/UserData.h"
#include "app/WindowCommand.h"
#include "game/PlayControl.h"
#include "platform/ads/DesktopAds.h"
#include "platform/audio/AudioClip.h"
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
#include "platform/services/Resources.h"
#include "platform/ui/FontLibrary.h"
#include "platform/window/GameWindow.h"
#include "scene/GameScene.h"
#include "scene/SplashScene.h"
#include "services/Sound.h"
#include "ui/UICore.h"

namespace tenpin::app {
namespace {

constexpr double kMaxFrameSeconds = 1.0 / 3.0;
// The menu's median frame time above which a renderer of masked name takes the software tier:
// under 20 frames a second, as a CPU rasterizer draws the GPU tier.
constexpr long long kSoftwareTierFrameMs = 50;

// Everything the loop needs, on the heap: main() returns while the browser runs the frames.
struct WebPlay {
    Runtime rt;
    GameWindow window;
    WindowOptions options;
    std::unique_ptr<PointerGate> pointer;
    std::unique_ptr<PlayTrace> tracer;
    std::unique_ptr<ScreenPicker> picker;
    bool trace = false;
    double began = 0.0;      // ms, emscripten_get_now
    double last = 0.0;       // ms
    double pausedFor = 0.0;  // ms the page was hidden
    double pausedAt = -1.0;
    long long frames = 0;
    // The render tier by frame times (a renderer whose name is masked): the first second's
    // frame intervals from the menu's first frame on, and the median above which the software
    // tier is taken.
    double tierFrameMs = kSoftwareTierFrameMs;
    double tierFrom = -1.0;  // ms
    double tierLast = 0.0;   // ms
    std::vector<double> tierFrames;
    bool tierJudged = false;
    bool musicTaken = false;
    bool soundsTaken = false;
    bool fontTaken = false;
    bool lateAssetsDone = false;
};

// The browser's Back while a game is on: the page keeps one history entry of its own during a
// game and reports its pop here (web/pre.js); the game answers as to the phone's back key.
void handleBack() {
    UICore* menu = UICore::UICanvas != nullptr
                       ? UICore::UICanvas->gameObject().getComponent<UICore>()
                       : nullptr;
    if (menu != nullptr) {
        menu->back();
    }
}

// The ball's clips that were silent stand-ins at the scene's start (their files had not come)
// are loaded again by name, in place: each set keeps its size and order. Gives how many loaded.
int retakeClips(PlayControl::ClipList& list) {
    int taken = 0;
    for (std::shared_ptr<AudioClip>& clip : list) {
        if (clip != nullptr && clip->path().empty()) {
            if (std::shared_ptr<AudioClip> loaded = AudioClip::load(clip->name())) {
                clip = std::move(loaded);
                ++taken;
            }
        }
    }
    return taken;
}

// The ball's sounds, the music and the CJK font come in packages the page fetches after the
// menu's first frame. Once their files are there, the ball's clips and the menu's music are
// loaded again (the scene found none at its start) and the font joins the font library.
void takeLateAssets(WebPlay& play) {
    if (play.lateAssetsDone || play.frames % 15 != 0) {
        return;
    }
    std::error_code ec;
    const std::string assets = Resources::assetsFolder();
    if (!play.soundsTaken && std::filesystem::exists(assets + "/Audio/Sound/roll_1.wav", ec)) {
        GameObject* ball = GameObject::find("BowlingBall");
        if (PlayControl* pc = ball != nullptr ? ball->getComponent<PlayControl>() : nullptr) {
            play.soundsTaken = true;
            int taken = 0;
            for (PlayControl::ClipList* list :
                 {&pc->shootStartAudio, &pc->ballRollAudio, &pc->ballHitStrikeAudio,
                  &pc->ballHitInHalfAudio, &pc->ballHitLowAudio}) {
                taken += retakeClips(*list);
            }
            Log::info("the ball's sounds came after the scene's start: " + std::to_string(taken) +
                      " clips loaded");
        }
    }
    if (!play.musicTaken && std::filesystem::exists(assets + "/Audio/Music/Main.ogg", ec)) {
        Camera* camera = Camera::main();
        Sound* sound = camera != nullptr ? camera->gameObject().getComponent<Sound>() : nullptr;
        if (sound != nullptr) {
            play.musicTaken = true;
            Sound::bgMusicClip.reset();
            sound->mainBGMusic = nullptr;
            sound->start();
        }
    }
    if (!play.fontTaken &&
        std::filesystem::exists(assets + "/" + FontLibrary::kCjkFont + ".ttc", ec)) {
        if (FontLibrary* fonts = play.rt.service<FontLibrary>()) {
            play.fontTaken = true;
            if (fonts->faceCount() < 2) {
                fonts->addFace(assets + "/" + FontLibrary::kCjkFont + ".ttc");
            }
        }
    }
    play.lateAssetsDone = play.soundsTaken && play.musicTaken && play.fontTaken;
}

// A browser that masks the renderer's name (and its unmasked one) leaves the tier to the frame
// times: when the frames of the menu's first second took longer than `tierFrameMs` at the
// median, the renderer takes the software tier (a phone's GPU draws the menu far faster).
void judgeRenderTier(WebPlay& play, double now) {
    if (play.tierJudged) {
        return;
    }
    SceneRenderer& renderer = play.window.renderer();
    if (renderer.softwareTier() || !renderer.rendererNameMasked()) {
        play.tierJudged = true;
        return;
    }
    if (UICore::UICanvas == nullptr) {
        return;
    }
    if (play.tierFrom < 0.0) {
        play.tierFrom = now;
        play.tierLast = now;
        return;
    }
    play.tierFrames.push_back(now - play.tierLast);
    play.tierLast = now;
    if (now - play.tierFrom < 1000.0) {
        return;
    }
    play.tierJudged = true;
    std::vector<double>& f = play.tierFrames;
    std::nth_element(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(f.size() / 2), f.end());
    const double median = f[f.size() / 2];
    if (median > play.tierFrameMs) {
        Log::info("renderer: the first second's frames took " + std::to_string(median) +
                  " ms at the median; the software tier from now on");
        renderer.takeSoftwareTier();
    }
}

void frame(void* arg) {
    WebPlay& play = *static_cast<WebPlay*>(arg);
    play.window.pumpEvents();
    const double now = emscripten_get_now();
    if (play.window.paused()) {
        if (play.pausedAt < 0.0) {
            play.pausedAt = now;
        }
        return;
    }
    if (play.pausedAt >= 0.0) {
        play.pausedFor += now - play.pausedAt;
        play.last += now - play.pausedAt;
        play.pausedAt = -1.0;
    }
    if (EM_ASM_INT({ return Module.tenpinTakeBack ? Module.tenpinTakeBack() : 0; }) != 0) {
        handleBack();
    }
    const double dt = std::min((now - play.last) / 1000.0, kMaxFrameSeconds);
    play.last = now;
    play.rt.frame(static_cast<float>(dt));
    if (play.trace) {
        play.tracer->frame(play.window.drawableHeight());
    }
    play.picker->afterFrame();
    takeLateAssets(play);
    play.window.present();
    judgeRenderTier(play, emscripten_get_now());
    ++play.frames;
    EM_ASM(
        {
            if (Module.tenpinFrame) {
                Module.tenpinFrame($0, $1, $2);
            }
        },
        static_cast<double>(play.frames), PlayControl::isGameStarted ? 1 : 0,
        UICore::UICanvas != nullptr ? 1 : 0);
}

// The page's address options as command-line arguments.
std::vector<std::string> pageArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace
}  // namespace tenpin::app

int main(int argc, char** argv) {
    using namespace tenpin;
    using namespace tenpin::app;
    std::vector<std::string> args = pageArguments(argc, argv);
    if (!takeSettingOverrides(args)) {
        return 2;
    }
    auto* play = new WebPlay();
    PhysicsWorld::install(play->rt);
    if (!openWindow(args, play->options, play->window)) {
        EM_ASM({
            if (Module.tenpinFailed) {
                Module.tenpinFailed('webgl');
            }
        });
        return 1;
    }
    CommandLine cl(args);
    const std::uint64_t seed = cl.unsignedOption("--seed", 1);
    play->trace = cl.flag("--trace");
    const std::string screen = cl.option("--screen", "");
    const long long tierMs = cl.intOption("--software-tier-ms", kSoftwareTierFrameMs);
    if (!cl.finish("web page options: trace, seed=S, screen=NAME, set=NAME=VALUE, "
                   "render-scale=S, software-tier-ms=MS")) {
        return 2;
    }
    if (tierMs < 0) {
        Log::error("--software-tier-ms takes 0 or more milliseconds, not " +
                   std::to_string(tierMs));
        return 2;
    }
    play->tierFrameMs = static_cast<double>(tierMs);
    if (!screen.empty() && !ScreenPicker::isKnown(screen)) {
        Log::error("--screen takes one of " + ScreenPicker::names() + ", not \"" + screen + "\"");
        return 2;
    }
    Random::seed(seed);
    openUserPreferences();
    if (auto device = SdlAudioDevice::open()) {
        play->rt.ownService<AudioDevice>(std::move(device));
    }
    DesktopAds& ads = DesktopAds::install(play->rt);
    play->pointer = adAwarePointer(play->window.pointer(), ads);
    Input::attach(play->rt, *play->pointer);
    play->picker = std::make_unique<ScreenPicker>(screen, &ads);
    play->tracer = std::make_unique<PlayTrace>(play->rt, std::cout);
    scene::registerSplashScene(play->rt);
    scene::registerGameScene(play->rt);
    play->began = emscripten_get_now();
    play->last = play->began;
    play->rt.setClock(
        [play] { return (emscripten_get_now() - play->began - play->pausedFor) / 1000.0; });
    if (play->rt.loadScene(scene::kSplashSceneIndex) == nullptr) {
        return 1;
    }
    // Esc works as on the desktop, but a page never closes itself: from the main menu it stays.
    play->window.setBackHandler([] { handleBack(); });
    emscripten_set_main_loop_arg(frame, play, 0, 1);
    return 0;
}

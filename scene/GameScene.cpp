#include "scene/GameScene.h"

#include <memory>
#include <string>

#include "ads/googleAdManager.h"
#include "game/PlayControl.h"
#include "lane/CleanerAnimation.h"
#include "lane/CollinsionEvent.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "presentation/CamAnimation.h"
#include "scene/FeedbackScene.h"
#include "scene/SceneSound.h"
#include "services/Sound.h"
#include "ui/UICore.h"

namespace tenpin::scene {

namespace {

// The generated sounds stem + 1 .. stem + count (tools/gen-audio), with their files' lengths. A
// file that cannot be read is logged and leaves a silent clip of no length in its place, so each
// set keeps its size and the random draws over it stay the same.
// Each is readied on the runtime's sound device while the scene loads.
PlayControl::ClipList clips(Scene& scene, const std::string& stem, int count) {
    PlayControl::ClipList out;
    for (int i = 1; i <= count; ++i) {
        const std::string name = stem + std::to_string(i);
        out.push_back(readiedClip(scene, name, name));
    }
    return out;
}

// The camera's menu pose: higher than the game pose and pitched down over the whole lane, the
// pins near the top of the picture; the sway turns it this far to either side, which keeps the
// pins in view on a portrait screen.
constexpr Vector3 kMenuCamPos{-0.915f, 2.2f, -9.6f};
constexpr Vector3 kMenuCamRotation{12.0f, 8.0f, 0.0f};

}  // namespace

GameSceneObjects buildGameScene(Scene& scene) {
    GameSceneObjects out;
    out.lane = buildLane(scene);
    const LaneObjects& lane = out.lane;

    out.ui = buildInterface(scene, *lane.uiCanvas);
    out.menu = lane.uiCanvas->addComponent<UICore>();
    // The menu shell over the sheet and the result screen, built before the ad manager takes the
    // root out of this scene (it keeps its object for the whole process); the result screen's
    // button goes back to the menu with a fresh banner (the interstitial has just been shown).
    out.menuButtons = buildMenuScreens(scene, *lane.uiCanvas, *out.menu);
    // The music and the two sound switches, on the camera's audio source: the menu finds them
    // on "Camera" (the menu theme on the way back, the options' switches).
    lane.camera->addComponent<Sound>();
    UICore* menu = out.menu;
    out.ui.gameOverBack->addClickHandler([menu] { menu->backToMain(true); });
    // The ad manager sits beside the menu controller; it talks to whichever ads SDK the app
    // installed (none in the headless tools, which it logs once).
    lane.uiCanvas->addComponent<googleAdManager>();
    out.menu->scorePanel = out.ui.scorePanel;
    out.menu->endMovePos = InterfaceValues::scorePanelShownPos;
    auto* sweeper = lane.ballCleaner->getComponent<CleanerAnimation>();
    if (sweeper == nullptr) {
        sweeper = lane.ballCleaner->addComponent<CleanerAnimation>();
    }
    // Just past the deck: farther, the bar would rush through the pit and crush the pins.
    sweeper->cleanZ = LaneValues::cleanZ;
    lane.floorGround->addComponent<CollinsionEvent>();
    if (Transform* bar = lane.ballCleaner->transform().find("CleanerBar")) {
        bar->gameObject().addComponent<CollinsionEvent>()->cleaner = lane.ballCleaner;
    }

    PlayControl* pc = lane.ball->addComponent<PlayControl>();
    pc->shootStartAudio = clips(scene, "Audio/Sound/shoot_", 2);
    pc->ballRollAudio = clips(scene, "Audio/Sound/roll_", 2);
    pc->ballHitStrikeAudio = clips(scene, "Audio/Sound/hit_strike_", 2);
    pc->ballHitInHalfAudio = clips(scene, "Audio/Sound/hit_half_", 2);
    pc->ballHitLowAudio = clips(scene, "Audio/Sound/hit_low_", 2);
    for (int i = 1; i <= 4; ++i) {
        pc->ballTexture.push_back(
            std::make_shared<Texture>("Textures/Ball/ball_" + std::to_string(i), 512, 256));
    }
    pc->UICanvas = &lane.uiCanvas->transform();
    pc->mainCam = lane.camera->getComponent<Camera>();
    pc->endCamSportPos = LaneValues::endCamSportPos;
    pc->ballReseter = lane.ballReseter;
    pc->ballCleaner = lane.ballCleaner;
    pc->pinsPos = lane.pinsPos;
    pc->hitIndicator = out.ui.hitIndicator;
    pc->ScorePanel = out.ui.scorePanel;
    pc->maxShootDirectionAngle = LaneValues::maxShootDirectionAngle;
    pc->minShootDirectionAngle = LaneValues::minShootDirectionAngle;
    // The rival's hooked throws aim at these x near the pins and hook back into the pocket: a
    // precise hook from the middle of its starts meets the pins near where this lane's pins
    // carry best (`tenpin carry`: 1 to 2 cm light of the 1-3 pocket's line, 1 to 3 cm high of
    // the 1-2's, where the rival's spin turns the other way to its hook), measured over rival
    // games. The edges of the pin deck hook too far to reach the pocket.
    pc->maxLeftMovePosX = -1.37f;
    pc->maxRightMovePosX = -0.434f;
    out.control = pc;

    // The menu view sways between the menu pose and the game pose the camera starts in, and
    // glides to the game pose when a game starts.
    auto* camAnimation = lane.camera->addComponent<CamAnimation>();
    camAnimation->endUICamPos = kMenuCamPos;
    camAnimation->startGameCamPos = LaneValues::cameraHome;
    camAnimation->endUICamRotation = kMenuCamRotation;

    // The pace and feedback additions, after the controller they follow.
    out.feedback = buildFeedback(scene, out);
    return out;
}

void registerGameScene(Runtime& runtime) {
    runtime.registerScene(kGameSceneIndex, "Game", {[](Scene& s) { buildGameScene(s); }});
}

}  // namespace tenpin::scene

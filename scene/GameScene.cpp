#include "scene/GameScene.h"

#include <memory>
#include <string>

#include "game/PlayControl.h"
#include "lane/CleanerAnimation.h"
#include "lane/CollinsionEvent.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "ui/UICore.h"

namespace tenpin::scene {

namespace {

// Clips by resource name and length; the generated sound files stand behind the names.
PlayControl::ClipList clips(const std::string& stem, int count, float seconds) {
    PlayControl::ClipList out;
    for (int i = 1; i <= count; ++i) {
        out.push_back(std::make_shared<AudioClip>(stem + std::to_string(i), seconds));
    }
    return out;
}

}  // namespace

GameSceneObjects buildGameScene(Scene& scene) {
    GameSceneObjects out;
    out.lane = buildLane(scene);
    const LaneObjects& lane = out.lane;

    out.ui = buildInterface(scene, *lane.uiCanvas);
    out.menu = lane.uiCanvas->addComponent<UICore>();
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
    pc->shootStartAudio = clips("Audio/Sound/shoot_", 2, 0.6f);
    pc->ballRollAudio = clips("Audio/Sound/roll_", 2, 2.5f);
    pc->ballHitStrikeAudio = clips("Audio/Sound/hit_strike_", 2, 2.0f);
    pc->ballHitInHalfAudio = clips("Audio/Sound/hit_half_", 2, 1.6f);
    pc->ballHitLowAudio = clips("Audio/Sound/hit_low_", 2, 1.2f);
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
    // The rival's hooked throws aim at these x near the pins and hook back into the pocket; on
    // this lane the edges of the pin deck hook too far to reach it (measured over rival games).
    pc->maxLeftMovePosX = -1.31f;
    pc->maxRightMovePosX = -0.495f;
    out.control = pc;
    return out;
}

void registerGameScene(Runtime& runtime) {
    runtime.registerScene(kGameSceneIndex, "Game", {[](Scene& s) { buildGameScene(s); }});
}

}  // namespace tenpin::scene

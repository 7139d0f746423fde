// The game controller's start-up, game set-up and the dispatch of its two loops.
#include "game/PlayControl.h"

#include <string>

#include "ads/googleAdManager.h"
#include "data/DataController.h"
#include "lane/CleanerAnimation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace tenpin {

bool PlayControl::isGameStarted = false;
bool PlayControl::isOverReseting = false;
bool PlayControl::isGiveupGame = false;
std::vector<std::string> PlayControl::playerInfo;
GameUtils::ShootParam PlayControl::shootParam;

// Looks up the parts the other routines use. A missing camera or body is logged and its pointer
// stays null, so code using mainCam, bodyRig, ballAudioEffect or cleanerAnimator has to check it
// first.
void PlayControl::start() {
    touchedPoint.clear();
    leftBallColumn.clear();
    leftBallColumnIdx.clear();
    cleanerAnimator =
        ballCleaner != nullptr ? ballCleaner->getComponent<CleanerAnimation>() : nullptr;
    ballColumn = GameObject::findGameObjectsWithTag("main column");
    if (mainCam != nullptr) {
        mainCamStartPos = mainCam->transform().localPosition();
    } else {
        Log::error("PlayControl: the scene gave the ball no camera");
    }
    bodyRig = getComponent<Rigidbody>();
    if (bodyRig == nullptr) {
        Log::error("PlayControl: \"" + gameObject().name() + "\" has no rigid body");
    }
    ballAudioEffect = getComponent<AudioSource>();
    putRandomBallTexture();
}

// Sets up a new game, or leaves the last one's state as it was when the list is refused: both
// checks come before the first change. The names are keys of the score maps, so two equal ones
// would share one score list.
void PlayControl::initGame(const std::vector<std::string>& players) {
    if (players.empty()) {
        Log::error("PlayControl::initGame: no players; the game was not set up");
        return;
    }
    for (size_t i = 0; i < players.size(); ++i) {
        for (size_t j = i + 1; j < players.size(); ++j) {
            if (players[i] == players[j]) {
                Log::error("PlayControl::initGame: the player name \"" + players[i] +
                           "\" appears twice; the game was not set up");
                return;
            }
        }
    }
    googleAdManager::HideBanner();  // for the whole game
    ScoreData.clear();
    RoundScoreData.clear();
    strikeCombo.clear();
    DataController::turkeyCombo = 0;  // a run of strikes never carries over from the last game
    for (const std::string& name : players) {
        ScoreData[name] = {};
        RoundScoreData[name] = {};
        // The combos go by position, not by name: entry i belongs to players[i].
        strikeCombo.push_back(0);
    }
    clearScorePanel(true);
    // Made once and kept over later games on this object, so the tallies are not zeroed here.
    if (!statistic) {
        statistic = std::map<std::string, int>{{"yourScore", 0}, {"rivalScore", 0}};
    }
    if (DataController::needHelp && UICanvas != nullptr) {
        if (Transform* help = UICanvas->find("HelpInfo")) {
            help->gameObject().setActive(true);
        }
    }
    overScore = false;
    touchDirectionK = 0.0f;
    sportDirectionK = 0.0f;
    curPlayerIdx = 0;
    curHitColumnNum = 0;
    isLeftRound = false;
    curRoundNum = 1;
    curScoreRoundNum = static_cast<int>(ScoreData[players.front()].size()) + 1;
    isAIShooting = false;
    generateAIRivalLevel();
    matchAIRivalLevel(DataController::averageScore);
    resetBallPos(kBallStart);
}

// Abandons the game by flags alone. isOverReseting keeps fixedUpdate() running though
// isGameStarted is off, and with isBallSport off the give-up branch gets its turn there, while
// update() stops reading the pointer.
void PlayControl::clearGameParam() {
    isOverReseting = true;
    isGameStarted = false;
    isBallSport = false;
    isGiveupGame = true;
    touchDirectionK = 0.0f;
    sportDirectionK = 0.0f;
}

// Picks the lane's work for this physics step by flags. A moving ball takes precedence over giving
// up; the sweeper and the ball's reset run beside either, even after the game was abandoned, but
// the rival's approach needs a running game. The flags are read in turn, so one set by an earlier
// branch can take effect in the same step.
void PlayControl::fixedUpdate() {
    if (!isGameStarted && !isOverReseting) {
        return;
    }
    if (isBallSport) {
        ballBranch();
    } else if (isGiveupGame) {
        giveUpBranch();
    }
    if (isCleanerWorking) {
        sweeperBranch();
    }
    if (isAIShooting && isGameStarted) {
        aiApproachBranch();
    }
    if (isResetingBall) {
        triggerResetBall();
    }
}

void PlayControl::update() {
    if (!isGameStarted || isResetingBall || isOverReseting || isGiveupGame) {
        return;
    }
    // Player 0 is the one who throws by pointer; the curve pushes below serve whichever player's
    // ball is rolling.
    if (curPlayerIdx == 0) {
        pointerPress();  // press, or else hold
        torqueTimerStep();
        pointerRelease();
    }
    // The pushes end with the throw: a ball in the pit during the lane's work is pushed no more,
    // so that a cycle run at a faster pace (more game time a frame) leaves the lane as it was.
    if (isBallSport && !isFinishedHitBall) {
        curvePushes();
    }
}

// The tolerance is absolute: past 16, neighbouring floats lie further apart than 1e-6, so just
// equal values pass there.
bool PlayControl::floatCompare(float a, float b) {
    return std::abs(a - b) < 1e-6f;
}

bool PlayControl::checkIsShootingValid() {
    if (sportDirectionK == 0.0f) {
        return true;
    }
    const float edge = shootParam.shootingDirection == 1 ? maxLeftMovePosX : maxRightMovePosX;
    // The slope is z over x, so this is the z at which the aim line meets the side limit. From x =
    // -0.915, z = -6.58 towards -1.425, a slope of -10 gives 5.1 - 6.58 = -1.48, which passes; a
    // slope of -4 gives -4.54, short of -4, and the throw is refused.
    const float z = (edge - curBallPos.x) * sportDirectionK + curBallPos.z;
    if (z > minValidAimZ) {
        return true;
    }
    // A refused throw drops the swipe and its timers, holds the ball kinematic and aims its move
    // back at the start, so that the player can try again.
    clearSwipe();
    forceTimer = 0.0f;
    torgueTimer = 0.0f;
    gotShootDirection = false;
    moveToPos = kBallStart;
    rotateToAngle = Vector3(0.0f);
    canMoveBall = true;
    canShootBall = false;
    if (bodyRig != nullptr) {
        bodyRig->setIsKinematic(true);
    }
    return false;
}

// ---- helpers shared by the routines -------------------------------------------------------

Vector2 PlayControl::screenPositionOf(const Vector3& laneWorld) const {
    if (mainCam == nullptr) {
        return Vector2(0.0f);
    }
    const Vector3 s = mainCam->worldToScreenPoint(laneWorld);
    return {s.x, s.y};
}

Ray PlayControl::rayThrough(Vector2 pixel) const {
    if (mainCam == nullptr) {
        return Ray{Vector3(0.0f), Vector3(0.0f)};  // a zero direction hits nothing
    }
    return mainCam->screenPointToRay(Vector3(pixel.x, pixel.y, 0.0f));
}

bool PlayControl::cast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    return Physics::raycast(ray, hit, maxDistance);
}

void PlayControl::putRandomBallTexture() {
    if (ballTexture.empty()) {
        return;
    }
    auto* renderer = getComponent<MeshRenderer>();
    if (renderer == nullptr) {
        Log::error("PlayControl: \"" + gameObject().name() + "\" has no renderer for its texture");
        return;
    }
    // The index is used unchecked, so the range has to leave out its upper bound: three textures
    // take 0 to 2.
    const int idx = Random::range(0, static_cast<int>(ballTexture.size()));
    renderer->material().setMainTexture(ballTexture[static_cast<size_t>(idx)]);
}

void PlayControl::playRandomClip(const ClipList& clips) {
    if (ballAudioEffect == nullptr || clips.empty()) {
        return;
    }
    const int idx = Random::range(0, static_cast<int>(clips.size()));
    // The ball has a single source, so the new clip takes the place of the one set before.
    ballAudioEffect->setClip(clips[static_cast<size_t>(idx)]);
    ballAudioEffect->play();
}

}  // namespace tenpin

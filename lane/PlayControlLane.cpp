// The lane machinery's pin check: which pins stand after a throw, and a fresh rack on the spots.
#include <string>

#include "game/PlayControl.h"
#include "lane/CleanerAnimation.h"
#include "lane/PinStanding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "ui/UICore.h"

namespace tenpin {

namespace {

// The rack's height above the lane in the pins' frame, before the pinsetter lowers it.
constexpr float kRackHeight = 0.6495f;
// The pinsetter's travel, in its local height.
constexpr float kReseterTop = -0.35f;
constexpr float kReseterBottom = -0.9f;

void makeKinematic(GameObject* pin, bool kinematic) {
    if (auto* body = pin->getComponent<Rigidbody>()) {
        body->setIsKinematic(kinematic);
    }
}

GameObject* childNamed(GameObject* parent, const std::string& name) {
    if (parent == nullptr) {
        return nullptr;
    }
    for (Transform* c : parent->transform().children()) {
        if (c->gameObject().name() == name) {
            return &c->gameObject();
        }
    }
    return nullptr;
}

}  // namespace

void PlayControl::setPinLight(const std::string& numberText, bool lit) {
    if (GameObject* light = childNamed(hitIndicator, "indicator_" + numberText)) {
        light->setActive(lit);
    }
}

void PlayControl::checkBallColumn() {
    if (!isFinishedCheckBallColumn) {
        std::vector<GameObject*> standing;
        leftBallColumnIdx.clear();
        int down = 0;
        const size_t count = std::min<size_t>(ballColumn.size(), 10);
        for (size_t i = 0; i < count; ++i) {
            GameObject* pin = ballColumn[i];
            const std::string piece = pinNumberText(pin->name());
            if (isPinDown(pin->transform())) {
                CleanerAnimation::cleanColum.push_back(pin);
                setPinLight(piece, false);
                ++down;
                if (!isLeftRound) {
                    ++roundFirstNum;
                }
            } else {
                standing.push_back(pin);
                leftBallColumnIdx.push_back(pinNumber(pin->name()).value_or(0));
            }
        }
        if (isLeftRound) {
            // Every pin not standing now counts, so this is how many of the pins that stood
            // before the throw it knocked down.
            setScore(true, down + static_cast<int>(leftBallColumn.size()) - 10);
        } else {
            setScore(false, roundFirstNum);
        }
        leftBallColumn = std::move(standing);
        if (!UICore::isShowScorePanel && UICanvas != nullptr) {
            if (auto* menu = UICanvas->gameObject().getComponent<UICore>()) {
                menu->showScorePanel();
            }
        }
    }
    isFinishedCheckBallColumn = true;
}

void PlayControl::resetAllBallColumn() {
    const size_t count = std::min<size_t>(ballColumn.size(), 10);
    for (size_t i = 0; i < count; ++i) {
        GameObject* pin = ballColumn[i];
        if (auto* body = pin->getComponent<Rigidbody>()) {
            body->setVelocity(Vector3(0.0f));
            body->setAngularVelocity(Vector3(0.0f));
            body->setIsKinematic(true);
        }
        const std::string piece = pinNumberText(pin->name());
        const std::string markerName = "pin_" + piece;
        GameObject* marker = childNamed(pinsPos, markerName);
        if (marker == nullptr) {
            Log::error(markerName + "is not found!");
            continue;
        }
        const Vector3 spot = marker->transform().localPosition();
        pin->transform().setLocalPosition(Vector3(spot.x, kRackHeight, spot.z));
        pin->transform().setLocalRotation(marker->transform().localRotation());
        setPinLight(piece, true);
    }
    roundFirstNum = 0;
    isResetAllColumn = true;
}

// ---- the pinsetter and the ball return -------------------------------------------------------

void PlayControl::triggerBallReseter() {
    if (!isFinishedHitBall || isCleanerWorking || ballReseter == nullptr) {
        return;
    }
    const float dt = Time::deltaTime();
    reseterStartupTime -= dt;
    isReseterFinishedWorking = false;
    const float y = ballReseter->transform().localPosition().y;
    const Vector3 travel(0.0f, 0.0f, reseterWorkSpeed * dt);  // along its own axis
    const Vector3 carry(0.0f, reseterWorkSpeed * dt, 0.0f);   // along a pin's own axis

    if (reseterWorkDirection == 0) {
        if (reseterStartupTime > 0.0f) {
            return;  // the pause counts down
        }
        if (y > kReseterBottom) {
            lowerReseter(travel, carry);
            return;
        }
        reseterWorkDirection = 1;
        reseterStartupTime = 1.0f;
        return;
    }

    if (reseterStartupTime > 0.0f) {
        return;
    }
    if (y < kReseterTop) {
        raiseReseter(travel, carry);
        return;
    }

    reseterStartupTime = 1.0f;
    reseterWorkDirection = 0;
    if (reseterWorkStep == 1) {
        startSweep();
        return;
    }
    finishReseterCycle();
}

void PlayControl::lowerReseter(const Vector3& travel, const Vector3& carry) {
    ballReseter->transform().translate(-travel);
    if (reseterWorkStep == 2) {
        // Down with the standing pins, or with the fresh rack.
        if (!leftBallColumn.empty()) {
            for (GameObject* pin : leftBallColumn) {
                makeKinematic(pin, true);
                pin->transform().translate(-carry);
            }
        } else {
            for (size_t i = 0; i < std::min<size_t>(ballColumn.size(), 10); ++i) {
                ballColumn[i]->transform().translate(-carry);
            }
        }
    }
}

void PlayControl::raiseReseter(const Vector3& travel, const Vector3& carry) {
    ballReseter->transform().translate(travel);
    if (reseterWorkStep == 1) {
        for (GameObject* pin : leftBallColumn) {  // the standing pins rise with it
            makeKinematic(pin, true);
            pin->transform().translate(carry);
        }
    } else {
        // Released as it rises. A fallen pin the sweep parked under the lane stays parked
        // until the next fresh rack: released there, inside the lane's body, it would be
        // pushed out underneath and fall for ever.
        for (size_t i = 0; i < std::min<size_t>(ballColumn.size(), 10); ++i) {
            if (!CleanerAnimation::isParked(*ballColumn[i])) {
                makeKinematic(ballColumn[i], false);
            }
        }
    }
}

// End of the first half: sweep, and square the standing pins on their spots.
void PlayControl::startSweep() {
    isCleanerWorking = true;
    if (cleanerAnimator != nullptr) {
        cleanerAnimator->clean = true;
    }
    const size_t count = std::min(leftBallColumnIdx.size(), leftBallColumn.size());
    for (size_t i = 0; i < count; ++i) {
        GameObject* marker = childNamed(pinsPos, "pin_" + std::to_string(leftBallColumnIdx[i]));
        if (marker == nullptr) {
            continue;
        }
        Transform& t = leftBallColumn[i]->transform();
        const Vector3 spot = marker->transform().localPosition();
        t.setLocalPosition(Vector3(spot.x, t.localPosition().y, spot.z));
        t.setLocalRotation(marker->transform().localRotation());
    }
}

// End of the cycle.
void PlayControl::finishReseterCycle() {
    isBallSport = false;
    isFinishedHitBall = false;
    reseterWorkStep = 1;
    isReseterFinishedWorking = true;
    resetBallPos(kBallStart);
    isResetingBall = true;
    isResetAllColumn = false;
    isGiveupGame = false;
    if (!isLeftRound) {
        leftBallColumn.clear();
    }
    if (isGameStarted && UICanvas != nullptr) {
        if (GameObject* waiting = childNamed(&UICanvas->gameObject(), "WaitingReadyInfo")) {
            waiting->setActive(true);
        }
    }
}

void PlayControl::triggerResetBall() {
    if (mainCam == nullptr) {
        return;
    }
    Transform& cam = mainCam->transform();
    if (glm::distance(cam.position(), mainCamStartPos) < 0.001f) {
        if (bodyRig != nullptr) {
            bodyRig->setIsKinematic(false);
        }
        isResetingBall = false;
        // A game given up during this return still has its lane cycle to run: the step routine
        // must go on until that cycle ends and its own return brings the camera home.
        if (!isGiveupGame) {
            isOverReseting = false;
        }
        resetCamTimer = 0.0f;
        CamSportSpeed = 1.4f;
        isFinishedCheckBallColumn = false;
        if (curPlayerIdx >= 1 && playerInfo.size() >= 2) {
            execAIShoot();
        }
        if (UICanvas != nullptr) {
            if (GameObject* waiting = childNamed(&UICanvas->gameObject(), "WaitingReadyInfo")) {
                waiting->setActive(false);
            }
        }
        return;
    }
    resetCamTimer += resetCamSpeed * Time::deltaTime();
    const Vector3 from = cam.localPosition();
    Vector3 to = from + (mainCamStartPos - from) * math::clamp01(resetCamTimer);
    if (glm::distance(to, mainCamStartPos) < 0.008f) {
        to = mainCamStartPos;
    }
    cam.setLocalPosition(to);
}

// ---- the sweeper branch ------------------------------------------------------------------------

void PlayControl::sweeperBranch() {
    // The sweep lets the lane go on once the bar is nearly home; a sweep that has already
    // ended (a step missed while the bar passed state 4) lets it go on as well.
    if (cleanerAnimator == nullptr ||
        (cleanerAnimator->AnimationState != 4 && cleanerAnimator->clean)) {
        return;
    }
    isCleanerWorking = false;
    cleanerAnimator->clearCheck();
    const auto slots = curPlayerIdx < static_cast<int>(playerInfo.size())
                           ? RoundScoreData.find(playerInfo[static_cast<size_t>(curPlayerIdx)])
                           : RoundScoreData.end();
    const bool gameComplete = slots != RoundScoreData.end() && slots->second.size() == 21;
    if (isLeftRound || gameComplete || isGiveupGame) {
        resetAllBallColumn();
        isLeftRound = false;
        leftBallColumn.clear();
    } else if (leftBallColumn.empty()) {
        resetAllBallColumn();  // a strike at a full rack
    }
    if (!isLeftRound && !leftBallColumn.empty()) {
        isLeftRound = true;  // the next throw is at the pins left standing
    }
    reseterWorkStep += 1;
}

}  // namespace tenpin

// The lane machinery's pin check: which pins stand after a throw, and a fresh rack on the spots.
#include <string>

#include "game/PlayControl.h"
#include "lane/CleanerAnimation.h"
#include "lane/PinStanding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "ui/UICore.h"

namespace tenpin {

namespace {

// The rack's height above the lane in the pins' frame, before the pinsetter lowers it.
constexpr float kRackHeight = 0.6495f;

// Searches direct children only and returns the first match; a null parent gives null, so one
// check covers both a missing parent and a missing child.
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

// A missing indicator group or light is passed over in silence, so the pins are still counted and
// racked.
void PlayControl::setPinLight(const std::string& numberText, bool lit) {
    if (GameObject* light = childNamed(hitIndicator, "indicator_" + numberText)) {
        light->setActive(lit);
    }
}

// ballBranch calls this on every pass once the throw is over and the pins have settled. The flag
// lets the count run once; a second run would score the same throw again.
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
        // Seven down on the first throw leave three standing; two more on the second make down 9,
        // and 9 + 3 - 10 = 2.
        if (isLeftRound) {
            // Every pin not standing now counts, so this is how many of the pins that stood
            // before the throw it knocked down.
            setScore(true, down + static_cast<int>(leftBallColumn.size()) - 10);
        } else {
            setScore(false, roundFirstNum);
        }
        // Replaced only now, because the score above needs the old list's size.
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
        // Stopped and made kinematic before the move, so that the physics neither carries old
        // motion over nor drops the pin from the raised spot.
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
            // This pin stays where it is, held still and with its light unchanged, while the
            // others are still racked.
            continue;
        }
        const Vector3 spot = marker->transform().localPosition();
        pin->transform().setLocalPosition(Vector3(spot.x, kRackHeight, spot.z));
        pin->transform().setLocalRotation(marker->transform().localRotation());
        setPinLight(piece, true);
    }
    // checkBallColumn only adds to this count, so a new rack must start it at zero.
    roundFirstNum = 0;
    isResetAllColumn = true;
}

}  // namespace tenpin

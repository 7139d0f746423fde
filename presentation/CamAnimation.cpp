#include "presentation/CamAnimation.h"

#include <cmath>

#include "game/PlayControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "ui/UICore.h"

namespace tenpin {

namespace {

constexpr float kArrivedYaw = 0.1f;   // degrees from no rotation that end the glide
constexpr float kLegDone = 0.2f;      // degrees from the sway target that end a leg
constexpr float kGlideGrowth = 0.2f;  // the glide's rate grows by this per step

// Normalised linear blend along the shorter arc, t clamped to [0, 1].
Quaternion nlerp(const Quaternion& from, const Quaternion& to, float t) {
    const float k = math::clamp01(t);
    const Quaternion target = glm::dot(from, to) < 0.0f ? -to : to;
    return glm::normalize(from * (1.0f - k) + target * k);
}

// Yaw distance to the target: not folded, only a full turn is taken off.
float yawDistance(float target, float yaw) {
    float d = std::abs(target - yaw);
    if (d >= 360.0f) {
        d -= 360.0f;
    }
    return d;
}

}  // namespace

void CamAnimation::start() {
    endSportRotation = endUICamRotation;
}

void CamAnimation::fixedUpdate() {
    if (!UICore::isShowingUI) {
        return;
    }
    const float yaw = transform().localEulerAngles().y;
    if (PlayControl::isGameStarted) {
        glideToGame(yaw);
    } else {
        sway(yaw);
    }
}

void CamAnimation::moveToward(const Vector3& pos, const Vector3& euler, float rate, float blend) {
    Transform& t = transform();
    const float dt = Time::deltaTime();
    const Vector3 p = t.localPosition();
    t.setLocalPosition(p + (pos - p) * math::clamp01(rate * dt));
    t.setLocalRotation(nlerp(t.localRotation(), math::euler(euler), blend * dt));
}

void CamAnimation::glideToGame(float yaw) {
    endSportRotation = Vector3(0.0f);
    if (std::abs(yaw) > kArrivedYaw) {
        moveToward(startGameCamPos, Vector3(0.0f), sportAccSpeed, sportAccSpeed);
        sportAccSpeed += kGlideGrowth;
        return;
    }
    arrive();
}

void CamAnimation::arrive() {
    Transform& t = transform();
    t.setLocalRotation(math::identity());
    t.setLocalPosition(startGameCamPos);
    UICore::isShowingUI = false;
    if (auto* music = getComponent<AudioSource>()) {
        music->stop();
        music->setLoop(false);
    }
    turnBack = false;
    endSportRotation = endUICamRotation;
    sportAccSpeed = 0.0f;
    Transform* waiting =
        UICore::UICanvas != nullptr ? UICore::UICanvas->find("WaitingReadyInfo") : nullptr;
    if (waiting == nullptr) {
        Log::error("CamAnimation: WaitingReadyInfo is not found!");
        return;
    }
    waiting->gameObject().setActive(false);
}

void CamAnimation::sway(float yaw) {
    const float target = endSportRotation.y;
    float d = yawDistance(target, yaw);
    const Vector3 zero(0.0f);
    // Leg 1 goes out to the menu pose, leg 3 to its mirror; each hands over to the leg back.
    if (turnBack ? target < 0.0f : target > 0.0f) {
        if (d > kLegDone) {
            moveToward(endUICamPos, endSportRotation, sportAccSpeed, sportAccSpeed);
            sportAccSpeed += sportSpeed * 0.01f;
            return;
        }
        endSportRotation = zero;
        sportAccSpeed = 0.0f;
        d = 30.0f;  // leg 2 or 4 starts in this step
    }
    if (endSportRotation.y != 0.0f) {
        return;  // a target on the wrong side for the direction: the sway does not run
    }
    if (!turnBack) {  // leg 2: back to the game pose
        if (d > kLegDone) {
            moveToward(startGameCamPos, zero, sportAccSpeed, sportAccSpeed);
            sportAccSpeed += sportSpeed / 100.0f;
            return;
        }
        sportAccSpeed = 0.0f;
        endSportRotation = Vector3(endUICamRotation.x, -endUICamRotation.y, -endUICamRotation.z);
        turnBack = true;
        return;
    }
    // leg 4: back to the game pose from the mirrored side
    if (d > kLegDone) {
        sportAccSpeed += sportSpeed / 100.0f;
        moveToward(startGameCamPos, zero, sportSpeed, sportAccSpeed);
        return;
    }
    turnBack = false;
    endSportRotation = endUICamRotation;
    sportAccSpeed = 0.0f;
}

}  // namespace tenpin

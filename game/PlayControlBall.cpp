// The rolling ball: gutters, the camera's follow, the end of the throw, the rolling and hit
// sounds, the ball's contacts, the give-up branch and the ball's reset for the next throw.
#include <cmath>
#include <string>

#include "game/PlayControl.h"
#include "lane/PinStanding.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "services/Sound.h"
#include "ui/UICore.h"

namespace tenpin {

namespace {

// The lane surface's sides, the gutter test's reach and the end of the lane.
constexpr float kSurfaceLeftX = -1.49f;
constexpr float kSurfaceRightX = -0.35f;
constexpr float kGutterTestZ = 11.762f;
constexpr float kEndOfLaneZ = 12.44f;
constexpr float kDeckEndZ = 12.25f;
// Short of this a ball is still on the approach where it was placed and launched: a body asleep
// there has not been bowled yet (held still after the capture), whatever it does next.
constexpr float kApproachEndZ = PlayControl::kBallStart.z + 1.0f;

}  // namespace

void PlayControl::ballBranch() {
    const float dt = Time::deltaTime();
    ballPos = transform().localPosition();
    if (mainCam != nullptr) {
        ballPos.y = mainCam->transform().position().y;
    }

    // Gutter: found on one step, nudged deeper and slowed from the next.
    const bool offSurface = ballPos.x < kSurfaceLeftX || ballPos.x > kSurfaceRightX;
    if (offSurface && ballPos.z < kGutterTestZ && bodyRig != nullptr) {
        if (!isGutterBall) {
            isGutterBall = true;
        } else {
            const Vector3 v = bodyRig->velocity();
            const float vz = v.z >= 4.5f ? v.z * 0.6f : v.z;
            if (ballPos.x > -0.325f && static_cast<double>(ballPos.x) < -0.2835126) {
                bodyRig->setVelocity(Vector3(v.x + 0.1f, v.y, vz));
            } else if (ballPos.x < -1.49f && ballPos.x > -1.5314873f) {
                bodyRig->setVelocity(Vector3(v.x - 0.1f, v.y, vz));
            }
        }
    }

    if (dropsPastDeckEnd && ballPos.z > kDeckEndZ && bodyRig != nullptr &&
        !bodyRig->isKinematic() && bodyRig->constraints() != RigidbodyConstraints::None) {
        bodyRig->setConstraints(RigidbodyConstraints::None);
    }

    if (ballPos.z >= 11.0f) {
        CamSportSpeed = 0.05f;
    }

    // End of the throw: the ball is through (or rolls back) and the pins have settled.
    const float forward = bodyRig != nullptr ? bodyRig->velocity().z : 0.0f;
    // A ball that has come to rest for good (its body asleep) short of the lane's end, held by
    // pins heaped in front of it, would otherwise never end its throw and the lane would hang.
    const bool cameToRest = bodyRig != nullptr && !bodyRig->isKinematic() &&
                            bodyRig->isSleeping() && ballPos.z > kApproachEndZ;
    // And a throw that has ended stays ended: a ball nudged again by the machinery afterwards
    // must not stall the pinsetter. Only the pins' stillness gates it from here on.
    if (isFinishedHitBall || ballPos.z >= kEndOfLaneZ || ballPos.y < 0.0f || forward < 0.0f ||
        cameToRest) {
        if (pinsSettledOrTimedOut()) {
            isFinishedHitBall = true;
            triggerBallReseter();
            checkBallColumn();
        }
    }

    // The camera follows the ball, then goes to its end position.
    if (mainCam != nullptr) {
        Transform& cam = mainCam->transform();
        const Vector3 from = cam.position();
        Vector3 target = ballPos;
        if (from.z > 6.0f) {
            CamSportSpeed = 2.0f;
            target = endCamSportPos;
        }
        cam.setPosition(from + (target - from) * math::clamp01(CamSportSpeed * dt));
    }

    rollingSound();
}

bool PlayControl::pinsSettledOrTimedOut() {
    const size_t count = std::min<size_t>(ballColumn.size(), 10);
    for (size_t i = 0; i < count; ++i) {
        auto* body = ballColumn[i] != nullptr ? ballColumn[i]->getComponent<Rigidbody>() : nullptr;
        if (body == nullptr) {
            continue;
        }
        const Vector3 v = body->velocity();
        // Moving only when all three speeds are over their thresholds at once.
        if (std::abs(v.y) > 0.005f && std::abs(v.x) > 0.01f && std::abs(v.z) > 0.01f) {
            reseterStartupTimer += Time::deltaTime();
            return reseterStartupTimer > reseterStartupMaxTime;
        }
    }
    return true;
}

void PlayControl::rollingSound() {
    if (Sound::isAudioOn != 1 || ballAudioEffect == nullptr) {
        return;
    }
    if (curHitColumnNum == 0) {
        if (isGutterBall) {
            ballAudioEffect->stop();
        } else if (bodyRig != nullptr && !bodyRig->isKinematic() && !ballAudioEffect->isPlaying()) {
            ballAudioEffect->setLoop(true);
            playRandomClip(ballRollAudio);
        } else if (isFinishedCheckBallColumn) {
            ballAudioEffect->stop();
        }
    } else if (isGutterBall) {
        ballAudioEffect->stop();
    }
}

void PlayControl::giveUpBranch() {
    isFinishedHitBall = true;
    triggerBallReseter();
}

void PlayControl::onCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (other == nullptr) {
        return;
    }
    const std::string& name = other->name();
    if (name == "BackWall") {
        if (bodyRig != nullptr) {
            bodyRig->setVelocity(Vector3(0.0f));
            bodyRig->setIsKinematic(true);
        }
        return;
    }
    if (name == "bowling split refixed_body" || name == "screen") {
        if (bodyRig != nullptr) {
            bodyRig->setConstraints(RigidbodyConstraints::None);
        }
        return;
    }
    if (other->tag() != "main column") {
        return;
    }
    if (curHitColumnNum == 0 && Sound::isAudioOn == 1 && !isGutterBall &&
        other->transform().position().y > 0.0f) {
        playFirstHitSound(*other);
    }
    ++curHitColumnNum;
}

void PlayControl::playFirstHitSound(GameObject& pin) {
    isStartHitBall = true;
    if (ballAudioEffect == nullptr) {
        return;
    }
    ballAudioEffect->setLoop(false);
    // The pin's number is the second part of its name split at "_" ("column_7", "column_7_lod").
    const std::optional<int> number = pinNumber(pin.name());
    if (!number) {
        Log::error("PlayControl: the pin \"" + pin.name() + "\" has no number after its \"_\"");
        return;
    }
    const int n = *number;
    const size_t L = leftBallColumn.size();
    const ClipList* set = nullptr;
    if (n <= 3) {
        set = L == 0 ? &ballHitStrikeAudio
                     : (L <= 3 ? &ballHitLowAudio
                               : (L <= 5 ? &ballHitInHalfAudio : &ballHitStrikeAudio));
    } else if (n == 4) {
        if (L == 0) {
            ballAudioEffect->play();  // the current clip again, from its start
            return;
        }
        set = L <= 3 ? &ballHitLowAudio : &ballHitInHalfAudio;
    } else if (n <= 6) {
        set = (L >= 1 && L <= 3) ? &ballHitLowAudio : &ballHitInHalfAudio;
    } else {
        set = L <= 4 ? &ballHitLowAudio : &ballHitInHalfAudio;
    }
    playRandomClip(*set);
}

void PlayControl::resetBallPos(Vector3 ballPosition) {
    if (UICore::isShowScorePanel && UICanvas != nullptr) {
        if (auto* menu = UICanvas->gameObject().getComponent<UICore>()) {
            menu->showScorePanel();
        }
    }
    if (bodyRig != nullptr) {
        bodyRig->setVelocity(Vector3(0.0f));
        bodyRig->setAngularVelocity(Vector3(0.0f));
        bodyRig->setIsKinematic(true);
        bodyRig->setConstraints(RigidbodyConstraints::FreezePositionY);
    }
    transform().setLocalPosition(ballPosition);
    transform().setLocalRotation(math::identity());
    shootParam.angularAngle = 0.0f;
    angularVelocity = 0.0f;
    forceTimer = 0.0f;
    torgueTimer = 0.0f;
    reseterStartupTimer = 0.0f;
    isGutterBall = false;
    isStartHitBall = false;
    playedBallHitAudioEffect = false;
    sportDirectionK = 0.0f;
    curHitColumnNum = 0;
    if (!isOverReseting) {
        playerTurnAround();
    }
    putRandomBallTexture();
    touchDirectionK = 0.0f;
}

}  // namespace tenpin

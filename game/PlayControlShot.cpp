// The user's aim, the launch with its spin and hook, and the curve push of a rolling ball.
#include <algorithm>
#include <cmath>

#include "data/DataController.h"
#include "game/PlayControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "services/Sound.h"

namespace tenpin {

namespace {

// The mark of a rejected aim in the y of the captured offset.
constexpr float kRejectedAim = 10000.0f;
// How far ahead of the ball (lane z) the pointer's lane point must be to be in the swipe zone.
constexpr float kSwipeZone = 0.715f;
// The sideways limits of the ball's placement on the approach.
constexpr float kPlaceLeftX = -1.425f;
constexpr float kPlaceRightX = -0.392f;

// The reading ticks up to game time t: their count since the runtime started. The slack keeps
// a frame that ends on a tick (every frame at 60 Hz) from missing it by a rounding.
long long readingTicksBy(double t) {
    return static_cast<long long>(std::floor(t / PlayControl::kReadingTick + 1e-4));
}

}  // namespace

// ---- pointer handling ----------------------------------------------------------------------

void PlayControl::pointerPress() {
    if (Input::getPointerDown()) {
        // A. the press
        if (DataController::needHelp) {
            if (UICanvas != nullptr) {
                if (Transform* help = UICanvas->find("HelpInfo")) {
                    help->gameObject().setActive(false);
                }
            }
            DataController::needHelp = false;
        }
        if (isBallSport || isStartControlBall) {
            return;
        }
        isStartControlBall = true;
        startTouchPos = Input::pointerPosition();
        prePos = startTouchPos;
        readingFromPos = startTouchPos;
        readingFromTime = Time::time();
        // Until the pointer's first reading the ball glides nowhere: the target left from an
        // earlier throw, or none at all before the first, is not where this press points.
        moveToPos = transform().localPosition();
        cameraRay = rayThrough(Input::pointerPosition());
        if (cast(cameraRay, hitInfo, 3.0f)) {
            if (hitInfo.gameObject != nullptr && hitInfo.gameObject->name() == "BowlingBall") {
                canMoveBall = true;
                canShootBall = true;
            }
            if (bodyRig != nullptr) {
                bodyRig->setIsKinematic(true);
            }
        }
        return;
    }
    if (Input::getPointer()) {
        pointerHold();
    }
}

void PlayControl::pointerHold() {
    curPos = Input::pointerPosition();
    cameraRay = rayThrough(curPos);
    const double fromTime = readingFromTime;
    const Vector2 fromPos = readingFromPos;
    readingFromTime = Time::time();
    readingFromPos = curPos;
    if (isBallSport) {
        return;
    }
    curBallPos = transform().localPosition();
    const float dt = Time::deltaTime();

    const Vector2 moved = curPos - prePos;
    if (moved.x * moved.x + moved.y * moved.y >= 9.9999994e-11f) {
        prePos = curPos;
        readSwipe(fromTime, fromPos);
    }

    // The placement glide: only x is ever a target.
    moveToPos.y = curBallPos.y;
    moveToPos.z = curBallPos.z;
    moveToPos.x = std::min(std::max(moveToPos.x, kPlaceLeftX), kPlaceRightX);
    if (canMoveBall && std::abs(moveToPos.x - curBallPos.x) > 0.01f) {
        const float t = math::clamp01(moveBallSpeed * 2.0f * dt);
        transform().setLocalPosition(curBallPos + (moveToPos - curBallPos) * t);

        rotateToAngle.x = transform().localEulerAngles().x;
        const float d = glm::distance(curBallPos, moveToPos);
        if (moveToPos.x < curBallPos.x) {
            rotateToAngle.z += 20.0f * d;
        } else {
            rotateToAngle.z -= 20.0f * d;
        }
        transform().setLocalRotation(glm::slerp(
            transform().localRotation(), math::euler(rotateToAngle), math::clamp01(dt * 24.0f)));

        if (mainCam != nullptr) {
            camStandPos = Vector3(moveToPos.x, mainCamStartPos.y, mainCamStartPos.z);
            Transform& cam = mainCam->transform();
            const Vector3 from = cam.localPosition();
            cam.setLocalPosition(from + (camStandPos - from) * math::clamp01(dt * 1.8f));
        }
    }
}

// The swipe is read on a grid of game time, one reading per 1/60 s at the pointer's place then
// (interpolated along this frame's move), so that a swipe reads the same at any frame rate. At
// 60 Hz every frame ends on a tick: one reading per frame at the frame's own position.
void PlayControl::readSwipe(double fromTime, Vector2 fromPos) {
    const Vector2 framePos = curPos;
    const double now = Time::time();
    if (fromTime < now - Time::deltaTime() - 1e-6) {
        // The last place is older than this frame (the routine was idle while the pointer was
        // held): no path is known, only where the pointer is now.
        fromTime = now - Time::deltaTime();
        fromPos = framePos;
    }
    const double span = now - fromTime;
    bool torqueStarted = false;
    for (long long k = readingTicksBy(fromTime) + 1; k <= readingTicksBy(now); ++k) {
        const double tick = static_cast<double>(k) * kReadingTick;
        const double f = span > 0.0 ? (tick - fromTime) / span : 1.0;
        const Vector2 pixel =
            f >= 1.0 - 1e-4 ? framePos : fromPos + (framePos - fromPos) * static_cast<float>(f);
        const float sinceTick = static_cast<float>(std::max(now - tick, 0.0));
        readSwipeAt(pixel, sinceTick, torqueStarted);
    }
    curPos = framePos;
}

// One reading of the swipe at `pixel`, `sinceTick` seconds before the frame's end.
// `torqueStarted` is raised by a capture that starts the torque timer within this frame.
void PlayControl::readSwipeAt(Vector2 pixel, float sinceTick, bool& torqueStarted) {
    curPos = pixel;
    if (!cast(rayThrough(pixel), hitInfo, 100.0f)) {
        return;
    }
    moveToPos = hitInfo.point;
    if (hitInfo.point.z - curBallPos.z <= kSwipeZone) {
        // the placement zone
        canMoveBall = true;
        if (gotShootDirection) {
            gotShootDirection = false;
            forceTimer = 0.0f;
            torgueTimer = 0.0f;
            torqueStarted = false;
            if (bodyRig != nullptr) {
                bodyRig->setIsKinematic(true);
            }
        }
        clearSwipe();
        return;
    }
    // the swipe zone
    if (torgueTimer <= 0.0f && !torqueStarted) {
        forceTimer += kReadingTick;
    }
    touchMoveEvent(Vector3(pixel.x, pixel.y, 0.0f));
    canMoveBall = false;
    if (gotShootDirection || moveToPos.z - curBallPos.z <= recordTouchDirectionDistance) {
        return;
    }
    const Vector3 v = gotShootDirectionVector3();
    shootDirection = v;
    // An aim whose every cast missed has no direction at all: rejected too, rather than
    // normalising a zero vector into a launch direction of NaNs.
    const bool noDirection = v.x == 0.0f && v.z == 0.0f;
    if (v.y != kRejectedAim && !noDirection && math::isFinite(v)) {
        shootDirection = glm::normalize(v);
        gotShootDirection = true;
        if (bodyRig != nullptr) {
            bodyRig->setIsKinematic(false);
        }
        if (canShootBall) {
            // The torque timer counts from this tick, plus the tick's own time as a 60 Hz frame
            // counts the frame of the capture; the frame's time is added after the hold.
            torgueTimer += sinceTick + kReadingTick - Time::deltaTime();
            torqueStarted = true;
        }
    } else {
        canMoveBall = true;
        forceTimer = 0.0f;
        torgueTimer = 0.0f;
        torqueStarted = false;
        clearSwipe();
    }
}

void PlayControl::torqueTimerStep() {
    if (canShootBall && gotShootDirection) {
        torgueTimer += Time::deltaTime();
    }
}

void PlayControl::pointerRelease() {
    if (!Input::getPointerUp()) {
        return;
    }
    if (!isBallSport && canShootBall && !canMoveBall && gotShootDirection) {
        launch();
    }
    isStartControlBall = false;
}

void PlayControl::touchMoveEvent(Vector3 pos) {
    touchedPoint.emplace_back(pos.x, pos.y);
}

void PlayControl::clearSwipe() {
    touchedPoint.clear();
    shootParam.angularAngle = 0.0f;
    touchDirectionK = 0.0f;
    sportDirectionK = 0.0f;
}

Vector3 PlayControl::gotShootDirectionVector3() {
    const size_t n = touchedPoint.size();
    const Vector2 b = screenPositionOf(curBallPos);
    Vector3 offset(0.0f);
    size_t e = 0;

    // The lane offset (x, z) from the ball of the point under a screen pixel; (0, 0) on a miss.
    auto laneOffset = [&](const Vector2& pixel) {
        cameraRay_pre = rayThrough(pixel);
        if (cast(cameraRay_pre, hitInfo_pre, 100.0f)) {
            return Vector2(hitInfo_pre.point.x - curBallPos.x, hitInfo_pre.point.z - curBallPos.z);
        }
        return Vector2(0.0f);
    };

    if (n < 2) {
        cameraRay_pre = rayThrough(curPos);
        if (cast(cameraRay_pre, hitInfo_pre, 100.0f)) {
            offset = hitInfo_pre.point - curBallPos;
        }
    } else {
        // The window of the swipe the aim is read from, the products in single precision.
        const float nf = static_cast<float>(n);
        size_t s = static_cast<size_t>(std::floor(nf * 0.7f));
        e = std::min(static_cast<size_t>(std::floor(nf * 0.9f)), n - 1);
        if (s == e) {
            if (s >= 1) {
                s -= 1;
            } else if (n - 1 > 0) {
                e = 1;
            }
        }
        float accX = 0.0f;
        float accZ = 0.0f;
        size_t i = s;
        bool first = true;
        while (i < e) {
            Vector2 sample;
            if (first && s + 1 < e) {
                sample = (laneOffset(touchedPoint[s]) + laneOffset(touchedPoint[s + 1])) * 0.5f;
                i = s + 2;
            } else {
                sample = laneOffset(touchedPoint[i]);
                ++i;
            }
            first = false;
            accX = (accX + sample.x) * 0.5f;
            accZ = (accZ + sample.y) * 0.5f;
        }
        offset = Vector3(accX, 0.0f, accZ);
    }

    const Vector2 a = n > 0 ? touchedPoint[e] : curPos;
    shootParam.shootingDirection = a.x < b.x ? 1 : (a.x > b.x ? 2 : 0);
    touchDirectionK = std::atan2(a.y - b.y, a.x - b.x);
    const float dz = (offset.z + curBallPos.z) - curBallPos.z;
    const float dx = (offset.x + curBallPos.x) - curBallPos.x;
    sportDirectionK = dz / dx;
    const float deg = touchDirectionK * 180.0f / 3.1415927f;
    if (deg > maxShootDirectionAngle || deg < minShootDirectionAngle) {
        offset.y = kRejectedAim;
    }
    return offset;
}

// ---- the launch ----------------------------------------------------------------------------

void PlayControl::launch() {
    // 1. the release point. Its angle is read from the screen alone, so every release has one
    // of its own: a release above the lane's far end still throws straight or hooked by where
    // it is, never by an earlier throw's release.
    const Vector2 pointer = Input::pointerPosition();
    endTouchPos = releaseLanePoint(rayThrough(pointer));
    const Vector2 b = screenPositionOf(curBallPos);
    touchCurveK = std::atan2(pointer.y - b.y, pointer.x - b.x);

    // 2. straight or hooked
    if (std::abs(touchCurveK - touchDirectionK) > curveAndStrightDiff) {
        shootParam.angularDirection = touchCurveK < touchDirectionK ? 2 : 1;
        setAngularParam();
        caculateCurveAccParam(false, Vector2(0.0f));
        const int aim = shootParam.shootingDirection;
        const int hook = shootParam.angularDirection;
        if ((aim == 1 && hook == 1) || (aim == 2 && hook == 2)) {
            angularVelocity = -angularVelocity;
        }
        if (aim == 0 && endTouchPos.x > curBallPos.x && angularVelocity > 0.0f) {
            angularVelocity = -angularVelocity;
        }
    }

    // 3. the force, from the swipe's time
    const float t1 = forceTimer > 0.3f ? 0.3f : forceTimer - 0.1f;
    const float t2 = t1 > 0.1f ? t1 - 0.1f : 0.0f;
    forceTimer = t2;
    float force = minShootForce + (0.3f - t2) * ((maxShootForce - minShootForce) / 0.2f);
    if (force > maxShootForce) {
        force = maxShootForce;
    }
    if (force < minShootForce) {
        force = minShootForce;
    }

    // 4 and 5. A ball that would not go forward enough, or that is held, is not pushed at all:
    // it goes back on its spot and the player aims again.
    if (bodyRig != nullptr && force * shootDirection.z >= minShootForce &&
        !bodyRig->isKinematic()) {
        // A ball held still after the capture has fallen asleep on the approach: woken, it
        // takes the push on the coming step and is seen rolling from the first one.
        bodyRig->wakeUp();
        bodyRig->addForce(force * shootDirection);
        bodyRig->setMaxAngularVelocity(maxAngularVelocity);
        if (angularVelocity == 0.0f) {
            bodyRig->addTorque(Vector3(15.0f * shootDirection.z, 0.0f, 15.0f * shootDirection.y));
        } else {
            bodyRig->addTorque(Vector3(0.0f, angularVelocity, 0.0f));
        }
        isBallSport = true;
        if (Sound::isAudioOn == 1 && ballAudioEffect != nullptr) {
            ballAudioEffect->setLoop(false);
            playRandomClip(shootStartAudio);
        }
    } else {
        rejectLaunch();
    }

    // 6. aiming starts over
    isStartControlBall = false;
    moveToPos = kBallStart;
    rotateToAngle = Vector3(0.0f);
    canMoveBall = false;
    canShootBall = false;
    gotShootDirection = false;
    touchedPoint.clear();
}

void PlayControl::rejectLaunch() {
    if (bodyRig != nullptr) {
        bodyRig->setVelocity(Vector3(0.0f));
        bodyRig->setAngularVelocity(Vector3(0.0f));
        bodyRig->setIsKinematic(true);
    }
    transform().setLocalPosition(curBallPos);
    shootParam.angularAngle = 0.0f;
    angularVelocity = 0.0f;
    forceTimer = 0.0f;
    torgueTimer = 0.0f;
}

void PlayControl::setAngularParam() {
    const float u = torgueTimer < 0.1f ? 0.0f : torgueTimer;
    torgueTimer = u > 0.4f ? 0.4f : u - 0.1f;
    const float r = (0.4f - torgueTimer) * 6.6666665f;
    increaseMutipleAngularVelocity = std::max(std::min(r + 3.0f, 8.0f), 1.0f);
    shootParam.angularAngle = minCurvature + r * 0.5f * (maxCurveAngle - minCurvature);
    const float span = maxShootForce - minShootForce;
    curveAccSpeed =
        minCurveAccSpeed +
        maxCurveAccSpeed * ((r * 0.5f + ((span / 0.2f) * (0.3f - forceTimer)) / span) * 0.5f);
    angularRatio = maxAngularRatio / maxCurveAngle * shootParam.angularAngle;
    if (angularRatio > maxAngularRatio) {
        angularRatio = maxAngularRatio;
    } else if (angularRatio < minAngularRatio) {
        angularRatio = minAngularRatio;
    }
    angularVelocity =
        std::min(maxAngularVelocity / maxAngularRatio * angularRatio, maxAngularVelocity);
}

void PlayControl::caculateCurveAccParam(bool aiShooting, Vector2 AIAimPos) {
    const float bx = curBallPos.x;
    const float bz = curBallPos.z;
    const float Z = baseCurveAccPosZ;
    const float k = aiShooting ? (AIAimPos.y - bz) / (AIAimPos.x - bx) : sportDirectionK;
    // A level aim (slope 0) never reaches z = Z, and an aim with no slope at all has no line:
    // both hook from Z, as a user's level aim does.
    if (k == 0.0f || std::isnan(k)) {
        curveAccPosZ = Z;
        return;
    }
    const float xb = bx + (Z - bz) / k;
    const float d1 = std::abs(Z - bz);
    const float d2 = std::hypot(xb - bx, Z - bz);
    if (d2 == 0.0f || !std::isfinite(d2)) {
        curveAccPosZ = Z;  // the ball stands on the line z = Z
        return;
    }
    const Vector2 n = Vector2(bx - xb, bz - Z) / d2;
    curveAccPosZ = Z + (d2 - d1) * n.y;
}

Vector3 PlayControl::releaseLanePoint(const Ray& ray) const {
    RaycastHit hit;
    if (cast(ray, hit, 100.0f)) {
        return hit.point;
    }
    if (ray.direction.y < 0.0f) {
        return ray.getPoint((curBallPos.y - ray.origin.y) / ray.direction.y);
    }
    return ray.getPoint(100.0f);
}

void PlayControl::curvePushes() {
    // One push per reading tick of game time passed in this frame: every frame at 60 Hz, on the
    // same ticks at any other rate. The physics drops a stall longer than five steps, and so do
    // the pushes.
    const double now = Time::time();
    const long long due = readingTicksBy(now) - readingTicksBy(now - Time::deltaTime());
    const long long most = readingTicksBy(5.0 * Time::fixedDeltaTime()) + 1;
    for (long long i = 0; i < std::min(due, most); ++i) {
        curvePush();
    }
}

void PlayControl::curvePush() {
    if (bodyRig == nullptr) {
        return;
    }
    Vector3 v = bodyRig->velocity();
    if (!(shootParam.angularAngle > 0.0f) || isGutterBall) {
        return;
    }
    if (transform().localPosition().z >= curveAccPosZ) {
        increaseMutipleAngularVelocity += curveAccSpeed;
        const float d = increaseMutipleAngularVelocity * 0.003f;
        if (shootParam.angularDirection == 2) {
            v.x += d;
        } else {
            v.x -= d;
        }
    }
    bodyRig->setVelocity(v);
}

}  // namespace tenpin

// The AI rival: its levels, the plan of each throw and the approach that ends in the launch.
#include <cmath>
#include <string>

#include "game/PlayControl.h"
#include "lane/PinStanding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace tenpin {
namespace {

// The pins of the two sides of the rack that a spare throw weighs against each other.
bool inLeftGroup(int n) {
    return n == 2 || n == 4 || n == 7 || n == 8;
}
// Pins 1 and 6 are on neither side, so a lone 6 leaves both groups empty and is found through the
// lowest pin.
bool inRightGroup(int n) {
    return n == 3 || n == 5 || n == 9 || n == 10;
}

// The numbered pins left standing: the lowest numbered one below 10, and the two sides of the
// rack a spare throw weighs against each other.
struct StandingGroups {
    GameObject* lowest = nullptr;
    // Means something only while lowest is not null.
    int lowestNumber = 0;
    std::vector<GameObject*> left;   // 2, 4, 7, 8
    std::vector<GameObject*> right;  // 3, 5, 9, 10
};

// Null entries and pins without a number are skipped, so the two groups can hold fewer pins than
// the list.
StandingGroups groupStanding(const std::vector<GameObject*>& standing) {
    StandingGroups g;
    for (GameObject* pin : standing) {
        if (pin == nullptr) {
            continue;
        }
        const std::optional<int> n = pinNumber(pin->name());
        if (!n) {
            continue;
        }
        // Pin 10 is left out here but still joins the right group, so standing alone it is aimed
        // at as that group's only pin.
        if (*n < 10 && (g.lowest == nullptr || *n < g.lowestNumber)) {
            g.lowest = pin;
            g.lowestNumber = *n;
        }
        if (inLeftGroup(*n)) {
            g.left.push_back(pin);
        } else if (inRightGroup(*n)) {
            g.right.push_back(pin);
        }
    }
    return g;
}

bool hasPinNamed(const std::vector<GameObject*>& group, const char* text) {
    for (GameObject* pin : group) {
        if (pinNumberText(pin->name()) == text) {
            return true;
        }
    }
    return false;
}

// A normalised linear blend of two rotations along the shorter way.
Quaternion blendRotation(const Quaternion& from, Quaternion to, float t) {
    // A quaternion and its negative are the same rotation; a negative dot product means the blend
    // would take the long way round, so one of them is flipped.
    if (glm::dot(from, to) < 0.0f) {
        to = -to;
    }
    return glm::normalize(Quaternion(from.w + (to.w - from.w) * t, from.x + (to.x - from.x) * t,
                                     from.y + (to.y - from.y) * t, from.z + (to.z - from.z) * t));
}

}  // namespace

// Fills the list only once, so a repeated call adds no duplicates. The levels differ in their
// averages and in the precise ratio; their timer windows are the same.
void PlayControl::generateAIRivalLevel() {
    if (!AIRivalLevelList.empty()) {
        return;
    }
    AIRivalLevelList.emplace_back(0, 150, 0.7f, 0.36f, 0.4f, 0.2f, 0.359f);
    AIRivalLevelList.emplace_back(150, 180, 0.8f, 0.36f, 0.4f, 0.2f, 0.359f);
    AIRivalLevelList.emplace_back(180, 200, 0.9f, 0.36f, 0.4f, 0.2f, 0.359f);
    AIRivalLevelList.emplace_back(200, 300, 1.0f, 0.36f, 0.4f, 0.2f, 0.359f);
}

// The upper bound is exclusive, so an average of 150 falls in the second level, not the first. An
// average that no range covers leaves the current index as it was.
void PlayControl::matchAIRivalLevel(int userAverageScore) {
    for (size_t i = 0; i < AIRivalLevelList.size(); ++i) {
        const AIRivalLevel& level = AIRivalLevelList[i];
        if (level.minAverageScore <= userAverageScore && userAverageScore < level.maxAverageScore) {
            curAIRivalLevelIdx = static_cast<int>(i);
            return;
        }
    }
}

// The ratio raises the lower limit of the draw: with forces from 100 to 200, a ratio of 0.8 draws
// between 180 and 200.
float PlayControl::rivalForce(float ratio) const {
    return Random::range(minShootForce + ratio * (maxShootForce - minShootForce), maxShootForce);
}

// The caller must set shootingDirection first, since both the hook and the aim's x are taken from
// it: direction 1 gives angularDirection 2 and maxLeftMovePosX.
void PlayControl::planCurvedRivalThrow(float aimZ, float timer, float forceRatio, Vector2& aim) {
    shootParam.angularDirection = shootParam.shootingDirection == 1 ? 2 : 1;
    // aim is a point on the lane whose y holds the z coordinate; execAIShoot puts it back in third
    // place.
    aim = Vector2(shootParam.shootingDirection == 1 ? maxLeftMovePosX : maxRightMovePosX, aimZ);
    torgueTimer = timer;
    AIShootForce = rivalForce(forceRatio);
    setAngularParam();
    caculateCurveAccParam(true, aim);
}

// Sets the force and clears the hook; choosing the aim is left to the caller. An angularDirection
// of 0 matches neither sign change in aiApproachBranch.
void PlayControl::planStraightRivalThrow(float forceRatio) {
    shootParam.angularAngle = 0.0f;
    shootParam.angularDirection = 0;
    AIShootForce = rivalForce(forceRatio);
}

// A curveDraw below 0.9 gives a curved throw, the rest a straight one. The level's precise ratio
// then decides how tightly either kind is drawn.
Vector2 PlayControl::planFullRackThrow(float curveDraw) {
    const size_t idx = static_cast<size_t>(curAIRivalLevelIdx);
    // A negative index turns into a huge unsigned value, so this one test catches it too.
    if (idx >= AIRivalLevelList.size()) {
        Log::error("PlayControl: no rival level " + std::to_string(curAIRivalLevelIdx) +
                   "; the level list is built by initGame");
        generateAIRivalLevel();
    }
    // Generating does nothing to a list that is already filled, so the clamp is still needed: an
    // index out of range then uses the last level.
    const AIRivalLevel& level = AIRivalLevelList[std::min(idx, AIRivalLevelList.size() - 1)];
    Vector2 aim(0.0f);
    if (curveDraw < 0.9f) {
        // The integer range leaves out 3, so this picks 1 or 2.
        shootParam.shootingDirection = Random::range(1, 3);
        const float aimZ = Random::range(minAiCurveShootAimPosZ, maxAiCurveShootAimPosZ);
        const float p = Random::range(0.0f, 1.0f);
        // With a ratio of 0.7, a draw of 0.5 takes the precise window and a draw of 0.8 the other.
        const float timer =
            p < level.preciseAimingRatio
                ? Random::range(level.minPreciseTorgueTimer, level.maxPreciseTorgueTimer)
                : Random::range(level.minNoPreciseTorgueTimer, level.maxNoPreciseTorgueTimer);
        planCurvedRivalThrow(aimZ, timer, 0.8f, aim);
        return aim;
    }
    const float p = Random::range(0.0f, 1.0f);
    const bool precise = p < level.preciseAimingRatio;
    // -0.915 is the middle of the start range in execAIShoot, -1.2 to -0.63. The aim stays on the
    // half the ball starts from: a start at -0.8 aims between -0.77525 and -0.73475 when precise.
    const bool higherSide = AIShootStartPos.x >= -0.915f;
    if (precise) {
        aim.x =
            higherSide ? Random::range(-0.77525f, -0.73475f) : Random::range(-1.06525f, -1.02475f);
        aim.y = 11.592f;
    } else {
        aim.x = higherSide ? Random::range(-0.8055f, -0.7345f) : Random::range(-1.1155f, -1.02475f);
        aim.y = Random::range(11.572f, 11.6f);
    }
    planStraightRivalThrow(0.8f);
    return aim;
}

// Chooses by what stands: with the head pin, mostly a curve toward the fuller side; without it, a
// curve for five or more pins, else a straight throw at one pin. The rival's level plays no part.
// The lambdas write to aim and shootParam, so just one of them should run per plan.
Vector2 PlayControl::planSpareThrow() {
    const StandingGroups standing = groupStanding(leftBallColumn);
    const std::vector<GameObject*>& left = standing.left;
    const std::vector<GameObject*>& right = standing.right;
    GameObject* const lowest = standing.lowest;
    const int lowestNumber = standing.lowestNumber;
    const size_t a = left.size();
    const size_t b = right.size();
    const size_t n = leftBallColumn.size();
    const bool headPin = lowest != nullptr && lowestNumber == 1;

    Vector2 aim(0.0f);
    const auto curved = [&](int direction, float aimZ) {
        shootParam.shootingDirection = direction;
        const float timer = Random::range(0.32f, 0.4f);
        planCurvedRivalThrow(aimZ, timer, 0.9f, aim);
    };
    const auto fieldsAimZ = [&] {
        return Random::range(minAiCurveShootAimPosZ, maxAiCurveShootAimPosZ);
    };
    // wide affects side 1 only, extending its range from -0.855 to -0.63; side 2 draws the same
    // range either way.
    const auto randomStraight = [&](bool wide) {
        shootParam.shootingDirection = Random::range(1, 3);
        aim.y = 11.302f;
        if (shootParam.shootingDirection == 2) {
            aim.x = Random::range(-0.975f, -0.915f);
        } else {
            aim.x = wide ? Random::range(-0.915f, -0.63f) : Random::range(-0.915f, -0.855f);
        }
        planStraightRivalThrow(0.9f);
    };
    // With jitter, a pin at x = -0.9 is aimed at anywhere from -0.95 to -0.85.
    const auto straightAt = [&](const GameObject& pin, bool jitter) {
        const Vector3 p = pin.transform().position();
        aim.x = jitter ? Random::range(p.x - 0.05f, p.x + 0.05f) : p.x;
        aim.y = p.z;
        planStraightRivalThrow(0.9f);
    };

    if (headPin) {
        if (a > b) {
            // Only a left side without pin 2 and with nothing on the right is thrown straight, for
            // example pins 1, 4 and 7.
            if (hasPinNamed(left, "2") || b >= 1) {
                curved(1, fieldsAimZ());
            } else {
                randomStraight(true);
            }
        } else if (b > a) {
            if (hasPinNamed(right, "3")) {
                curved(2, fieldsAimZ());
            } else if (a >= 1) {
                // Pin 3 is gone but a left pin stands, as with 1, 2, 9 and 10: the curve uses its
                // own range of z, not the fields'.
                curved(2, Random::range(11.572f, 12.172f));
            } else {
                randomStraight(false);
            }
        } else {
            randomStraight(false);
        }
    } else if (n >= 5) {
        // No side is drawn here; the curve reuses the one shootParam already holds.
        curved(shootParam.shootingDirection, fieldsAimZ());
    } else if (a > b) {
        // Having more pins than the other side means this group is not empty, so front() is valid.
        // It is the first of the group in leftBallColumn's order.
        straightAt(*left.front(), true);
    } else if (b > a) {
        straightAt(*right.front(), true);
    } else if (lowest != nullptr) {
        // Equal sides fall back on the lowest pin: with 7 and 10 left, the throw goes straight at
        // 7.
        straightAt(*lowest, false);
    } else {
        // Nothing recognisable stands (pins without a number): a plain straight throw.
        Log::error("PlayControl: the rival found no numbered pin among those left standing");
        randomStraight(false);
    }
    return aim;
}

// Prepares the whole throw before raising isAIShooting: start point, aim, force and direction.
// Nothing is launched here; aiApproachBranch uses these values later.
void PlayControl::execAIShoot() {
    // While kinematic, the ball is not driven by physics, so the approach can place it by hand.
    if (bodyRig != nullptr) {
        bodyRig->setIsKinematic(true);
    }
    // The rival plans from the last recorded ball position, which aiming leaves on the start
    // line. Before any aiming has recorded one (a game the rival opens) it is the ball itself.
    if (curBallPos == Vector3(0.0f)) {
        curBallPos = transform().localPosition();
    }
    // Must be drawn before planning, because planFullRackThrow reads its x to choose the half to
    // aim at.
    AIShootStartPos = Vector3(Random::range(-1.2f, -0.63f), curBallPos.y, curBallPos.z);
    const float curveDraw = Random::range(0.0f, 1.0f);
    // A second throw with all ten pins still standing is planned as a full rack.
    const bool spare = isLeftRound && leftBallColumn.size() != 10;
    const Vector2 aim = spare ? planSpareThrow() : planFullRackThrow(curveDraw);
    AIAimShootPos = Vector3(aim.x, curBallPos.y, aim.y);
    const Vector3 line = AIAimShootPos - AIShootStartPos;
    const float length = glm::length(line);
    // Both points share the ball's y, so the line is level. If they coincide, +z stands in and
    // avoids a division by zero.
    shootDirection = length > 0.0f ? line / length : Vector3(0.0f, 0.0f, 1.0f);
    isAIShooting = true;
}

// Runs in stages over repeated calls: the ball moves to its start point, the camera catches up,
// then the ball is launched. Each call returns early while either is still moving.
void PlayControl::aiApproachBranch() {
    const float dt = Time::deltaTime();
    curBallPos = transform().localPosition();
    Transform* cam = mainCam != nullptr ? &mainCam->transform() : nullptr;

    bool moving = false;
    const float d = glm::distance(curBallPos, AIShootStartPos);
    if (d > 0.01f) {
        moving = true;
        // Moves a share of the remaining distance, so the steps shrink; the 0.01 tolerance above
        // is what ends the approach.
        const float t = math::clamp01(2.0f * moveBallSpeed * dt);
        transform().setLocalPosition(curBallPos + (AIShootStartPos - curBallPos) * t);
        rotateToAngle.x = transform().localEulerAngles().x;
        // The roll follows the distance left and its sign the direction: 0.3 to go toward smaller
        // x adds 6 to the z angle.
        rotateToAngle.z += AIShootStartPos.x < curBallPos.x ? d * 20.0f : d * -20.0f;
        transform().setLocalRotation(blendRotation(
            transform().localRotation(), math::euler(rotateToAngle), math::clamp01(dt * 24.0f)));
        // The camera's target takes only x from the ball; its height and depth stay those of
        // mainCamStartPos.
        camStandPos = Vector3(curBallPos.x, mainCamStartPos.y, mainCamStartPos.z);
    } else if (cam != nullptr && glm::distance(cam->localPosition(), camStandPos) > 0.01f) {
        moving = true;
        // The ball has arrived, so the target settles on the start point's x. Without a camera
        // this stage is skipped and the launch follows at once.
        camStandPos = Vector3(AIShootStartPos.x, mainCamStartPos.y, mainCamStartPos.z);
    }
    if (moving) {
        if (cam != nullptr) {
            const Vector3 from = cam->localPosition();
            cam->setLocalPosition(from + (camStandPos - from) * math::clamp01(dt * 1.8f));
        }
        return;
    }

    const int aimSide = shootParam.shootingDirection;
    const int hookSide = shootParam.angularDirection;
    if ((aimSide == 1 && hookSide == 1) || (aimSide == 2 && hookSide == 2)) {
        angularVelocity = -angularVelocity;
    }
    if (bodyRig != nullptr) {
        // Must come before the force and torque, since a kinematic body does not respond to them.
        bodyRig->setIsKinematic(false);
        bodyRig->wakeUp();
        bodyRig->addForce(AIShootForce * shootDirection);
        bodyRig->setMaxAngularVelocity(maxAngularVelocity);
        // Zero means no side spin, so the torque rolls the ball forward; otherwise it turns the
        // ball about the vertical axis.
        if (angularVelocity == 0.0f) {
            bodyRig->addTorque(Vector3(shootDirection.z * 15.0f, 0.0f, shootDirection.y * 15.0f));
        } else {
            bodyRig->addTorque(Vector3(0.0f, angularVelocity, 0.0f));
        }
    }
    isBallSport = true;
    // Ends the approach that execAIShoot began.
    isAIShooting = false;
}

}  // namespace tenpin

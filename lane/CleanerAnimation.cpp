/*
 * Eases the bar's local pose toward a target on each physics step and changes state once the pose
 * is within a tolerance. start() has to run first, as it records the home position the return is
 * measured against. PlayControl::checkBallColumn fills the list of fallen pins, and clearCheck
 * empties it before PlayControl sets any fresh rack, which would otherwise be parked too.
 */
#include "lane/CleanerAnimation.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace tenpin {

std::vector<GameObject*> CleanerAnimation::cleanColum;

namespace {

// The deck ends here: pins beyond lie in the pit.
constexpr float kDeckEndZ = 12.25f;

}  // namespace

void CleanerAnimation::start() {
    startCleanPos = transform().localPosition();
    endCleanPos = Vector3(startCleanPos.x, startCleanPos.y, cleanZ);
    cleanColum.clear();
}

// Covers a share of the distance left, so the bar slows as it nears: at cleanSpeed 1, a 0.02 s
// step moves it 2% of the way. The clamp keeps a long step from overshooting.
void CleanerAnimation::moveToward(const Vector3& target, float dt) {
    const Vector3 from = transform().localPosition();
    transform().setLocalPosition(from + (target - from) * math::clamp01(cleanSpeed * dt));
}

void CleanerAnimation::turnToward(const Quaternion& target, float dt) {
    transform().setLocalRotation(
        glm::slerp(transform().localRotation(), target, math::clamp01(rotateSpeed * dt)));
}

void CleanerAnimation::fixedUpdate() {
    if (!clean) {
        return;
    }
    const float dt = Time::deltaTime();
    if (AnimationState == 0) {
        AnimationState = 1;
    }
    // Separate ifs in rising order let a step that ends one state go straight on into the next.
    if (AnimationState == 1) {
        if (transform().localEulerAngles().x >= 1.0f) {
            turnToward(math::identity(), dt);  // the bar comes down
        }
        if (transform().localEulerAngles().x < 1.0f) {
            AnimationState = 2;
            setClearnerKinematic(false);
        }
    }
    if (AnimationState == 2) {
        if (transform().localPosition().z <= cleanZ - 0.1f) {
            moveToward(endCleanPos, dt);
        }
        // Easing only creeps up on its target, so 0.1 short counts as there: 20.9 for a cleanZ of
        // 21.
        if (transform().localPosition().z > cleanZ - 0.1f) {
            AnimationState = 3;
            setClearnerKinematic(true);
        }
    }
    if (AnimationState == 3 || AnimationState == 4) {
        const float x = transform().localEulerAngles().x;
        const float z = transform().localPosition().z;
        if (x > 89.0f && z < startCleanPos.z + 0.02f) {
            if (AnimationState == 4) {
                AnimationState = 0;  // home: the sweep is over
                clean = false;
            }
            return;
        }
        moveToward(startCleanPos, dt);
        turnToward(math::euler(Vector3(90.0f, 0.0f, 0.0f)), dt);
        // Looser limits than the home test above, so the lane can go on while the bar settles:
        // closing 0.2 to 0.02 takes about 2.3 s at cleanSpeed 1.
        if (transform().localEulerAngles().x > 80.0f &&
            transform().localPosition().z < startCleanPos.z + 0.2f) {
            AnimationState = 4;
        }
    }
}

void CleanerAnimation::setClearnerKinematic(bool isKinematic) {
    for (GameObject* obj : GameObject::findGameObjectsWithTag("cleaner collider")) {
        if (auto* body = obj->getComponent<Rigidbody>()) {
            body->setIsKinematic(isKinematic);
        }
    }
}

bool CleanerAnimation::isParked(const GameObject& pin) {
    const auto* body = pin.getComponent<Rigidbody>();
    // Height alone would also match a loose pin falling past it.
    return body != nullptr && body->isKinematic() &&
           std::abs(pin.transform().localPosition().y - kParkedY) < 0.01f;
}

void CleanerAnimation::clearCheck() {
    for (GameObject* pin : cleanColum) {
        const Vector3 world = pin->transform().position();
        // Pins beyond the deck's end stay where they lie, but still leave the list.
        if (world.z < kDeckEndZ) {
            if (auto* body = pin->getComponent<Rigidbody>()) {
                body->setIsKinematic(true);
            }
            // The world x and z become the local ones: the pins' frame matches the world in z,
            // and the shift in x hides nothing, as the parked pin lies out of sight.
            pin->transform().setLocalPosition(Vector3(world.x, kParkedY, world.z));
        }
    }
    cleanColum.clear();
}

}  // namespace tenpin

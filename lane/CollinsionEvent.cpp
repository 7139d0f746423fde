/*
 * Reacts to the first touch of a contact according to the name start() caches: the floor branch
 * returns early, so the floor never pushes a pin.
 */
#include "lane/CollinsionEvent.h"

#include "lane/CleanerAnimation.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"

namespace tenpin {

void CollinsionEvent::start() {
    cleanerAnimation = cleaner != nullptr ? cleaner->getComponent<CleanerAnimation>() : nullptr;
    objectName = gameObject().name();
}

void CollinsionEvent::onCollisionEnter(const Collision& collision) {
    GameObject* other = collision.gameObject;
    if (other == nullptr) {
        return;
    }
    auto* body = other->getComponent<Rigidbody>();
    if (objectName == "floorGround") {
        if (other->tag() == "main column") {
            if (body != nullptr) {
                body->setVelocity(Vector3(0.0f));
            }
        } else if (other->name() == "BowlingBall" && body != nullptr) {
            body->setVelocity(Vector3(0.0f));
            body->setIsKinematic(true);
        }
        return;
    }
    if (cleaner != nullptr && other->tag() == "main column" && body != nullptr) {
        Vector3 v = body->velocity();
        // Tests the speed before adding, so repeated touches cannot build it up to 2 or more: 0.4
        // becomes 1.4, -3 becomes -2, and 1 or above is left alone.
        if (v.z < 1.0f) {
            v.z += 1.0f;  // toward the pit
            body->setVelocity(v);
        }
    }
}

}  // namespace tenpin

/*
 * Reflects the main camera's position in the plane's height on each update: x and z are kept, only
 * y changes. The camera is looked up anew each time.
 */
#include "presentation/ReflectionProbeFixed.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/ReflectionProbe.h"

namespace tenpin {

void ReflectionProbeFixed::update() {
    const Camera* camera = Camera::main();
    if (probe == nullptr || mirrorPlaneTransform == nullptr || camera == nullptr) {
        // warned_ is not reset, so the error appears once, not every frame.
        if (!warned_) {
            warned_ = true;
            Log::error("ReflectionProbeFixed on \"" + gameObject().name() +
                       "\": needs a probe, a mirror plane and a main camera; the probe stays");
        }
        return;
    }
    const Vector3 c = camera->transform().position();
    const float h = mirrorPlaneTransform->position().y;
    // With the plane at 1 and the camera at 3, y becomes (1 - 3) + 1 = -1.
    probe->transform().setPosition(Vector3(c.x, (h - c.y) + h, c.z));
}

}  // namespace tenpin

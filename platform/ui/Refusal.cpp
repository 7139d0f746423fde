/*
 * Tests vectors channel by channel for finite values, words the shared error line for a refused
 * one and clamps colours, keeping no state.
 */
#include "platform/ui/Refusal.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tenpin::ui {

bool isFinite(const Vector2& v) {
    return math::isFinite(v.x) && math::isFinite(v.y);
}

bool isFinite(const Vector4& v) {
    return math::isFinite(v.x) && math::isFinite(v.y) && math::isFinite(v.z) && math::isFinite(v.w);
}

void logRefusal(const Component& component, std::string_view componentName, std::string_view what) {
    // The component must already sit on an object, as the object's name goes into the message.
    Log::error(std::string(componentName) + " on \"" + component.gameObject().name() +
               "\": refused " + std::string(what));
}

Vector4 clampColor(const Vector4& rgba) {
    return {math::clamp01(rgba.x), math::clamp01(rgba.y), math::clamp01(rgba.z),
            math::clamp01(rgba.w)};
}

}  // namespace tenpin::ui

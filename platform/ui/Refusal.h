#pragma once
// The checks the UI components share for values handed to them: a refused value is logged with
// the component and the object it sits on, and the setter leaves its field as it was.
#include <string_view>

#include "platform/core/Math.h"

namespace tenpin {

class Component;

namespace ui {

bool isFinite(const Vector2& v);
bool isFinite(const Vector4& v);

// Logs "<component> on "<object>": refused <what>" as an error.
void logRefusal(const Component& component, std::string_view componentName, std::string_view what);

// A colour with every channel clamped to [0, 1].
Vector4 clampColor(const Vector4& rgba);

}  // namespace ui
}  // namespace tenpin

#pragma once
// Conversions from a window backend's pointer coordinates to drawable pixels (origin
// bottom-left, y up), the frame Input and the game use. Window coordinates have their origin at
// the top-left corner and y down, in the window's logical size; on a high-DPI screen the
// drawable has more pixels than the window has points. Positions are continuous: the window's
// top edge (y = 0) becomes the drawable's top edge (y = height). Nothing is clamped here.
#include "platform/core/Math.h"

namespace tenpin {

// A point in window coordinates (SDL's mouse position) to drawable pixels. Sizes are
// width x height; a size below one in either direction is refused (logged) and gives (0, 0).
Vector2 windowPointToPixels(const Vector2& point, const Vector2& windowSize,
                            const Vector2& drawableSize);

// A point given as fractions of the window, 0 to 1 from the top-left corner (SDL's finger
// position), to drawable pixels. A drawable size below one is refused (logged), giving (0, 0).
Vector2 windowFractionToPixels(const Vector2& fraction, const Vector2& drawableSize);

}  // namespace tenpin

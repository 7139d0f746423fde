#pragma once
// The primary pointer (first touch or left mouse button) as game code reads it. The values are
// latched once per frame at the frame start from a PointerSource, so every component sees the
// same pointer for the whole frame. Process-wide static state, like the rest of the facades.
//
// At most one edge per frame, and an edge ends its frame's events: when a source reports a press
// and a release between two frames (a quick tap), the press is seen this frame and the release
// on the next one; a press is seen where it went down, the moves after it on the next frame; a
// release after moves of the held pointer waits for the next frame. Positions are
// clamped to the drawable, [0, Screen::width()] x [0, Screen::height()], as a touch screen
// reports a finger that slides off its edge at the edge.
#include "platform/core/Math.h"

namespace tenpin {

class PointerSource;
class Runtime;

class Input {
  public:
    // From now on latches `source` at the start of every frame of `runtime`, and resets the
    // pointer to up at the origin. The source is borrowed: it must outlive the runtime's frames
    // or be detached first. A later attach (to any runtime) replaces this one.
    static void attach(Runtime& runtime, PointerSource& source);
    // Stops latching and resets the pointer to up at the origin.
    static void detach();

    // The pointer went down this frame.
    static bool getPointerDown();
    // The pointer is down this frame: true on the frame it went down, false on the frame it
    // went up.
    static bool getPointer();
    // The pointer went up this frame.
    static bool getPointerUp();
    // Drawable pixels, origin bottom-left, y up; where the pointer last was (kept while up).
    static Vector2 pointerPosition();
};

}  // namespace tenpin

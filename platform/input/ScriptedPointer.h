#pragma once
// A pointer that plays a script, for tests and the simulator: a queue of frames, each a list of
// events, one frame handed out per poll. Once the script runs out the pointer stays as it was.
// The helpers append to the script and chain: press(a).moveTo(b, 10).release().
// Positions are not clamped here, so a script can leave the screen as a finger can; Input
// clamps what it latches.
#include <deque>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/PointerSource.h"

namespace tenpin {

class ScriptedPointer : public PointerSource {
  public:
    // One frame with these events, oldest first (empty: nothing happens that frame). The
    // script's own position and press state follow the events.
    ScriptedPointer& frame(std::vector<PointerEvent> events);
    // One frame: the pointer goes down at `position`. Refused (logged) while the script holds
    // the pointer down.
    ScriptedPointer& press(const Vector2& position);
    // `frames` frames (at least 1, else refused and logged), moving in equal steps from the
    // script's position so that the last frame is at `target`. Works pressed (a drag) or up
    // (a hovering mouse).
    ScriptedPointer& moveTo(const Vector2& target, int frames);
    // `frames` frames in which nothing happens (a held pointer stays held); negative is refused.
    ScriptedPointer& hold(int frames);
    // One frame: the pointer goes up where it is. Refused (logged) while the script has it up.
    ScriptedPointer& release();
    // One frame: down and up at `position`, a tap quicker than a frame.
    ScriptedPointer& tap(const Vector2& position);

    // Frames of the script not yet polled.
    int framesLeft() const { return static_cast<int>(frames_.size()); }
    // Where the script leaves the pointer, and whether down, after its last frame.
    const Vector2& scriptPosition() const { return position_; }
    bool scriptPressed() const { return pressed_; }

    void poll(std::vector<PointerEvent>& events) override;

  private:
    std::deque<std::vector<PointerEvent>> frames_;
    Vector2 position_{0.0f};
    bool pressed_ = false;
};

}  // namespace tenpin

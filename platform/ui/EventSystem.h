#pragma once
// Turns the primary pointer into button clicks, once per frame in update(). The pointer (Input,
// drawable pixels) is mapped into each canvas root's space (Canvas::fitToScreen) and tested
// against the rects of the buttons of the active canvases, topmost first: the last drawn (the
// highest canvas sort order, then the latest in the tree's drawing order) wins, and it takes the
// press even when it cannot click at the moment, so a locked button never lets a press through
// to the one below it. A click is a press and a release over the same button (a drag may leave
// and come back); releasing elsewhere, or over a button that has been hidden meanwhile, clicks
// nothing.
//
// One EventSystem serves every canvas of the runtime; the scene puts one on its interface root.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tenpin {

class Button;
class Runtime;

class EventSystem : public Component {
  public:
    void update() override;
    void onDisable() override { pressed_ = nullptr; }

    // The topmost enabled button in an active canvas of `runtime` whose rect holds the
    // drawable pixel `point`, or nullptr.
    static Button* buttonAt(const Runtime& runtime, const Vector2& point);

    // The button that took the current press, or nullptr. Compare only: it may have been
    // destroyed since.
    const Button* pressedButton() const { return pressed_; }

  private:
    Button* pressed_ = nullptr;
};

}  // namespace tenpin

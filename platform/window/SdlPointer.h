#pragma once
// The primary pointer from SDL's events: the left mouse button or the first finger, whichever
// went down first, until it is released. Positions become drawable pixels (origin bottom-left,
// y up). Owned by the GameWindow, which feeds it every event; Input polls it once per frame.
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/PointerSource.h"

union SDL_Event;

namespace tenpin {

class SdlPointer : public PointerSource {
  public:
    // `windowSize` in window points (SDL_GetWindowSize), `drawableSize` in pixels.
    void handle(const SDL_Event& event, const Vector2& windowSize, const Vector2& drawableSize);
    // The pointer is gone (focus lost, window hidden): a held pointer is let go where it is.
    void cancel();
    void poll(std::vector<PointerEvent>& events) override;

    bool pressed() const { return owner_ != Owner::None; }

  private:
    enum class Owner { None, Mouse, Finger };
    void push(PointerEvent::Type type, const Vector2& position);

    std::vector<PointerEvent> queue_;
    Owner owner_ = Owner::None;
    long long finger_ = 0;  // SDL_FingerID of the finger that holds the pointer
    Vector2 last_{0.0f};
};

}  // namespace tenpin

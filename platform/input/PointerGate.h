#pragma once
// A PointerSource between a device and Input that holds the pointer back from the game while
// something else owns the screen (a full-screen ad, which on a phone is a window of its own):
// while `held` answers true, every new press goes to `divert` instead, and so does the rest of
// that press until its release, even if the hold ends meanwhile. A press the game holds when
// the hold begins is let go where it last was (an Up), so the game never sees a pointer held for
// ever, and the rest of that press goes nowhere. Hovering moves go wherever a press would go.
//
// A position that is not finite (a broken device or driver) is refused here, before it reaches
// the game or the diversion: the event keeps its type at the last finite position (the origin
// before the first one), and the first refusal is logged.
//
// `held` is asked once per poll (Input polls at every frame start). Both callbacks run on the
// polling thread, inside poll; the device is borrowed and must outlive the gate.
#include <functional>
#include <vector>

#include "platform/input/PointerSource.h"

namespace tenpin {

class PointerGate : public PointerSource {
  public:
    using Held = std::function<bool()>;
    using Divert = std::function<void(const PointerEvent&)>;

    PointerGate(PointerSource& device, Held held, Divert divert);

    void poll(std::vector<PointerEvent>& events) override;

  private:
    // Who the press in progress belongs to.
    enum class Owner { None, Game, Diverted, Dropped };

    PointerSource& device_;
    Held held_;
    Divert divert_;
    std::vector<PointerEvent> polled_;
    Owner owner_ = Owner::None;
    Vector2 last_{0.0f};
    bool refusedLogged_ = false;
};

}  // namespace tenpin

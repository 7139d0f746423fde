#pragma once
// Where the primary pointer's events come from: a device backend (mouse and first finger) or a
// script. Input polls the source once per frame at the frame start; the source owns nothing of
// Input's and is borrowed by it.
#include <vector>

#include "platform/core/Math.h"

namespace tenpin {

// One change of the primary pointer. Positions are drawable pixels, origin bottom-left, y up;
// they may lie outside the drawable (a finger sliding off the edge, a captured mouse), and
// Input clamps them.
struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type = Type::Move;
    Vector2 position{0.0f};
};

class PointerSource {
  public:
    virtual ~PointerSource() = default;
    // Appends every event since the last poll to `events`, oldest first; appends nothing when
    // nothing happened. A press and release between two polls are two events, so a quick tap is
    // never lost. A source that loses its pointer (focus lost, touch cancelled) reports an Up,
    // so the game never sees a pointer held for ever.
    virtual void poll(std::vector<PointerEvent>& events) = 0;
};

}  // namespace tenpin

#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/input/PointerSource.h"

namespace tenpin {
namespace {

// Events a source may get ahead of the frames; past this the oldest are dropped. Only a
// misbehaving source comes near it: a backlog grows by one event per frame at most.
constexpr size_t kMaxPending = 256;

struct PointerState {
    PointerSource* source = nullptr;
    std::uint64_t generation = 0;       // the attach whose hook latches; older hooks stay idle
    std::vector<PointerEvent> pending;  // polled but not yet latched, oldest first
    std::vector<PointerEvent> polled;   // scratch buffer of one poll
    bool pressed = false;
    bool wentDown = false;
    bool wentUp = false;
    Vector2 position{0.0f};
};

PointerState gState;

void resetPointer() {
    gState.pending.clear();
    gState.pressed = false;
    gState.wentDown = false;
    gState.wentUp = false;
    gState.position = Vector2(0.0f);
}

// Moves the latched position to `pixel`, clamped to the drawable; a non-finite one is refused.
void moveTo(const Vector2& pixel) {
    if (!std::isfinite(pixel.x) || !std::isfinite(pixel.y)) {
        Log::error("Input: refused a pointer position that is not finite");
        return;
    }
    gState.position = {std::clamp(pixel.x, 0.0f, static_cast<float>(Screen::width())),
                       std::clamp(pixel.y, 0.0f, static_cast<float>(Screen::height()))};
}

// Consumes pending events for one frame. An edge ends the frame, so the frame a press is seen
// shows where it went down (the game casts from there to find what was pressed) and the moves
// after it come the next frame. A release that follows moves of the held pointer waits for the
// next frame too, so the path before it is read as a frame of holding. A stalled frame that
// polls a whole swipe at once thus reads it as a press, a drag and a release.
void latch() {
    gState.wentDown = false;
    gState.wentUp = false;
    gState.polled.clear();
    gState.source->poll(gState.polled);
    gState.pending.insert(gState.pending.end(), gState.polled.begin(), gState.polled.end());
    if (gState.pending.size() > kMaxPending) {
        Log::error("Input: the pointer source is far ahead of the frames; dropped old events");
        gState.pending.erase(gState.pending.begin(),
                             gState.pending.end() - static_cast<long>(kMaxPending));
    }
    bool dragged = false;
    size_t used = 0;
    while (used < gState.pending.size()) {
        const PointerEvent& e = gState.pending[used];
        const bool isEdge = e.type != PointerEvent::Type::Move &&
                            (e.type == PointerEvent::Type::Down) != gState.pressed;
        if (isEdge && dragged) {
            break;
        }
        ++used;
        moveTo(e.position);  // a repeated Down or Up only moves the pointer
        if (isEdge) {
            gState.pressed = !gState.pressed;
            gState.wentDown = gState.pressed;
            gState.wentUp = !gState.pressed;
            break;
        }
        dragged = dragged || gState.pressed;
    }
    gState.pending.erase(gState.pending.begin(), gState.pending.begin() + static_cast<long>(used));
}

}  // namespace

void Input::attach(Runtime& runtime, PointerSource& source) {
    resetPointer();
    gState.source = &source;
    const std::uint64_t generation = ++gState.generation;
    runtime.addFrameStartHook([generation] {
        if (generation == gState.generation && gState.source != nullptr) {
            latch();
        }
    });
}

void Input::detach() {
    resetPointer();
    gState.source = nullptr;
    ++gState.generation;
}

bool Input::getPointerDown() {
    return gState.wentDown;
}
bool Input::getPointer() {
    return gState.pressed;
}
bool Input::getPointerUp() {
    return gState.wentUp;
}
Vector2 Input::pointerPosition() {
    return gState.position;
}

}  // namespace tenpin

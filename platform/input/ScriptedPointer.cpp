/*
 * Builds a queue of event lists, one for each poll. The helpers append through frame(), which also
 * tracks where the script so far leaves the pointer and whether it is down. The checks in press(),
 * release() and tap() therefore look at the end of the script, not at how far poll() has played
 * it.
 */
#include "platform/input/ScriptedPointer.h"

#include <utility>

#include "platform/core/Log.h"

namespace tenpin {

ScriptedPointer& ScriptedPointer::frame(std::vector<PointerEvent> events) {
    // The state is taken from the events before they are moved into the queue.
    for (const PointerEvent& e : events) {
        position_ = e.position;
        if (e.type != PointerEvent::Type::Move) {
            pressed_ = e.type == PointerEvent::Type::Down;
        }
    }
    frames_.push_back(std::move(events));
    return *this;
}

ScriptedPointer& ScriptedPointer::press(const Vector2& position) {
    if (pressed_) {
        Log::error("ScriptedPointer::press: the pointer is already down; release() it first");
        return *this;
    }
    return frame({{PointerEvent::Type::Down, position}});
}

ScriptedPointer& ScriptedPointer::moveTo(const Vector2& target, int frames) {
    if (frames < 1) {
        Log::error("ScriptedPointer::moveTo: a move takes at least one frame");
        return *this;
    }
    // Copied because frame() changes position_ at each step, and steps measured from a moving
    // start would not be equal.
    const Vector2 from = position_;
    for (int i = 1; i <= frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(frames);
        // From (0, 0) to (10, 0) in 4 frames gives x = 2.5, 5, 7.5, then the target itself, free
        // of rounding.
        frame({{PointerEvent::Type::Move, i == frames ? target : from + (target - from) * t}});
    }
    return *this;
}

ScriptedPointer& ScriptedPointer::hold(int frames) {
    if (frames < 0) {
        Log::error("ScriptedPointer::hold: refused a negative number of frames");
        return *this;
    }
    for (int i = 0; i < frames; ++i) {
        frame({});
    }
    return *this;
}

ScriptedPointer& ScriptedPointer::release() {
    if (!pressed_) {
        Log::error("ScriptedPointer::release: the pointer is not down; press() it first");
        return *this;
    }
    return frame({{PointerEvent::Type::Up, position_}});
}

ScriptedPointer& ScriptedPointer::tap(const Vector2& position) {
    if (pressed_) {
        Log::error("ScriptedPointer::tap: the pointer is already down; release() it first");
        return *this;
    }
    return frame({{PointerEvent::Type::Down, position}, {PointerEvent::Type::Up, position}});
}

void ScriptedPointer::poll(std::vector<PointerEvent>& events) {
    if (frames_.empty()) {
        return;
    }
    events.insert(events.end(), frames_.front().begin(), frames_.front().end());
    frames_.pop_front();
}

}  // namespace tenpin

/*
 * Reduces SDL's mouse and finger events to one stream of down, move and up events, queued until
 * the next poll. One owner, the mouse or a single finger, holds the press, and events from others
 * cannot press or release it. Every queued event goes through push, which remembers the position
 * that cancel later releases at.
 */
#include "platform/window/SdlPointer.h"

#include <SDL.h>

#include "platform/input/PointerCoordinates.h"

namespace tenpin {

void SdlPointer::push(PointerEvent::Type type, const Vector2& position) {
    last_ = position;
    queue_.push_back({type, position});
}

void SdlPointer::handle(const SDL_Event& e, const Vector2& windowSize,
                        const Vector2& drawableSize) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION: {
            if ((e.type == SDL_MOUSEMOTION ? e.motion.which : e.button.which) ==
                SDL_TOUCH_MOUSEID) {
                return;  // a finger's copy as a mouse; the finger itself is handled below
            }
            // SDL_Event is a union, so only the member that matches the type may be read.
            const Vector2 at =
                e.type == SDL_MOUSEMOTION
                    ? Vector2(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y))
                    : Vector2(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            const Vector2 px = windowPointToPixels(at, windowSize, drawableSize);
            if (e.type == SDL_MOUSEMOTION) {
                // Mouse moves are queued with no button held too, as hovering; they are dropped
                // only while a finger holds the pointer.
                if (owner_ != Owner::Finger) {
                    push(PointerEvent::Type::Move, px);
                }
            } else if (e.button.button == SDL_BUTTON_LEFT) {
                if (e.type == SDL_MOUSEBUTTONDOWN && owner_ == Owner::None) {
                    owner_ = Owner::Mouse;
                    push(PointerEvent::Type::Down, px);
                } else if (e.type == SDL_MOUSEBUTTONUP && owner_ == Owner::Mouse) {
                    // After a cancel the owner is already None, so the button's real release later
                    // adds no second up event.
                    owner_ = Owner::None;
                    push(PointerEvent::Type::Up, px);
                }
            }
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            const Vector2 px =
                windowFractionToPixels(Vector2(e.tfinger.x, e.tfinger.y), drawableSize);
            const long long id = static_cast<long long>(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                // If finger 2 lands while finger 1 holds the press, it is ignored for good: when
                // finger 1 lifts, finger 2 does not take over, and a new touch is needed.
                if (owner_ == Owner::None) {
                    owner_ = Owner::Finger;
                    finger_ = id;
                    push(PointerEvent::Type::Down, px);
                }
            } else if (owner_ == Owner::Finger && id == finger_) {
                if (e.type == SDL_FINGERUP) {
                    owner_ = Owner::None;
                    push(PointerEvent::Type::Up, px);
                } else {
                    push(PointerEvent::Type::Move, px);
                }
            }
            return;
        }
        default:
            return;
    }
}

void SdlPointer::cancel() {
    // Does nothing when no press is held, so repeated cancels, such as focus lost and then
    // minimised, queue a single up event.
    if (owner_ != Owner::None) {
        owner_ = Owner::None;
        push(PointerEvent::Type::Up, last_);
    }
}

void SdlPointer::poll(std::vector<PointerEvent>& events) {
    // Appends after what the caller already has; clearing the queue then delivers each event once.
    // The owner is kept, so a press can span many polls.
    events.insert(events.end(), queue_.begin(), queue_.end());
    queue_.clear();
}

}  // namespace tenpin

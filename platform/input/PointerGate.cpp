#include "platform/input/PointerGate.h"

#include <cmath>
#include <utility>

#include "platform/core/Log.h"

namespace tenpin {

PointerGate::PointerGate(PointerSource& device, Held held, Divert divert)
    : device_(device), held_(std::move(held)), divert_(std::move(divert)) {}

void PointerGate::poll(std::vector<PointerEvent>& events) {
    polled_.clear();
    device_.poll(polled_);
    const bool held = held_ && held_();
    const auto toDivert = [this](const PointerEvent& e) {
        if (divert_) {
            divert_(e);
        }
    };
    // The game lets go of its press as the hold begins.
    if (held && owner_ == Owner::Game) {
        events.push_back({PointerEvent::Type::Up, last_});
        owner_ = Owner::Dropped;
    }
    for (PointerEvent& e : polled_) {
        // A position that is not a number goes no further than here: the event keeps its
        // edge, at the last position that was one.
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) {
            if (!refusedLogged_) {
                refusedLogged_ = true;
                Log::error("PointerGate: refused a pointer position that is not finite");
            }
            e.position = last_;
        }
        last_ = e.position;
        const bool up = e.type == PointerEvent::Type::Up;
        switch (owner_) {
            case Owner::None:
                if (e.type == PointerEvent::Type::Down) {
                    owner_ = held ? Owner::Diverted : Owner::Game;
                }
                if (held) {
                    toDivert(e);
                } else {
                    events.push_back(e);
                }
                break;
            case Owner::Game:
                events.push_back(e);
                break;
            case Owner::Diverted:
                toDivert(e);
                break;
            case Owner::Dropped:
                break;
        }
        if (up) {
            owner_ = Owner::None;
        }
    }
}

}  // namespace tenpin
